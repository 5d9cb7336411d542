#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The rule that a backend's folder is its own (cmake/backend_rules.cmake),
# run on small trees: the source tree itself passes; a backend file that
# includes another backend's header, or a platform file outside the table
# that includes one, stops it with a message naming both.
#   backend_rules_test.sh SOURCE_DIR
set -euo pipefail
src=$1
rules=$src/cmake/backend_rules.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -DVELMORA_CHECK_ROOT="$src" -P "$rules" || { echo "the source tree fails the rule"; exit 1; }

# tree NAME FILE INCLUDE: a tree whose FILE includes INCLUDE.
tree() {
    mkdir -p "$work/$1/$(dirname "$2")"
    printf '// SPDX-License-Identifier: MIT\n#include "%s"\n' "$3" >"$work/$1/$2"
}
tree own platform/backend/x11/events.cpp platform/backend/x11/x11.h
tree shared platform/backend/sdl/events.cpp platform/backend/keys.h
tree table platform/backend/backend.cpp platform/backend/headless/headless.h
tree across platform/backend/sdl/events.cpp platform/backend/x11/keys.h
tree outside platform/user/input.cpp platform/backend/headless/script.h

status=0
for ok in own shared table; do
    cmake -DVELMORA_CHECK_ROOT="$work/$ok" -P "$rules" >/dev/null 2>&1 ||
        { echo "$ok: refused"; status=1; }
done
for bad in across outside; do
    if out=$(cmake -DVELMORA_CHECK_ROOT="$work/$bad" -P "$rules" 2>&1); then
        echo "$bad: passed"; status=1
    elif ! grep -q "includes platform/backend/" <<<"$out"; then
        echo "$bad: no message naming the header: $out"; status=1
    fi
done
exit $status
