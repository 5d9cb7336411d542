#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# VELMORA_HOME_URL at configure time: a packager's own address reaches the
# program and the metainfo (its last slash dropped, the update address's
# query form kept); an address that is not one, or that would not fit the
# About box's buffers, stops configure with a message.
#   home_url_test.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
configure() {  # folder, home address
  cmake -S "$src" -B "$work/$1" -G Ninja -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF \
    "-DVELMORA_HOME_URL=$2" >"$work/$1.log" 2>&1
}

configure good "https://reader.example.net/velmora/" || fail "$(cat "$work/good.log")"
header=$work/good/generated/velmora_version.h
grep -q '#define VELMORA_HOME "https://reader.example.net/velmora"$' "$header" ||
  fail "the home address in the program: $(grep HOME "$header")"
grep -q '#define VELMORA_BUG_URL "https://reader.example.net/velmora/"$' "$header" ||
  fail "the problem reports do not default to the home page: $(grep BUG "$header")"
meta=$work/good/org.example.velmora.metainfo.xml
grep -q '<url type="homepage">https://reader.example.net/velmora/</url>' "$meta" ||
  fail "the metainfo's home page: $(grep homepage "$meta")"

long="https://$(printf 'a%.0s' $(seq 1 100)).example"
for bad in "reader.example.net" "https://x.example/a b" "https://x.example/?q=1" "$long"; do
  if configure bad "$bad"; then fail "configure took '$bad'"; fi
  # CMake wraps its messages: compare with the lines joined.
  message=$(tr -s ' \n' '  ' <"$work/bad.log")
  [[ "$message" == *"VELMORA_HOME_URL '$bad'"* ]] || fail "no message naming '$bad': $message"
  rm -rf "$work/bad"
done
echo "home address: ok"
