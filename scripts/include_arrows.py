#!/usr/bin/env python3
"""Which folder may include which: the arrows of docs/architecture.md, kept by the lint.

    include_arrows.py [TOP]

Reads the rules from the fenced blocks of TOP/docs/architecture.md, lines of the form

    engine/          -> support/, platform/        the cleaner's rules
    tests/win32/     -> platform/win32/, tools/utf8.h, apps/wiskcfg/control_ids.h,
                        support/                   (a list ending in "," goes on below)

where each name on the right is a folder (ending in "/") or a single file, "nothing of the
project" means what it says, and two blanks or more end the list and begin a remark. A file may
include files of its own folder, of the folders and files its folder's rule names, and nothing
else of the project; the longest folder with a rule decides for a file, and a folder named
reaches no folder below it that has a rule of its own. A folder of the tree
without a rule of its own or above it is a fault too, so that a new folder gets its arrows.

Every folder and file the rules name must be in the tree. Checks every #include "..." of the
.h and .cpp files under the folders the rules name, each
resolved as the compiler does (beside the including file, then from TOP). Prints one line per
include against an arrow (file:line: the include, and the rule it breaks) and exits 1 when
there is any; exits 2 when the rules cannot be read.
"""
import os
import re
import sys

RULE = re.compile(r"^(\S+/)\s+->\s+(.*)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
NOTHING = "nothing of the project"


def split_list(text):
    """The names of a rule's list and whether it goes on below (ends in a comma)."""
    listed = re.split(r"\s{2,}", text.strip(), maxsplit=1)[0]
    goes_on = listed.endswith(",")
    names = [n.strip() for n in listed.rstrip(",").split(",") if n.strip()]
    return names, goes_on


def read_rules(doc):
    """{folder: [allowed names]} from the fenced blocks of the document."""
    rules, fenced, current, goes_on = {}, False, None, False
    for line in doc.splitlines():
        if line.startswith("```"):
            fenced, current, goes_on = not fenced, None, False
            continue
        if not fenced:
            continue
        match = RULE.match(line)
        if match:
            current = match.group(1)
            names, goes_on = split_list(match.group(2))
            if current in rules:
                raise ValueError(f"two rules for {current}")
            rules[current] = [] if names == [NOTHING] else names
        elif goes_on and current and line.startswith(" "):
            names, goes_on = split_list(line)
            rules[current] += names
        else:
            current, goes_on = None, False
    for folder, names in rules.items():
        for name in names:
            if name == NOTHING or " " in name:
                raise ValueError(f"{folder}: {name!r} names no folder or file")
    return rules


def rule_for(path, rules):
    """The longest folder with a rule that holds path, or None."""
    best = None
    for folder in rules:
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def allowed(target, folder, names, rules):
    """A folder's arrow reaches into its files and the folders below it that have no arrow of
    their own (platform/ does not reach platform/win32/)."""
    owner = rule_for(target, rules) or ""

    def reaches(name):
        if not name.endswith("/"):
            return target == name
        return target.startswith(name) and len(owner) <= len(name)

    return reaches(folder) or any(reaches(n) for n in names)


def check(top):
    """The faults, one line each."""
    with open(os.path.join(top, "docs", "architecture.md"), encoding="utf-8") as f:
        rules = read_rules(f.read())
    if not rules:
        raise ValueError("docs/architecture.md holds no arrows")
    faults = []
    roots = sorted({folder.split("/")[0] for folder in rules})
    for root in roots:
        for dirpath, dirnames, filenames in os.walk(os.path.join(top, root)):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                path = os.path.relpath(full, top).replace(os.sep, "/")
                folder = rule_for(path, rules)
                if folder is None:
                    faults.append(f"{path}: its folder has no arrows in docs/architecture.md")
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        beside = os.path.join(dirpath, match.group(1))
                        resolved = beside if os.path.exists(beside) else os.path.join(
                            top, match.group(1))
                        target = os.path.relpath(resolved, top).replace(os.sep, "/")
                        if not allowed(target, folder, rules[folder], rules):
                            arrow = ", ".join(rules[folder]) or NOTHING
                            faults.append(f"{path}:{number}: includes {target}, but {folder} -> "
                                          f"{arrow}")
    return faults


def missing(top):
    """The folders and files the arrows name that the tree does not hold."""
    with open(os.path.join(top, "docs", "architecture.md"), encoding="utf-8") as f:
        rules = read_rules(f.read())
    names = sorted(set(rules) | {n for ns in rules.values() for n in ns})
    return [f"docs/architecture.md names {n}, which is not in the tree" for n in names
            if not os.path.exists(os.path.join(top, n))]


def main(argv):
    top = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    try:
        faults = check(top) + missing(top)
    except (OSError, ValueError) as e:
        print(f"include arrows: cannot read the rules: {e}")
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"include arrows: {len(faults)} include(s) against docs/architecture.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
