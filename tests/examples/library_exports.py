"""Checks the installed spin-edit library's name and what it exports.

    python3 library_exports.py LIBRARY SONAME

The library must carry SONAME, and every symbol it defines for other programs must be a name
of the namespace nerilo (with its classes' virtual tables, type information and thunks): the
Qt and standard templates it instantiates stay inside it. Prints each offending symbol and
exits with 1 when there is any.
"""
import subprocess
import sys

NAMESPACE_PREFIXES = tuple(
    kind + "nerilo::"
    for kind in ("", "vtable for ", "VTT for ", "typeinfo for ", "typeinfo name for ",
                 "non-virtual thunk to ", "virtual thunk to ", "guard variable for "))

# Names a program of the control uses across the library's edge: without them the export list
# is wrong however clean it looks.
NEEDED = ("nerilo::TQorSpinEdit::staticMetaObject", "nerilo::staticMetaObject",
          "vtable for nerilo::TQorSpinEdit", "typeinfo for nerilo::Exception")


def soname(library):
    dynamic = subprocess.run(["readelf", "--dynamic", library], check=True,
                             capture_output=True, text=True).stdout
    for line in dynamic.splitlines():
        if "(SONAME)" in line:
            return line.split("[", 1)[1].rstrip("]")
    return None


def exported(library):
    listing = subprocess.run(["nm", "--dynamic", "--defined-only", "--demangle", library],
                             check=True, capture_output=True, text=True).stdout
    return [line.split(" ", 2)[2] for line in listing.splitlines() if line.count(" ") >= 2]


def main():
    library, expected = sys.argv[1], sys.argv[2]
    problems = []
    name = soname(library)
    if name != expected:
        problems.append(f"soname {name}, not {expected}")
    symbols = exported(library)
    problems += [f"exported outside the namespace: {s}" for s in symbols
                 if not s.startswith(NAMESPACE_PREFIXES)]
    problems += [f"not exported: {s}" for s in NEEDED if s not in symbols]
    for line in problems:
        print(line)
    if not problems:
        print(f"{expected}: {len(symbols)} symbols, all of the namespace nerilo")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
