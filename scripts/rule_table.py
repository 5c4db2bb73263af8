#!/usr/bin/env python3
"""The README's table of where each rule lives, held against the code.

    rule_table.py [TOP]

Reads the table under "Where things live" in TOP/README.md (rows "| rule | where |") and, for
each row, every name in backquotes:
  - a path (it holds a "/", or it names a file by its extension) must exist: as written, or as a
    unit (path.h or path.cpp); a bare file or unit name ("frames", "control_kinds.h") is looked
    for in the folder of the path before it in the row, and is a unit when it is found there;
  - a name of the code (`CollectFavorites`, `RunState::HistoryPrefix`: its last part) must be
    written in one of the row's files, so that a renamed or moved routine fails here until its
    row follows it.
Other quoted text (a file's contents, a key, a prefix) is left alone. Every path that
docs/architecture.md names in backquotes must exist too. Prints one line per fault
and exits 1 when there is any, 2 when the table cannot be found.
"""
import os
import re
import sys

EXTENSIONS = (".h", ".cpp", ".rc", ".cmake", ".set", ".txt", ".py", ".sh", ".md", ".ico")
IDENTIFIER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
# Names of the platform or of files the programs handle, not of this code.
NOT_CODE = {"Wiskrun.exe", "Wiskcfg.exe", "Wiskrun.set", "Wiskrun.chm", "ReadMe.txt"}


def table_rows(readme):
    rows, inside = [], False
    for line in readme.splitlines():
        if line.startswith("| rule | where |"):
            inside = True
            continue
        if inside:
            if not line.startswith("|"):
                break
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) >= 2 and not set(cells[0]) <= set("-"):
                rows.append((cells[0], " | ".join(cells[1:])))
    return rows


def quoted(text):
    """The names in single backquotes, outside fenced blocks."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return re.findall(r"`([^`\n]+)`", text)


def is_path(name):
    return "/" in name or name.endswith(EXTENSIONS)


def unit_files(top, path):
    """The files a path names: itself (a file or a folder's files), or its unit's .h and .cpp."""
    full = os.path.join(top, path)
    if os.path.isdir(full):
        return [os.path.join(full, f) for f in sorted(os.listdir(full))
                if os.path.isfile(os.path.join(full, f))]
    if os.path.isfile(full):
        return [full]
    return [full + ext for ext in (".h", ".cpp") if os.path.isfile(full + ext)]


def check(top):
    with open(os.path.join(top, "README.md"), encoding="utf-8") as f:
        rows = table_rows(f.read())
    if not rows:
        raise ValueError("README.md has no table of where the rules live")
    faults = []
    for rule, where in rows:
        files, names, folder = [], [], ""
        for name in quoted(where):
            bare_unit = IDENTIFIER.match(name) and folder and unit_files(top, folder + name)
            if name.endswith("/") or is_path(name) or bare_unit:
                path = name if "/" in name else folder + name
                found = unit_files(top, path.rstrip("/"))
                if not found:
                    faults.append(f"{rule[:60]}: {path} does not exist")
                files += found
                folder = path if path.endswith("/") else path.rsplit("/", 1)[0] + "/"
            elif IDENTIFIER.match(name):
                names.append(name)
        # A name of the rule's own text that names no file of the row may be a word of the
        # platform's; only the names the row places must be in its files.
        for name in quoted(rule):
            if IDENTIFIER.match(name) and files and name not in NOT_CODE:
                names.append(name)
        if not files:
            continue
        texts = []
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
        for name in names:
            last = name.split("::")[-1]
            if not any(re.search(r"\b" + re.escape(last) + r"\b", t) for t in texts):
                faults.append(f"{rule[:60]}: {name} is in none of "
                              f"{', '.join(os.path.relpath(p, top) for p in files)}")
    return faults + architecture_paths(top)


def architecture_paths(top):
    """The paths docs/architecture.md names in backquotes that the tree does not hold."""
    with open(os.path.join(top, "docs", "architecture.md"), encoding="utf-8") as f:
        names = quoted(f.read())
    return [f"docs/architecture.md: {n} does not exist" for n in names
            if is_path(n) and "/" in n and not unit_files(top, n.rstrip("/"))]


def main(argv):
    top = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    try:
        faults = check(top)
    except (OSError, ValueError) as e:
        print(f"rule table: {e}")
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
