#!/usr/bin/env python3
"""The translation units the lint checks, with the compile commands of the trees that build them.

    lint_units.py TOP DEST MINGW_INCLUDES

Writes one compile-commands database to DEST from the trees scripts/lint.sh configures:
  build/native-clang  the portable core, the doubles, the unit tests and the benchmarks;
  build/fuzz          the fuzz targets (the fuzz preset);
  build/win32         the Windows-only sources, rewritten for clang as --target=i686-w64-mingw32
                      over the cross compiler's headers (MINGW_INCLUDES, blank-separated).
Prints the units one a line, longest first, the statically analyzed ones ahead of the rest, so
that no long unit starts last.
"""
import json
import os
import re
import shlex
import sys

WINDOWS_ONLY = ("platform/win32/", "apps/", "tests/win32/", "tools/")
ANALYZED = re.compile(r"/(engine|support|settings|platform|apps)/")


def main(top, dest, mingw_includes):
    def rel(path):
        return os.path.relpath(path, top)

    def load(tree):
        with open(os.path.join(top, tree, "compile_commands.json")) as f:
            return json.load(f)

    entries = [e for e in load("build/native-clang") if not rel(e["file"]).startswith("..")]
    entries += [e for e in load("build/fuzz") if rel(e["file"]).startswith("fuzz/")]

    cross = ["clang++", "--target=i686-w64-mingw32", "-nostdinc++", "-nostdlibinc"]
    for d in mingw_includes:
        cross += ["-isystem", d]
    win = load("build/win32")
    for e in win:
        r = rel(e["file"])
        if r.startswith(WINDOWS_ONLY) and r.endswith(".cpp"):
            entries.append({"directory": e["directory"], "file": e["file"],
                            "arguments": cross + flags(e) + ["-c", e["file"]]})

    # A source built into several targets (the stand-in DLLs) is checked once, with its first
    # target's flags.
    unique, seen = [], set()
    for e in entries:
        if e["file"] not in seen:
            seen.add(e["file"])
            unique.append(e)
    entries = unique
    with open(dest, "w") as f:
        json.dump(entries, f, indent=1)
    files = [e["file"] for e in entries]
    files.sort(key=lambda f: (not ANALYZED.search(f), -os.path.getsize(f)))
    print("\n".join(files))


def flags(entry):
    """The entry's compiler arguments without the compiler, the output and the source."""
    args = entry["arguments"][1:] if "arguments" in entry else shlex.split(entry["command"])[1:]
    kept, skip = [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-c"):
            skip = True
        else:
            kept.append(a)
    return kept


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3].split())
