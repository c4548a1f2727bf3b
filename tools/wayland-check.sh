#!/usr/bin/env bash
# Starts the program on Wayland and checks that its window shows and animates, then the
# gallery's horizontal popup:
#   tools/wayland-check.sh PROGRAM [GALLERY]
# A private Xvfb hosts weston (its X11 backend with the pixman renderer, so that xdotool can
# click into it; the headless backend takes no input); the program runs there with
# QT_QPA_PLATFORM=wayland over the shipped texture. Weston's own screenshots (it runs with
# --debug, which allows them) are compared: the window before the click, then twice during
# the run, each different from the one before. With GALLERY, a second weston with the desktop
# shell shows the gallery, and a press held on its "Drop button, horizontal popup" must show
# the popup on the button's bottom edge while the window keeps its active title; a 40-pixel
# drag moves the thumb 40 pixels, and a typed digit changes the edit's text (tools/shot.py
# reads the screenshots). A failure keeps the logs and screenshots.
set -euo pipefail
program=$(realpath "$1")
gallery=${2:+$(realpath "$2")}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
chmod 700 "$work"
pids=()
keep=1
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "wayland-check: $*" >&2
    echo "wayland-check: logs and screenshots in $work" >&2
    exit 1
}

# The kiosk shell puts the one window at the output's origin, so Button1 is where the form
# places it.
button1_x=$((518 + 75 / 2))
button1_y=$((8 + 25 / 2))

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work"
export WAYLAND_DISPLAY=wayland-nerilo

weston --backend=x11-backend.so --use-pixman --shell=kiosk-shell.so --debug \
    --socket="$WAYLAND_DISPLAY" --width=800 --height=600 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$work/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$work/$WAYLAND_DISPLAY" ] || fail "weston did not start"

shot=0
screenshot() {
    shot=$((shot + 1))
    mkdir -p "$work/shots/$shot"
    (cd "$work/shots/$shot" && weston-screenshooter) >>"$work/screenshooter.log" 2>&1 ||
        fail "weston-screenshooter failed"
    last_shot=$(ls "$work"/shots/$shot/*.png)
}

screenshot
empty=$last_shot
mkdir "$work/run"
cp "$source_dir/res/t128_1.bmp" "$work/run/"
# Without DISPLAY the program cannot reach the X server behind weston: what shows is Wayland's.
(cd "$work/run" && QT_QPA_PLATFORM=wayland exec env -u DISPLAY "$program") \
    >"$work/nerilo.log" 2>&1 &
pids+=($!)

# The window shows: the output is no longer the empty desktop.
window=""
for _ in $(seq 40); do
    sleep 0.5
    screenshot
    if ! cmp -s "$empty" "$last_shot"; then
        window=$last_shot
        break
    fi
done
[ -n "$window" ] || fail "no window showed on the Wayland output"
sleep 1
screenshot
cmp -s "$window" "$last_shot" || fail "the window changed before the animation started"
echo "wayland-check: the window shows"

xdotool mousemove "$button1_x" "$button1_y" click 1
sleep 1
screenshot
first=$last_shot
sleep 1
screenshot
second=$last_shot
cmp -s "$window" "$first" && fail "the picture did not change after Button1 was clicked"
cmp -s "$first" "$second" && fail "the picture stood still during the run"
echo "wayland-check: the picture animates"
[ -n "$gallery" ] || {
    keep=0
    exit 0
}

# The gallery: weston again, now with the desktop shell, which keeps a window's title active
# or not and places windows itself.
kill "${pids[@]:1}" 2>/dev/null || true
wait "${pids[@]:1}" 2>/dev/null || true
pids=("${pids[0]}")
rm -f "$work/$WAYLAND_DISPLAY" "$work/$WAYLAND_DISPLAY.lock"
weston --backend=x11-backend.so --use-pixman --shell=desktop-shell.so --debug \
    --socket="$WAYLAND_DISPLAY" --width=1024 --height=768 --idle-time=0 \
    >"$work/weston-desktop.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$work/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$work/$WAYLAND_DISPLAY" ] || fail "weston with the desktop shell did not start"
(QT_QPA_PLATFORM=wayland exec env -u DISPLAY "$gallery") >"$work/gallery.log" 2>&1 &
pids+=($!)

shot_py() {
    python3 "$source_dir/tools/shot.py" "$@"
}
button=""
for _ in $(seq 40); do
    sleep 0.5
    screenshot
    if button=$(shot_py glyph "$last_shot"); then
        break
    fi
    button=""
done
[ -n "$button" ] || fail "no gallery with its drop button on the Wayland output"
read -r left top right bottom <<<"$button"
press_x=$(((left + right) / 2))
press_y=$(((top + bottom) / 2))
# Weston follows the pointer only on motion inside its window.
xdotool mousemove 1 1
sleep 0.2
xdotool mousemove "$press_x" "$press_y"
sleep 0.5
screenshot
before=$last_shot
xdotool mousedown 1
sleep 1
screenshot
pressed=$last_shot
popup=$(shot_py popup "$before" "$pressed" $button) || fail "no popup after the press on the drop button"
read -r popup_left popup_top popup_right popup_bottom <<<"$popup"
[ $((popup_right - popup_left)) = 150 ] && [ $((popup_bottom - popup_top)) = 35 ] ||
    fail "the popup is not 150 x 35: $popup"
off=$((popup_top - bottom))
[ "${off#-}" -le 2 ] || fail "the popup's top edge is $off pixels from the button's bottom edge"
# The title bar lies above the first row of captions, about 100 pixels above the button; the
# shell's panel, with its clock, takes the output's top 32 rows.
title_top=$((top - 135 > 40 ? top - 135 : 40))
title_right=$((left + 800 < 1024 ? left + 800 : 1024))
title="$((left - 150)) $title_top $title_right $((top - 100))"
shot_py same "$before" "$pressed" $title || fail "the gallery lost its active look to the popup"
thumb=$(shot_py thumb "$pressed" $popup) || fail "no thumb on the popup"
echo "wayland-check: the popup shows on the drop button's bottom edge"

xdotool mousemove "$((press_x + 40))" "$press_y"
sleep 1
screenshot
dragged=$last_shot
moved=$(shot_py thumb "$dragged" $popup) || fail "no thumb on the popup after the drag"
travel=$((moved - thumb - 40))
[ "${travel#-}" -le 1 ] || fail "a 40-pixel drag moved the thumb $((moved - thumb)) pixels"
text="$((left - 130)) $top $((left - 16)) $bottom"
xdotool type 5
sleep 1
screenshot
shot_py same "$dragged" "$last_shot" $text && fail "the typed digit did not reach the spin edit"
shot_py same "$dragged" "$last_shot" $popup || fail "the popup changed with the typed digit"
xdotool mouseup 1
sleep 1
screenshot
# Below the edit, where only the popup drew.
below="$popup_left $((popup_top + 10)) $popup_right $popup_bottom"
shot_py same "$before" "$last_shot" $below || fail "the popup is still there after the release"
echo "wayland-check: a drag moves the thumb with the pointer and keys reach the spin edit"
keep=0
