#!/usr/bin/env bash
# Builds the Debian packages and checks them on a fresh Debian 12 base system: apt-get installs
# all of them with their dependencies, the program started from its desktop entry under Xvfb
# animates, and the example program builds against the installed development package.
# Usage (as root, from anywhere in the project): tools/check-deb.sh [FRESH_MACHINE]
#   FRESH_MACHINE: the tool that runs a command in a fresh Debian 12 system
#   (`FRESH_MACHINE do --copy FILE... -- COMMAND`), by default ../shared/tools/fresh-machine.
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=$(realpath "${1:-../shared/tools/fresh-machine}")
[ -x "$fresh" ] || { echo "no fresh-machine tool at $fresh" >&2; exit 2; }

tools/deps.sh test
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DNERILO_TESTS=OFF -DNERILO_BENCH=OFF >/dev/null
cmake --build "$build" -j "${NERILO_JOBS:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
copies=()
names=()
for package in "$build"/*.deb; do
    copies+=(--copy "$package")
    names+=("/root/$(basename "$package")")
done

# The fresh system holds a clone of this tree's last commit, where it starts the command.
"$fresh" do "${copies[@]}" --copy packaging/check-installed-package.sh -- \
    "bash /root/check-installed-package.sh --example examples ${names[*]}"
