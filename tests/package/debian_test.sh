#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packaging against the program it packages.
#   debian_test.sh version|dlopen SOURCE_DIR PROGRAM
# version: debian/changelog's upstream version is the program's version.
# dlopen: every library a loader of the program opens at run time
#   (a PlatLibrary in platform/) ends up in the package's Depends through
#   debian/dlopen-depends, read from the built program.
# Exit 77 when the packaging or dpkg's tools are not there.
set -euo pipefail
what=$1 src=$2 program=$3
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -f "$src/debian/changelog" ] || { echo "no debian/: skipped"; exit 77; }

case "$what" in
version)
  changelog=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$src/debian/changelog")
  upstream=${changelog%-*}
  upstream=${upstream#*:}
  version=$("$program" --version | sed -n "1s/^[^ ]* //p")
  [ "$upstream" = "$version" ] ||
    fail "debian/changelog says $changelog, the program says $version: add a changelog entry"
  ;;
dlopen)
  for tool in dpkg-shlibdeps dpkg-query readelf cc; do
    command -v $tool >/dev/null || { echo "$tool is missing: skipped"; exit 77; }
  done
  # The libraries the loaders name, as written in the sources.
  mapfile -t sonames < <(grep -rhoE 'PlatLibrary [A-Za-z_]+\{"[^"]+"' "$src/platform" |
    sed 's/.*{"//; s/"$//' | sort -u)
  [ ${#sonames[@]} -ge 3 ] || fail "found only ${#sonames[@]} run-time libraries in platform/"
  line=$("$src/debian/dlopen-depends" "$program")
  depends=" ${line#dlopen:Depends=},"
  # (Whole outputs are read first: a reader that stops early would kill the
  # writer with SIGPIPE, which pipefail turns into a failure.)
  cache=$(ldconfig -p)
  for soname in "${sonames[@]}"; do
    path=$(awk -v s="$soname" '$1 == s && !found { print $NF; found = 1 }' <<<"$cache")
    [ -n "$path" ] || fail "$soname is not installed here"
    owners=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "$(readlink -f "$path")" || true)
    package=$(sed -n '1s/:.*//p' <<<"$owners")
    [ -n "$package" ] || fail "no package holds $path"
    grep -qE " $package( \([^)]*\))?," <<<"$depends" ||
      fail "$soname ($package) is missing from ${line}"
  done
  ;;
*) fail "unknown check $what" ;;
esac
echo "$what: ok"
