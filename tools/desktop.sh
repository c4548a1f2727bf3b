# Sourced by the scripts that drive the real program: starts a private Xvfb (1024 x 768) with
# openbox, exports DISPLAY and a private XDG_RUNTIME_DIR ($runtime), and takes both down, with
# the folder, when the script exits.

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
