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
# Installed only where the release has them: from Debian 13 on Qt's SVG plugins come in a
# package of their own; Debian 12 has them in libqt6svg6.
run_packages_where_offered=(qt6-svg-plugins)
bench_packages=(libbenchmark-dev clang)
# The soak drives the program from Debian's own python3, which the AT-SPI bindings serve.
soak_packages=(xvfb xauth xdotool openbox x11-utils xclip python3 python3-pyatspi at-spi2-core
               dbus dbus-bin)
# The test command also starts the program on Wayland, in weston, and builds the spin edit's
# Designer plugin. The unversioned clang runtime package follows whatever clang the release has.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
               xvfb xauth xdotool openbox x11-apps x11-utils xclip valgrind weston qt6-wayland python3
               desktop-file-utils appstream libglib2.0-bin dpkg-dev file
               dbus at-spi2-core python3-pyatspi qt6-base-private-dev qt6-tools-dev)
# Installed only where the release has them. Qt's UiTools package needs Qt's OpenGL development
# files: Debian 12 has them in a package of their own, which qt6-tools-dev does not pull; from
# Debian 13 on qt6-base-dev carries them and that package is gone.
test_packages_where_offered=(libqt6opengl6-dev)
# The man pages are checked as Debian's tools render them.
test_packages+=(man-db groff-base)
# Debian's checker of packages runs on the packages cpack makes.
test_packages+=(lintian)

packages=("${run_packages[@]}")
where_offered=("${run_packages_where_offered[@]}")
case "${1:-test}" in
    test) packages+=("${test_packages[@]}")
          where_offered+=("${test_packages_where_offered[@]}") ;;
    bench) packages+=("${bench_packages[@]}") ;;
    soak) packages+=("${soak_packages[@]}") ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# A name the release only mentions (in another package's Breaks or Replaces) shows no record.
offered() { apt-cache show --no-all-versions "$1" 2>/dev/null | grep -q '^Package:'; }
have_lists() { compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; }

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
unsure=()
for p in "${where_offered[@]}"; do
    installed "$p" || unsure+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#unsure[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" != 0 ]; then
    sudo=(sudo)
fi
need_root() {
    [ ${#sudo[@]} -eq 0 ] || command -v sudo >/dev/null \
        || { echo "need root or sudo to install: $*" >&2; exit 1; }
}
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The package manager's progress goes to a log that is shown only when it fails.
apt_get() {
    "${sudo[@]}" apt-get "$@" >>"$log" 2>&1 || { cat "$log" >&2; exit 1; }
}
# Whether a release offers a package is read from fresh lists whenever anything is installed
# anyway; otherwise the lists at hand tell, unless there are none.
if [ ${#missing[@]} -gt 0 ] || ! have_lists; then
    need_root "${missing[@]}" "${unsure[@]}"
    apt_get update -q
fi
for p in "${unsure[@]}"; do
    offered "$p" && missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
need_root "${missing[@]}"
apt_get install -y -q --no-install-recommends "${missing[@]}"
echo "Installed ${#missing[@]} packages."
