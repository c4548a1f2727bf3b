#!/usr/bin/env bash
# Measures the animation's pace on a private X server: passes per second of the real main
# window against the limit its 5 ms pause sets, and the cost of each picture path.
# Usage: tools/pace.sh [--drag-gauge] [SECONDS]   (each of the two loops runs that long; default 5)
#   --drag-gauge: during the run the pointer drags along the density gauge, 60 moves a second,
#                 each changing the value; the picture paths are not timed then.
set -euo pipefail
cd "$(dirname "$0")/.."

options=()
seconds=5
for argument in "$@"; do
    case "$argument" in
        --drag-gauge) options+=("$argument") ;;
        -*) echo "usage: tools/pace.sh [--drag-gauge] [SECONDS]" >&2; exit 2 ;;
        *) seconds=$argument ;;
    esac
done

tools/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(( $(nproc) < 5 ? $(nproc) : 5 ))" --target nerilo-pace

runtime=$(mktemp -d)
cleanup() {
    kill "${manager:-}" "${server:-}" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
# -displayfd picks a free display and writes its number once the server accepts clients.
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$runtime/display" 2>/dev/null &
server=$!
for _ in $(seq 300); do
    [ -s "$runtime/display" ] && break
    sleep 0.1
done
display=$(cat "$runtime/display")
[ -n "$display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

cd res
../build/default/tools/pace/nerilo-pace "${options[@]}" "$seconds"
