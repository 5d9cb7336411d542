#!/bin/sh
# SPDX-License-Identifier: MIT
# Regenerates the pictures in docs/ from the current program, the headless
# ones in both languages of the interface.
#   docs/screenshots/make.sh [BUILD_DIR]     (default: build)
# Each picture gets a fresh temporary settings file seeded with the reading
# font (David CLM 20), so the first-start font dialog stays away and every
# run starts at the title page (the fixed date lies in a week whose portion
# is not in the volume). docs/reader-xvfb.png needs Xvfb and
# ImageMagick's import; dialog.png and fonts.png come from the tests.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
velmora=$build/velmora
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"

seed() {
    cat >"$1" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Quillane\Velmora]
"FontName"="David CLM"
"FontSize"=dword:00000014
"FontAsciiBase"=dword:000005d0
REG
}

# Every picture in English (docs/NAME.png) and in Hebrew (docs/NAME-he.png).
for script in "$here"/*.script; do
    name=$(basename "$script" .script)
    for lang in en he; do
        out=$name.png
        [ "$lang" = he ] && out=$name-he.png
        seed "$work/$name-$lang.reg"
        VELMORA_REGISTRY="$work/$name-$lang.reg" VELMORA_TODAY=2025-11-01 \
            "$velmora" --lang "$lang" --backend headless --script "$script" \
            --screenshot "$root/docs/$out"
        echo "docs/$out"
    done
done

# The real window under a private X server: This Week (article 4 for this
# date) in the SDL backend, the whole screen saved by import.
if command -v Xvfb >/dev/null && command -v import >/dev/null; then
    display=:$((90 + $$ % 100))
    Xvfb "$display" -screen 0 560x700x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    seed "$work/xvfb.reg"
    DISPLAY=$display VELMORA_REGISTRY="$work/xvfb.reg" VELMORA_TODAY=2025-01-15 \
        "$velmora" --backend sdl /today &
    reader=$!
    sleep 3
    DISPLAY=$display import -window root "$root/docs/reader-xvfb.png"
    kill "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    echo "docs/reader-xvfb.png"
fi

# Pictures that the tests draw: the control set (dialog.png) and three
# faces through the PNG writer (fonts.png).
ctest --test-dir "$build" -R 'PictureOfTheTestDialogAndADropDown' >/dev/null &&
    cp "$build/test-home/dialog.png" "$root/docs/dialog.png" && echo "docs/dialog.png"
VELMORA_FONTS_PNG="$root/docs/fonts.png" ctest --test-dir "$build" -R 'Png.ThreeFacesRenderHebrewAndLatin' >/dev/null &&
    echo "docs/fonts.png"
