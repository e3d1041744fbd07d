#!/usr/bin/python3
"""The layers of the code: no folder includes a folder above it.

    check_layers.py SOURCE_FOLDER

Each folder of the programs is one library, and its includes point down
only. The table below is the README's "How the code is laid out"; the test
fails on any include of a project header from a folder the table does not
allow, and on any Qt header in the engine, which knows no toolkit. Tests
and test tools (tests/, tools/) may include anything.
"""

import os
import re
import sys

# folder: the folders below it that it may include
MAY_INCLUDE = {
    "meter": set(),
    "ui": set(),
    "costtable": {"meter", "ui"},
    "record": {"meter", "costtable"},
    "report": {"meter", "costtable", "record"},
    "shell": {"meter", "ui", "costtable", "record"},
    "full": {"meter", "ui", "costtable", "record", "shell"},
    "mini": {"meter", "ui", "costtable", "record", "shell"},
    "main": {"meter", "ui", "costtable", "record", "report", "shell", "full", "mini"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def main():
    top = sys.argv[1]
    folders = {name for name in os.listdir(top) if os.path.isdir(os.path.join(top, name))}
    problems = []
    for folder, allowed in MAY_INCLUDE.items():
        path = os.path.join(top, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    quote, header = match.groups()
                    where = f"{folder}/{name}:{number}"
                    if folder == "meter" and quote == "<" and re.match(r"Q[A-Za-z]", header):
                        problems.append(f"{where}: the engine includes {header}: it knows no toolkit")
                    if quote != '"' or "/" not in header:
                        continue
                    included = header.split("/")[0]
                    if included not in folders or included == folder:
                        continue
                    if included not in allowed:
                        problems.append(f"{where}: {folder}/ includes {header}, from a folder it may not "
                                        f"include (it may include: {', '.join(sorted(allowed)) or 'nothing'})")
    unknown = sorted(f for f in folders
                     if f not in MAY_INCLUDE and os.path.exists(os.path.join(top, f, "CMakeLists.txt"))
                     and f not in ("tests", "tools", "data", "man", "debian"))
    for folder in unknown:
        problems.append(f"{folder}/ is not in the table of layers: add it where it belongs")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("check_layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
