#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build (unit, widget and end-to-end tests),
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run,
# the widget tests of the build without the X11 Render path, and the program on Wayland.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test

jobs=${NERILO_JOBS:-$(nproc)}
for preset in default sanitize fuzz noxrender; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
done

# Widget tests never need a display; the end-to-end tests start their own X server.
export QT_QPA_PLATFORM=offscreen
for preset in fuzz sanitize noxrender default; do
    echo "== $preset: tests"
    ctest --preset "$preset" -j "$jobs"
done

echo "== the program on Wayland"
tools/wayland-check.sh build/default/app/nerilo
