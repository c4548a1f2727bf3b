#!/usr/bin/env bash
# Starts the program on Wayland and checks that its window shows and animates:
#   tools/wayland-check.sh PROGRAM
# A private Xvfb hosts weston (its X11 backend with the pixman renderer, so that xdotool can
# click into it; the headless backend takes no input); the program runs there with
# QT_QPA_PLATFORM=wayland over the shipped texture. Weston's own screenshots (it runs with
# --debug, which allows them) are compared: the window before the click, then twice during
# the run, each different from the one before. A failure keeps the logs and screenshots.
set -euo pipefail
program=$(realpath "$1")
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
keep=0
