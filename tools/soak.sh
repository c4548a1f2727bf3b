#!/usr/bin/env bash
# Soaks the real program (or the gallery) on a private X server under openbox: random input at a
# steady rate for the given minutes, then a report of whether it stayed alive and answered the
# window manager's ping, the runs and values it went through, and its resident memory.
# Usage: tools/soak.sh [--gallery] [--sanitize] MINUTES
#   --gallery:  soak the spin edit's gallery instead of the main program
#   --sanitize: use the sanitize preset's build (AddressSanitizer and UndefinedBehaviorSanitizer)
# The report and the program's own output go to build/soak/KIND-PRESET/.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=main
preset=default
minutes=
for argument in "$@"; do
    case "$argument" in
        --gallery) kind=gallery ;;
        --sanitize) preset=sanitize ;;
        -*|'') echo "usage: tools/soak.sh [--gallery] [--sanitize] MINUTES" >&2; exit 2 ;;
        *) minutes=$argument ;;
    esac
done
[ -n "$minutes" ] || { echo "usage: tools/soak.sh [--gallery] [--sanitize] MINUTES" >&2; exit 2; }

tools/deps.sh soak
jobs=$(( $(nproc) < 5 ? $(nproc) : 5 ))
jobs=${NERILO_JOBS:-$jobs}
cmake --preset "$preset" >/dev/null
if [ "$kind" = gallery ]; then
    target=nerilo-gallery program=build/$preset/tools/gallery/nerilo-gallery
else
    target=nerilo program=build/$preset/app/nerilo
fi
cmake --build --preset "$preset" -j "$jobs" --target "$target"

mkdir -p build/soak
helper=build/soak/nerilo-soak-x
if [ ! -x "$helper" ] || [ tools/soak/XMessages.cpp -nt "$helper" ]; then
    # Built aside and moved in, so that a soak running beside this one never finds it half done.
    g++ -std=c++17 -O2 -Wall -Wextra -Werror -o "$helper.$$" tools/soak/XMessages.cpp \
        $(pkg-config --cflags --libs xcb)
    mv "$helper.$$" "$helper"
fi
report=build/soak/$kind-$preset
rm -rf "$report"
mkdir -p "$report"
program=$PWD/$program
export NERILO_SOAK_X=$PWD/$helper
# Leaks of the system libraries at exit are not the program's; the tests use the same list.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1

. tools/desktop.sh

status=0
# The program runs in the folder of the shipped texture; a session bus of its own carries the
# accessibility bus the box's values are read over.
(cd res && dbus-run-session -- /usr/bin/python3 ../tools/soak/driver.py "$kind" "$program" \
    "$minutes" "../$report") || status=$?

# What the sanitizers printed, if anything.
log=$report/$kind.stderr.log
if [ "$preset" = sanitize ]; then
    findings=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" || true)
    echo "sanitizer reports in the program's output: $findings" | tee -a "$report/$kind.report.txt"
    grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY:' "$log" | sort | uniq -c |
        head -20 | tee -a "$report/$kind.report.txt" || true
    [ "$findings" = 0 ] || status=1
fi
echo "report: $report/$kind.report.txt"
exit "$status"
