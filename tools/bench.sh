#!/usr/bin/env bash
# Builds the optimised preset and runs the engine's benchmarks; extra arguments go to the
# benchmark program (for example --benchmark_filter=Pass).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "${NERILO_JOBS:-$(nproc)}" --target nerilo-bench
exec build/default/bench/nerilo-bench "$@"
