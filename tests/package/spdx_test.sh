#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/spdx in a scratch repository: the line goes first, or after a "#!"
# line, in each file's comment syntax; data files are left alone; a second
# run changes nothing; --check names what lacks the line.
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -p "$work/scripts" "$work/lib" "$work/resources/book"
cp "$src/scripts/spdx" "$work/scripts/"
cd "$work"
git init -q .
printf '// Adds numbers.\nint Add(int a, int b);\n' >lib/add.h
printf '#!/usr/bin/env bash\necho hi\n' >scripts/hello
chmod +x scripts/hello
printf '# Builds the library.\nadd_library(x)\n' >lib/CMakeLists.txt
printf '.TH X 1\n' >lib/x.1
printf 'para | text of the book\n' >resources/book/001.txt
printf '// SPDX-License-Identifier: MIT\n// Already there.\n' >lib/done.cpp
git add -A

out=$(scripts/spdx --check 2>&1) && fail "--check passed with files missing the line"
for f in lib/add.h scripts/hello lib/CMakeLists.txt lib/x.1; do
  grep -qx "  $f" <<<"$out" || fail "--check did not list $f: $out"
done
grep -Eq '^  (lib/done.cpp|resources/book/001.txt|scripts/spdx)$' <<<"$out" && fail "--check listed a file it must not: $out"

scripts/spdx >/dev/null
expect() {  # file, expected whole text
  [ "$(cat "$1")" = "$2" ] || fail "$1 became: $(cat "$1")"
}
expect lib/add.h $'// SPDX-License-Identifier: MIT\n// Adds numbers.\nint Add(int a, int b);'
expect scripts/hello $'#!/usr/bin/env bash\n# SPDX-License-Identifier: MIT\necho hi'
expect lib/CMakeLists.txt $'# SPDX-License-Identifier: MIT\n# Builds the library.\nadd_library(x)'
expect lib/x.1 $'.\\" SPDX-License-Identifier: MIT\n.TH X 1'
expect resources/book/001.txt 'para | text of the book'
expect lib/done.cpp $'// SPDX-License-Identifier: MIT\n// Already there.'
[ -x scripts/hello ] || fail "the script lost its execute bit"

before=$(cat lib/add.h scripts/hello)
scripts/spdx >/dev/null
[ "$(cat lib/add.h scripts/hello)" = "$before" ] || fail "a second run changed files"
scripts/spdx --check >/dev/null || fail "--check fails after the lines were added"
echo "spdx: ok"
