#!/usr/bin/env bash
# Builds everything and runs every test: the optimised build (unit, widget and end-to-end tests),
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer, a short fuzzing run,
# the widget tests of the build without the X11 Render path, texture loading under valgrind's
# memcheck, and the program on Wayland.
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

# The texture loader over the BMP suite under memcheck: any use of a pixel that the file never
# set is an error, even where two decodes happen to agree. A few seconds.
echo "== memcheck: texture loading"
valgrind --quiet --error-exitcode=1 --track-origins=yes \
    build/default/tests/platform/platform-tests \
    --gtest_filter='BmpSuite.*:BitmapStream.PixelsTheFileLeavesUnsetAreDefined'

echo "== the program on Wayland"
tools/wayland-check.sh build/default/app/nerilo build/default/tools/gallery/nerilo-gallery
