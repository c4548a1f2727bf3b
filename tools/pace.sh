#!/usr/bin/env bash
# Measures the animation's pace on a private X server: passes per second of the real main
# window against the limit its 5 ms pause sets, and the cost of each picture path.
# Usage: tools/pace.sh [SECONDS]   (each of the two loops runs that long; default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(( $(nproc) < 5 ? $(nproc) : 5 ))" --target nerilo-pace

runtime=$(mktemp -d)
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset 2>/dev/null & echo "pid $!")
read -r _ server <&3
read -r display <&3
cleanup() {
    kill "${manager:-}" 2>/dev/null || true
    kill "$server" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT
export DISPLAY=":$display" XDG_RUNTIME_DIR="$runtime"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
openbox --sm-disable >/dev/null 2>&1 &
manager=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

cd res
../build/default/tools/pace/nerilo-pace "${1:-5}"
