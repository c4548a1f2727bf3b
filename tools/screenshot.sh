#!/usr/bin/env bash
# Makes the screenshots of the real programs, each on a private X server with openbox: by default
# the one the AppStream metadata shows, packaging/screenshots/main-window.png, of the program
# started over the shipped texture, Button1 clicked, and the window taken once the waves have
# spread for a while; with --gallery the one the README shows of the spin edit's gallery,
# packaging/screenshots/gallery.png, taken once its window shows.
# Usage: tools/screenshot.sh [--gallery] [PICTURE.png]
set -euo pipefail
cd "$(dirname "$0")/.."
gallery=false
if [ "${1:-}" = --gallery ]; then
    gallery=true
    shift
fi
if $gallery; then
    picture=$(realpath -m "${1:-packaging/screenshots/gallery.png}")
    target=nerilo-gallery
else
    picture=$(realpath -m "${1:-packaging/screenshots/main-window.png}")
    target=nerilo
fi

tools/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(( $(nproc) < 5 ? $(nproc) : 5 ))" --target "$target"

. tools/desktop.sh

if $gallery; then
    build/default/tools/gallery/nerilo-gallery &
    name='^Nerilo spin edit gallery$'
else
    (cd res && exec ../build/default/app/nerilo) &
    name='^Nerilo$'
fi
program=$!
trap 'kill "$program" 2>/dev/null || true; cleanup' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name "$name" | head -n 1)
[ -n "$window" ] || { echo "no window named $name" >&2; exit 1; }
if ! $gallery; then
    # Button1 sits at (555, 20) in the client area; the waves need a moment to cover the picture.
    xdotool mousemove --window "$window" 555 20 click 1
    sleep 1.5
fi
# The pointer away from the window, so that no button shows hovered.
xdotool mousemove 1000 750
sleep 0.5
xwd -silent -id "$window" >"$runtime/window.xwd"
mkdir -p "$(dirname "$picture")"
python3 tools/screenshot/xwd_to_png.py "$runtime/window.xwd" "$picture"
echo "wrote $picture"
