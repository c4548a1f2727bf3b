#!/usr/bin/env bash
# Builds the program and starts it over the shipped texture.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh run
cmake --preset default -DNERILO_TESTS=OFF -DNERILO_BENCH=OFF >/dev/null
cmake --build --preset default -j "$(( $(nproc) < 5 ? $(nproc) : 5 ))" --target nerilo

cd res
exec ../build/default/app/nerilo
