"""Lists what the installed headers declare outside the library's namespace.

    python3 global_names.py INCLUDE_DIR

Prints one line for each declaration at file scope that is not inside "namespace nerilo", and
exits with 1 when there is any. Forward declarations of Qt's classes and of the X connection
type are the libraries' own names and pass.
"""
import pathlib
import re
import sys

ALLOWED = [re.compile(p) for p in (r"^(class|struct) Q\w+;$", r"^struct xcb_connection_t;$")]


def code_of(text):
    # Comments, strings and preprocessor lines carry no declarations.
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'R"\((.*?)\)"|"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', '""', text, flags=re.S)
    return "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("#"))


def file_scope_declarations(code):
    """The file-scope pieces of code, with the insides of namespace nerilo left out."""
    pieces, current, depth, skipping = [], "", 0, []
    for token in re.findall(r"[{};]|[^{};]+", code):
        if token == "{":
            if depth == 0 and re.fullmatch(r"\s*namespace\s+nerilo\s*", current):
                skipping.append(depth)
                current = ""
            depth += 1
            if not skipping:
                current += token
        elif token == "}":
            depth -= 1
            if skipping and skipping[-1] == depth:
                skipping.pop()
                continue
            if not skipping:
                current += token
        elif token == ";":
            if not skipping:
                current += token
                if depth == 0:
                    pieces.append(" ".join(current.split()))
                    current = ""
        elif not skipping:
            current += token
    if current.strip():
        pieces.append(" ".join(current.split()))
    return pieces


def main():
    found = []
    for header in sorted(pathlib.Path(sys.argv[1]).rglob("*.h")):
        for piece in file_scope_declarations(code_of(header.read_text())):
            if piece and not any(p.match(piece) for p in ALLOWED):
                found.append(f"{header.relative_to(sys.argv[1])}: {piece[:100]}")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
