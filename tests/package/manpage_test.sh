#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The man page renders without a groff warning and describes exactly the
# options that --help lists: an option added to one and not to the other
# fails here.
#   manpage_test.sh MANPAGE PROGRAM
set -euo pipefail
page=$1 program=$2
command -v groff >/dev/null || { echo "groff is not installed: skipped"; exit 77; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(groff -man -Tutf8 -P-cbou -rLL=200n "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  grep -qx "$section" <<<"$text" || fail "no section $section"
done

# Options: in --help, the words starting with - or / at the start of an
# option line; in the man page, the tags of the OPTIONS section.
options() { grep -oE '(^|[ ,])(--?[A-Za-z][A-Za-z-]*|/today)' | tr -d ' ,' | sort -u; }
help=$("$program" --help | grep -E '^ +(-|/)' | sed -E 's/^ +//; s/  .*//' | options)
man=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' <<<"$text" | grep -E '^ {7}(-|/)' | sed -E 's/^ +//; s/  .*//' |
  options)
[ -n "$help" ] || fail "no options found in --help"
if [ "$help" != "$man" ]; then
  echo "--help:   " $help >&2
  echo "man page: " $man >&2
  fail "the man page and --help list different options: $(comm -3 <(echo "$help") <(echo "$man") | tr -s ' \t\n' ' ')"
fi
echo "man page: ok ($(wc -l <<<"$help") options)"
