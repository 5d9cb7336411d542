#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake --install into a scratch DESTDIR puts every file a desktop and a
# package need in its place; make install would not run scripts/deps (the
# apt-get step) on the way, while make build does.
#   install_test.sh SOURCE_DIR BINARY_DIR
set -euo pipefail
src=$1 bin=$2
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
DESTDIR=$dest cmake --install "$bin" --prefix /usr >"$dest.log" 2>&1 || fail "$(cat "$dest.log")"
rm -f "$dest.log"
id=org.example.velmora
expected=(usr/bin/velmora
  usr/share/applications/$id.desktop
  usr/share/metainfo/$id.metainfo.xml
  usr/share/man/man1/velmora.1
  usr/share/icons/hicolor/scalable/apps/$id.svg)
for size in 16 32 48 64 128 256; do
  expected+=(usr/share/icons/hicolor/${size}x$size/apps/$id.png)
done
for f in "${expected[@]}"; do
  [ -f "$dest/$f" ] || fail "not installed: $f"
done
# Nothing else: a stray file in a package is a bug to notice.
count=$(find "$dest" -type f | wc -l)
[ "$count" -eq ${#expected[@]} ] ||
  fail "installed $count files, expected ${#expected[@]}: $(cd "$dest" && find . -type f | sort)"
[ -x "$dest/usr/bin/velmora" ] || fail "the program is not executable"
# make -n prints what the goal would run, prerequisites included.
plan() { make -n --no-print-directory -C "$src" "$1" BUILD="$bin" 2>&1; }
[[ "$(plan build)" == *scripts/deps* ]] || fail "make -n build shows no scripts/deps: the check is blind"
[[ "$(plan install)" != *scripts/deps* ]] || fail "make install runs scripts/deps: $(plan install)"
echo "install: ok (${#expected[@]} files)"
