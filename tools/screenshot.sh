#!/usr/bin/env bash
# Makes the screenshot the AppStream metadata shows, packaging/screenshots/main-window.png, from
# the real program: started over the shipped texture on a private X server with openbox,
# Button1 clicked, and the window taken once the waves have spread for a while.
# Usage: tools/screenshot.sh [PICTURE.png]   (default: packaging/screenshots/main-window.png)
set -euo pipefail
cd "$(dirname "$0")/.."
picture=$(realpath -m "${1:-packaging/screenshots/main-window.png}")

tools/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(( $(nproc) < 5 ? $(nproc) : 5 ))" --target nerilo

. tools/desktop.sh

(cd res && exec ../build/default/app/nerilo) &
program=$!
trap 'kill "$program" 2>/dev/null || true; cleanup' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Nerilo$' | head -n 1)
[ -n "$window" ] || { echo "no window named Nerilo" >&2; exit 1; }
# Button1 sits at (555, 20) in the client area; the waves need a moment to cover the picture.
xdotool mousemove --window "$window" 555 20 click 1
sleep 1.5
# The pointer away from the window, so that no button shows hovered.
xdotool mousemove 1000 750
sleep 0.5
xwd -silent -id "$window" >"$runtime/window.xwd"
mkdir -p "$(dirname "$picture")"
python3 tools/screenshot/xwd_to_png.py "$runtime/window.xwd" "$picture"
echo "wrote $picture"
