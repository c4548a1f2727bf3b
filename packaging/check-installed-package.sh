#!/usr/bin/env bash
# Installs a Nerilo Debian package on this Debian machine, as root, and checks it as a user
# would meet it: apt-get brings its dependencies, the program starts from its desktop entry
# under a private Xvfb, shows its window and animates after a click on Button1.
# Usage: packaging/check-installed-package.sh PACKAGE.deb
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
package=$(realpath "$1")
entry=/usr/share/applications/org.nerilo.nerilo.desktop
export DEBIAN_FRONTEND=noninteractive

step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

step "apt-get install $(basename "$package")"
apt-get update -q >/dev/null
apt-get install -y -q "$package" >/tmp/nerilo-install.log 2>&1 || { cat /tmp/nerilo-install.log; exit 1; }
dpkg-query -W -f='${Package} ${Version} ${Status}\n' nerilo
# Before anything else is installed: the package's own dependencies must be enough.
if ldd /usr/bin/nerilo /usr/bin/nerilo-frames | grep 'not found'; then
    fail "libraries missing after installing the package"
fi
echo "every library of /usr/bin/nerilo and /usr/bin/nerilo-frames is found"
grep -E '^(Exec|Path)=' "$entry"

step "tools of the check: Xvfb, xdotool, xwd, xwininfo, GLib's launcher"
apt-get install -y -q --no-install-recommends xvfb xauth xdotool x11-apps x11-utils \
    libglib2.0-bin >/tmp/nerilo-tools.log 2>&1 || { cat /tmp/nerilo-tools.log; exit 1; }

display=150
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    kill "$server" 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=:$display
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
xwininfo -root >/dev/null 2>&1 || fail "Xvfb did not start"
export XDG_RUNTIME_DIR=$(mktemp -d)

step "gio launch $entry (display $DISPLAY)"
gio launch "$entry"
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Nerilo$' | head -n 1) \
    || fail "no window named Nerilo"
pid=$(xdotool getwindowpid "$window")
echo "window $window, process $pid: $(readlink /proc/"$pid"/exe), working directory $(readlink /proc/"$pid"/cwd)"
[ "$(readlink /proc/"$pid"/cwd)" = /usr/share/nerilo ] || fail "not started in the entry's Path="

# The picture is a child window of its own, 512 x 512 at the client's origin.
picture=$(xwininfo -children -id "$window" | awk '/ 512x512\+0\+0 /{print $1; exit}')
[ -n "$picture" ] || fail "no 512 x 512 picture in the window"
shot() { xwd -silent -id "$picture" | md5sum | cut -d' ' -f1; }

# Until the click the picture is the texture alone: once painted, it stays.
still=
for _ in $(seq 20); do
    first=$(shot); sleep 0.5
    [ "$(shot)" = "$first" ] && { still=$first; break; }
done
[ -n "$still" ] || fail "the picture moved before the click"
echo "before the click the picture stays: $still"
xdotool mousemove --window "$window" 555 20 click 1
sleep 0.5
seen=()
for _ in 1 2 3; do seen+=("$(shot)"); sleep 0.3; done
echo "after the click: ${seen[*]}"
[ "${seen[0]}" != "${seen[1]}" ] && [ "${seen[1]}" != "${seen[2]}" ] \
    && [ "${seen[0]}" != "$still" ] || fail "the picture does not animate"
echo "OK: installed, started from its desktop entry, animates"
