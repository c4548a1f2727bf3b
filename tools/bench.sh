#!/usr/bin/env bash
# Builds the engine's benchmarks and runs them:
#   tools/bench.sh [--build-type TYPE] [--compiler CXX] [benchmark arguments...]
# TYPE is a CMake build type (default RelWithDebInfo, the preset's), CXX a C++ compiler
# (default g++; clang++ works too). Each pair builds in its own folder, build/bench-TYPE-CXX.
# The remaining arguments go to the benchmark program (for example --benchmark_filter=Pass).
set -euo pipefail
cd "$(dirname "$0")/.."

build_type=RelWithDebInfo
compiler=g++
while [ $# -gt 0 ]; do
    case "$1" in
        --build-type) build_type=$2; shift 2 ;;
        --build-type=*) build_type=${1#*=}; shift ;;
        --compiler) compiler=$2; shift 2 ;;
        --compiler=*) compiler=${1#*=}; shift ;;
        *) break ;;
    esac
done

tools/deps.sh bench
dir="build/bench-$build_type-$(basename "$compiler")"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_CXX_COMPILER="$compiler" \
    -DNERILO_WERROR=ON -DNERILO_TESTS=OFF -DNERILO_BENCH=ON >/dev/null
cmake --build "$dir" -j "${NERILO_JOBS:-$(nproc)}" --target nerilo-bench
echo "== $build_type, $("$compiler" --version | head -n 1)"
exec "$dir/bench/nerilo-bench" "$@"
