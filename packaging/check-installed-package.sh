#!/usr/bin/env bash
# Installs Nerilo's Debian packages on this Debian machine, as root, and checks them as a user
# and a developer would meet them: apt-get brings their dependencies, the program starts from
# its desktop entry under a private Xvfb, shows its window and animates after a click on
# Button1, and, with the development package, the example program (examples/) builds against
# the installed library with nothing but find_package's own search and runs.
# Usage: packaging/check-installed-package.sh [--example FOLDER] PACKAGE.deb...
#   FOLDER: the example's sources (default: examples/ of the tree holding this script)
set -euo pipefail
example=$(dirname "$(realpath "$0")")/../examples
if [ "${1:-}" = --example ]; then example=${2:?}; shift 2; fi
[ $# -ge 1 ] || { echo "usage: $0 [--example FOLDER] PACKAGE.deb..." >&2; exit 2; }
packages=()
for p in "$@"; do packages+=("$(realpath "$p")"); done
entry=/usr/share/applications/org.nerilo.nerilo.desktop
export DEBIAN_FRONTEND=noninteractive

step() { echo "== $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

step "apt-get install ${packages[*]##*/}"
apt-get update -q >/dev/null
apt-get install -y -q "${packages[@]}" >/tmp/nerilo-install.log 2>&1 || { cat /tmp/nerilo-install.log; exit 1; }
names=()
for p in "${packages[@]}"; do names+=("$(dpkg-deb --field "$p" Package)"); done
dpkg-query -W -f='${Package} ${Version} ${Status}\n' "${names[@]}"
# Before anything else is installed: the packages' own dependencies must be enough for every
# program and library they hold.
binaries=$(dpkg-query -L "${names[@]}" | while read -r f; do
    if [ -f "$f" ] && [ ! -L "$f" ] && [ "$(od -An -tx1 -N4 "$f" | tr -d ' ')" = 7f454c46 ]; then echo "$f"; fi
done)
for f in $binaries; do
    ! ldd "$f" | grep 'not found' || fail "libraries of $f missing after installing the packages"
done
echo "every library of $(echo $binaries | wc -w) programs and libraries is found"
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

[[ " ${names[*]} " == *" nerilo-dev "* ]] || exit 0
step "the example of $example against the installed nerilo-dev"
apt-get install -y -q --no-install-recommends g++ cmake ninja-build >/tmp/nerilo-build-tools.log 2>&1 \
    || { cat /tmp/nerilo-build-tools.log; exit 1; }
work=$(mktemp -d)
cp -r "$example" "$work/source"
# No prefix path: the CMake package is found where Debian's own are, under /usr.
cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$work/configure.log" 2>&1 \
    || { cat "$work/configure.log"; fail "the example does not configure"; }
grep -E 'Nerilo_DIR|Qt6_DIR' "$work/build/CMakeCache.txt"
cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "the example does not build"; }
ldd "$work/build/spin-edit-example" | grep libnerilo-controls
printed=$(QT_QPA_PLATFORM=offscreen "$work/build/spin-edit-example" --quit-after-show)
echo "the example printed \"$printed\""
[ "$printed" = "Length 12.5 cm, angle 45" ] || fail "the example printed the wrong text"
echo "OK: the example builds against the installed package and runs"
