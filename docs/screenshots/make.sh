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

# The page in its three marks modes, by day and by night (docs/settings.md):
# Ruth 1 in a face that carries the points and accents.
echo idle >"$work/idle.script"
for mode in none:0 points:1 all:2; do
    for palette in day:0 night:1; do
        reg=$work/marks-${mode%:*}-${palette%:*}.reg
        cat >"$reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Quillane\\Velmora]
"FontName"="Frank Ruehl CLM"
"FontSize"=dword:00000010
"FontAsciiBase"=dword:000005d0
"Flags"=dword:d1140044
"Lesson"=dword:0000002d
"Marks"=dword:0000000${mode#*:}
"NightPage"=dword:0000000${palette#*:}
REG
        out=docs/marks-${mode%:*}-${palette%:*}.png
        VELMORA_REGISTRY="$reg" VELMORA_TODAY=2025-11-01 "$velmora" --lang en \
            --backend headless --script "$work/idle.script" --screenshot "$root/$out"
        echo "$out"
    done
done

# The real window under a private X server (Xvfb picks a free display
# itself): This Week (article 4 for this date) in the X11 window, the whole
# screen saved by import; then the reader at scale 2 maximised on a
# 1920 x 1080 screen.
xvfb_start() {
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        [ -s "$work/display" ] && break
        sleep 0.5
    done
    display=:$(cat "$work/display")
}
xvfb_stop() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    : >"$work/display"
}
if command -v Xvfb >/dev/null && command -v import >/dev/null; then
    xvfb_start 560x700x24
    seed "$work/xvfb.reg"
    printf '"WindowWidth"=dword:000001e0\n"WindowHeight"=dword:00000280\n' >>"$work/xvfb.reg"
    DISPLAY=$display VELMORA_REGISTRY="$work/xvfb.reg" VELMORA_TODAY=2025-01-15 \
        "$velmora" --backend x11 --scale 1 /today &
    reader=$!
    sleep 3
    DISPLAY=$display import -window root "$root/docs/reader-xvfb.png"
    kill "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
    xvfb_stop
    echo "docs/reader-xvfb.png"

    if command -v xdotool >/dev/null; then
        xvfb_start 1920x1080x24
        seed "$work/scale2.reg"
        DISPLAY=$display VELMORA_REGISTRY="$work/scale2.reg" VELMORA_TODAY=2025-01-15 \
            "$velmora" --backend x11 --scale 2 /today &
        reader=$!
        # The title names the article: the window is found by its class,
        # and a reader that never showed one leaves the old picture alone
        # (an empty window id would have xdotool wait for ever).
        window=
        for _ in 1 2 3 4 5 6 7 8 9 10; do
            window=$(DISPLAY=$display xdotool search --class '^velmora$' 2>/dev/null | head -1)
            [ -n "$window" ] && break
            sleep 0.5
        done
        if [ -n "$window" ]; then
            DISPLAY=$display xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
            sleep 2
            DISPLAY=$display import -window root "$root/docs/reader-scale2.png"
            echo "docs/reader-scale2.png"
        else
            echo "docs/reader-scale2.png: the reader showed no window; left as it was" >&2
        fi
        kill "$reader" 2>/dev/null || true
        wait "$reader" 2>/dev/null || true
        xvfb_stop
    fi
fi

# Pictures that the tests draw: the control set (dialog.png) and three
# faces through the PNG writer (fonts.png).
ctest --test-dir "$build" -R 'PictureOfTheTestDialogAndADropDown' >/dev/null &&
    cp "$build/test-home/dialog.png" "$root/docs/dialog.png" && echo "docs/dialog.png"
VELMORA_FONTS_PNG="$root/docs/fonts.png" ctest --test-dir "$build" -R 'Png.ThreeFacesRenderHebrewAndLatin' >/dev/null &&
    echo "docs/fonts.png"
