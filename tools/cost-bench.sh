#!/usr/bin/env bash
# Builds the spin edit's cost benchmark and runs it twice: offscreen, then on a private X
# server (Xvfb with openbox), where the flush of every paint to the server counts too.
#   tools/cost-bench.sh [--build-type TYPE] [benchmark arguments...]
# TYPE is a CMake build type (default Release); the build shares build/bench-TYPE-g++ with
# tools/bench.sh. The remaining arguments go to the program (--repetitions N, --paint-log).
set -euo pipefail
cd "$(dirname "$0")/.."

build_type=Release
while [ $# -gt 0 ]; do
    case "$1" in
        --build-type) build_type=$2; shift 2 ;;
        --build-type=*) build_type=${1#*=}; shift ;;
        *) break ;;
    esac
done

tools/deps.sh test
dir="build/bench-$build_type-g++"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DCMAKE_CXX_COMPILER=g++ \
    -DNERILO_WERROR=ON -DNERILO_TESTS=OFF -DNERILO_BENCH=ON >/dev/null
cmake --build "$dir" -j "${NERILO_JOBS:-$(nproc)}" --target nerilo-cost-bench
echo "== $build_type, load average $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$dir/bench/nerilo-cost-bench" "$@"
echo
. tools/desktop.sh
"$dir/bench/nerilo-cost-bench" "$@"
