#!/usr/bin/env bash
# Builds the spin edit's gallery and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh run
cmake --preset default -DNERILO_TESTS=OFF -DNERILO_BENCH=OFF >/dev/null
cmake --build --preset default -j "$(( $(nproc) < 5 ? $(nproc) : 5 ))" --target nerilo-gallery

exec build/default/tools/gallery/nerilo-gallery
