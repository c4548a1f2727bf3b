#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, if any is missing.
# Usage: tools/deps.sh [run|test|bench|soak]
#   run: what building and starting the program needs; bench: that and the benchmarks with
#   either compiler; soak: that and the soak's X server, driver and accessibility bus;
#   test (the default): everything the test command builds and runs.
set -euo pipefail

run_packages=(g++ cmake ninja-build pkgconf qt6-base-dev libgl-dev libxcb1-dev libxcb-render0-dev libxcb-shm0-dev
              fonts-dejavu-core)
# The programs' translations are built with Qt's Linguist tools; at run time the window's icon
# needs Qt's SVG plugins, and Qt's own dialogs and help take Qt's translations.
run_packages+=(qt6-tools-dev qt6-l10n-tools libqt6svg6 qt6-translations-l10n)
bench_packages=(libbenchmark-dev clang)
# The soak drives the program from Debian's own python3, which the AT-SPI bindings serve.
soak_packages=(xvfb xauth xdotool openbox x11-utils xclip python3 python3-pyatspi at-spi2-core
               dbus dbus-bin)
# The test command also starts the program on Wayland, in weston, and builds the spin edit's
# Designer plugin: Qt's UiTools package needs the OpenGL one, which qt6-tools-dev does not pull.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
               xvfb xauth xdotool openbox x11-apps x11-utils xclip valgrind weston qt6-wayland
               desktop-file-utils appstream libglib2.0-bin dpkg-dev file
               dbus at-spi2-core python3-pyatspi qt6-base-private-dev
               qt6-tools-dev libqt6opengl6-dev)
# The man pages are checked as Debian's tools render them.
test_packages+=(man-db groff-base)

packages=("${run_packages[@]}")
case "${1:-test}" in
    test) packages+=("${test_packages[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    soak) packages+=("${soak_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" != 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
# The package manager's progress goes to a log that is shown only when it fails.
if ! { "${sudo[@]}" apt-get update -q && \
       "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
fi
rm -f "$log"
echo "Installed ${#missing[@]} packages."
