#!/usr/bin/env bash
# Checks one program's man page: it renders as Debian's checks render man pages, with every
# warning of groff and man-db shown (any one fails), its title line names the project's version,
# and it describes every long option that the program's own --help names.
# Usage: check-man-page.sh PAGE VERSION PROGRAM
set -euo pipefail
page=$1 version=$2 program=$3

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "$page: rendering warns:" >&2
    echo "$warnings" >&2
    exit 1
fi

if ! grep -q "^\.TH .* \"Nerilo $version\" " "$page"; then
    echo "$page: the title line does not name Nerilo $version" >&2
    exit 1
fi

# The page's text with troff's escaped hyphens as plain ones.
text=$(sed 's/\\-/-/g' "$page")
status=0
for option in $(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --help |
                grep -o -- '--[a-z][a-z-]*' | sort -u); do
    if ! grep -q -- "$option" <<<"$text"; then
        echo "$page: $option of $program --help is not described" >&2
        status=1
    fi
done
exit $status
