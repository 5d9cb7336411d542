#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop metadata as a desktop and a software centre read it.
#   desktop_test.sh entry|metainfo|icons SOURCE_DIR BINARY_DIR
# Exit 77 when the checking tool is not installed.
set -euo pipefail
what=$1 src=$2 bin=$3
id=org.example.velmora
entry=$src/resources/desktop/$id.desktop
meta=$bin/$id.metainfo.xml
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() { command -v "$1" >/dev/null || { echo "$1 is not installed: skipped"; exit 77; }; }
# "W x H" of a PNG, from its header (the IHDR chunk's first two words).
png_size() {
  local w h
  read -r w h < <(od -An -tu1 -j16 -N8 "$1" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  echo "$w x $h"
}
# The value of KEY in the [Desktop Entry] group (or GROUP).
key() {
  awk -v group="${3:-Desktop Entry}" -v key="$2" -F= '
    /^\[/ { inside = ($0 == "[" group "]") }
    inside && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

case "$what" in
entry)
  need desktop-file-validate
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  [ "$(key "$entry" Icon)" = "$id" ] || fail "Icon is not the application id"
  [ -n "$(key "$entry" 'Name[he]')" ] || fail "no Name[he]"
  [ -n "$(key "$entry" 'Comment[he]')" ] || fail "no Comment[he]"
  grep -qx 'Actions=ThisWeek;' "$entry" || fail "no This Week action"
  [ "$(key "$entry" Name 'Desktop Action ThisWeek')" = "This Week" ] || fail "the action is not named This Week"
  [ "$(key "$entry" Exec 'Desktop Action ThisWeek')" = "velmora --today" ] ||
    fail "the action does not run velmora --today"
  ;;
metainfo)
  need appstreamcli
  appstreamcli validate --no-net --pedantic "$meta" || fail "appstreamcli rejects $meta"
  version=$("$bin/velmora" --version | sed -n "1s/^[^ ]* //p")
  grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$meta" ||
    fail "the metainfo has no release $version (the program's version)"
  grep -q "<id>$id</id>" "$meta" || fail "the metainfo's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" ||
    fail "the metainfo does not launch $id.desktop"
  # Every screenshot is a picture of docs/, with its real size.
  shots=$(grep -o '<image type="source" width="[0-9]*" height="[0-9]*">[^<]*' "$meta")
  [ -n "$shots" ] || fail "no screenshots"
  while read -r line; do
    w=$(sed 's/.*width="\([0-9]*\)".*/\1/' <<<"$line")
    h=$(sed 's/.*height="\([0-9]*\)".*/\1/' <<<"$line")
    name=${line##*/}
    [ -f "$src/docs/$name" ] || fail "screenshot $name is not in docs/"
    size=$(png_size "$src/docs/$name")
    [ "$size" = "$w x $h" ] || fail "screenshot $name is $size, the metainfo says $w x $h"
  done <<<"$shots"
  ;;
icons)
  for size in 16 32 48 64 128 256; do
    png=$bin/icons/${size}x$size/$id.png
    [ -f "$png" ] || fail "no $png"
    got=$(png_size "$png")
    [ "$got" = "$size x $size" ] || fail "$png is $got"
  done
  # The SVG is the same drawing: rendered at 32 px it gives the 32 px icon's
  # pixels exactly.
  need rsvg-convert
  need compare
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  rsvg-convert -w 32 -h 32 "$src/resources/bitmaps/icon.svg" -o "$work/svg.png"
  differ=$(compare -metric AE "$bin/icons/32x32/$id.png" "$work/svg.png" null: 2>&1 || true)
  [ "$differ" = "0" ] || fail "icon.svg at 32 px differs from the 32 px icon in $differ pixels"
  ;;
*) fail "unknown check $what" ;;
esac
echo "$what: ok"
