#!/usr/bin/python3
"""The layers of the programs: every include points down.

    check_layers.py LAYERS_TXT SOURCE_FOLDER QT_INCLUDE_FOLDER
    check_layers.py --self-test QT_INCLUDE_FOLDER

LAYERS_TXT is the table the build writes from src/CMakeLists.txt, one line
per library: "name: uses=a b qt=Core Gui". A library may include the
headers of the libraries it uses and of what those use in turn, and the Qt
modules of the same closure; nothing else of the project and no other Qt
module. Every include is resolved as a compiler could find it, whatever its
spelling: "shell/notice.h", <shell/notice.h>, "../shell/notice.h",
"src/shell/notice.h", a bare "notice.h", <QtWidgets/QWidget>, <QWidget>,
<qwidget.h>. The engine includes no Qt header at all, and nothing below the
shell reads the environment or the clock: the start-up settles both and
hands them down.
"""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# What reads the environment or the clock.
ENVIRONMENT_OR_CLOCK = re.compile(
    r"\b(qgetenv|qEnvironmentVariable\w*|getenv|secure_getenv|environ|systemEnvironment|"
    r"currentDateTime\w*|currentDate|currentTime|currentMSecsSinceEpoch|currentSecsSinceEpoch|"
    r"system_clock|steady_clock|high_resolution_clock|gettimeofday|clock_gettime|localtime\w*)\b"
    r"|\btime\s*\(\s*(nullptr|NULL|0)\s*\)")
# The layers that decide where files are and what time it is, and hand it down.
TOP_LAYERS = {"shell", "full", "mini", "main"}


def read_table(path):
    table = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line:
                continue
            name, rest = line.split(":", 1)
            fields = dict(part.split("=", 1) for part in re.findall(r"\w+=[^=]*?(?=\s+\w+=|$)", rest.strip()))
            table[name.strip()] = {"uses": set(fields.get("uses", "").split()),
                                   "qt": set(fields.get("qt", "").split())}
    return table


def closure(table, name):
    """The libraries and Qt modules a library may reach."""
    layers, modules, todo = set(), set(table[name]["qt"]), list(table[name]["uses"])
    while todo:
        used = todo.pop()
        if used in layers or used not in table:
            continue
        layers.add(used)
        modules |= table[used]["qt"]
        todo.extend(table[used]["uses"])
    return layers, modules


def qt_headers(qt_root):
    """Header file name -> the Qt modules that hold it ("QWidget", "qwidget.h")."""
    modules = {}
    if not os.path.isdir(qt_root):
        return modules
    for folder in os.listdir(qt_root):
        if not folder.startswith("Qt") or not os.path.isdir(os.path.join(qt_root, folder)):
            continue
        module = folder[2:]
        modules.setdefault(folder, set()).add(module)  # <QtWidgets>
        for name in os.listdir(os.path.join(qt_root, folder)):
            modules.setdefault(name, set()).add(module)
    return modules


def check(table, src, qt_root):
    root = os.path.dirname(os.path.abspath(src))
    headers = qt_headers(qt_root)
    project = {}  # path relative to src/ -> its library
    for name in table:
        folder = os.path.join(src, name)
        for dirpath, _, files in os.walk(folder):
            for file in files:
                project[os.path.relpath(os.path.join(dirpath, file), src).replace(os.sep, "/")] = name

    def resolve(including_dir, header):
        """The libraries a project header could be found in, or None for another header."""
        for base in (including_dir, src, root):
            candidate = os.path.normpath(os.path.join(base, header))
            if os.path.isfile(candidate) and candidate.startswith(src + os.sep):
                return {project.get(os.path.relpath(candidate, src).replace(os.sep, "/"))}
        # Anything a -I folder could make of it: the path's tail names a project file.
        parts = [part for part in header.replace("\\", "/").split("/") if part not in ("", ".", "..")]
        tail = "/".join(parts)
        found = {layer for path, layer in project.items() if path == tail or path.endswith("/" + tail)}
        return found or None

    problems = []
    folders = {name for name in os.listdir(src) if os.path.isdir(os.path.join(src, name))}
    for folder in sorted(folders - set(table)):
        problems.append(f"src/{folder}/ is not in the table of layers: add it where it belongs")
    for name in sorted(table):
        allowed, modules = closure(table, name)
        allowed.add(name)
        for dirpath, _, files in os.walk(os.path.join(src, name)):
            for file in sorted(files):
                if not file.endswith((".h", ".hpp", ".cpp", ".cc")):
                    continue
                path = os.path.join(dirpath, file)
                where = os.path.relpath(path, root)
                with open(path, encoding="utf-8") as source:
                    text = source.read()
                for number, line in enumerate(text.splitlines(), 1):
                    if name not in TOP_LAYERS and not line.lstrip().startswith("//"):
                        code = line.split("//", 1)[0]
                        found = ENVIRONMENT_OR_CLOCK.search(code)
                        if found:
                            problems.append(f"{where}:{number}: {name}/ reads the environment or the clock "
                                            f"({found.group(0)}): the start-up settles it and hands it down")
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(2).strip()
                    layers = resolve(dirpath, header)
                    if layers:
                        if not layers & allowed:
                            problems.append(f"{where}:{number}: {name}/ includes {header} from "
                                            f"{', '.join(sorted(l for l in layers if l))}/, which it may not use "
                                            f"(it uses: {', '.join(sorted(allowed - {name})) or 'nothing'})")
                        continue
                    first = header.split("/")[0]
                    held = headers.get(header) or headers.get(first if first.startswith("Qt") else "") \
                        or headers.get(os.path.basename(header) if header.startswith("q") or header.startswith("Q")
                                       else "")
                    if not held:
                        continue
                    if name == "meter":
                        problems.append(f"{where}:{number}: the engine includes {header}: it knows no toolkit")
                    elif not held & modules:
                        problems.append(f"{where}:{number}: {name}/ includes {header} of Qt "
                                        f"{'/'.join(sorted(held))}, which it may not use "
                                        f"(Qt: {', '.join(sorted(modules)) or 'none'})")
    return problems


def self_test(qt_root):
    """The check catches an include that runs up, however it is spelled."""
    table = {"meter": {"uses": set(), "qt": set()},
             "base": {"uses": set(), "qt": {"Core"}},
             "ui": {"uses": set(), "qt": {"Core", "Gui", "Widgets"}},
             "shell": {"uses": {"ui", "base"}, "qt": {"Core", "Gui", "Widgets"}}}
    wrong = {
        "base": ['#include "shell/notice.h"', "#include <shell/notice.h>", '#include "../shell/notice.h"',
                 '#include "src/shell/notice.h"', '#  include "./../shell/notice.h"', '#include "notice.h"',
                 "#include <QtWidgets/QWidget>", "#include <QWidget>", "#include <qwidget.h>",
                 "#include <QtWidgets>", 'const auto home = qgetenv("HOME");',
                 "const QDateTime now = QDateTime::currentDateTime();"],
        "meter": ["#include <QString>", '#include "base/result.h"', "#include <QtCore/qstring.h>"],
        "ui": ['#include "base/result.h"'],
    }
    right = {
        "shell": ['#include "base/result.h"', '#include "ui/widgets.h"', "#include <QWidget>",
                  '#include "notice_helper.h"', 'const auto home = qgetenv("HOME");'],
        "base": ["#include <QString>", "#include <QtCore/QString>", "#include <optional>",
                 "// qgetenv is not called here", '#include "base/result.h"'],
        "meter": ["#include <vector>", '#include "meter/grade.h"'],
    }
    failures = []
    with tempfile.TemporaryDirectory() as top:
        src = os.path.join(top, "src")
        for name in table:
            os.makedirs(os.path.join(src, name))
        for path in ("shell/notice.h", "shell/notice_helper.h", "ui/widgets.h", "base/result.h", "meter/grade.h"):
            open(os.path.join(src, path), "w").close()
        for name, lines in right.items():
            with open(os.path.join(src, name, "right.cpp"), "w", encoding="utf-8") as out:
                out.write("\n".join(lines) + "\n")
        problems = check(table, src, qt_root)
        if problems:
            failures.append("allowed includes were refused: " + "; ".join(problems))
        for name, lines in wrong.items():
            for line in lines:
                path = os.path.join(src, name, "wrong.cpp")
                with open(path, "w", encoding="utf-8") as out:
                    out.write(line + "\n")
                if not check(table, src, qt_root):
                    failures.append(f"not caught in {name}/: {line}")
                os.remove(path)
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("check_layers --self-test: every spelling of an include that runs up is caught")
    return 0


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--self-test":
        return self_test(sys.argv[2])
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    table = read_table(sys.argv[1])
    problems = check(table, os.path.abspath(sys.argv[2]), sys.argv[3])
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"check_layers: every include of the {len(table)} layers points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
