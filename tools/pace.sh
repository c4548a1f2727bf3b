#!/usr/bin/env bash
# Measures the animation's pace on a private X server: passes per second of the real main
# window against the limit its 5 ms pause sets, and the cost of each picture path.
# Usage: tools/pace.sh [--drag-gauge] [--requests-only] [SECONDS]
#   (each of the two loops runs that long; default 5)
#   --drag-gauge: during the run the pointer drags along the density gauge, 60 moves a second,
#                 each changing the value; the picture paths are not timed then.
#   --requests-only: the pictures go to the X server in requests, not through shared memory.
set -euo pipefail
cd "$(dirname "$0")/.."

options=()
seconds=5
for argument in "$@"; do
    case "$argument" in
        --drag-gauge | --requests-only) options+=("$argument") ;;
        -*) echo "usage: tools/pace.sh [--drag-gauge] [--requests-only] [SECONDS]" >&2; exit 2 ;;
        *) seconds=$argument ;;
    esac
done

tools/deps.sh test
cmake --preset default >/dev/null
cmake --build --preset default -j "$(( $(nproc) < 5 ? $(nproc) : 5 ))" --target nerilo-pace

. tools/desktop.sh

cd res
../build/default/tools/pace/nerilo-pace "${options[@]}" "$seconds"
