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
hands them down. That holds for elapsed time too: a layer below the shell
that waits (the ui's settle delays) does so with the event loop's timers,
and measures nothing. The platform files that find the user's folders are
the one exception, each named with the one read it may make.
"""

import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# What reads the environment or the clock, in the code once comments and
# string literals are taken out: each read by its name, as a problem says it.
READS = [
    # The environment: its variables, and what Qt, the C library or Windows
    # work out from them.
    ("an environment variable",
     r"\b(qgetenv|qEnvironmentVariable\w*|qputenv|qunsetenv|_?w?getenv|secure_getenv|_w?dupenv_s|_?w?environ"
     r"|GetEnvironmentVariable\w*|GetEnvironmentStrings\w*|ExpandEnvironmentStrings\w*)\b"),
    ("the process's environment", r"\b(systemEnvironment|InheritFromParent)\b"),
    ("the standard folders", r"\bQStandardPaths\b"),
    ("the home, temporary or working folder",
     r"\bQDir::(homePath|home|tempPath|temp|currentPath|current)\b"),
    ("the temporary folder", r"\bQTemporary(File|Dir)\s*(\(\s*\)|\{\s*\}|\w+\s*;)"),
    ("the system's folders",
     r"\b(SHGetKnownFolderPath|SHGetFolderPath\w*|SHGetSpecialFolderPath\w*|GetTempPath\w*"
     r"|GetUserProfileDirectory\w*|getpwuid\w*|getpwnam\w*|getlogin\w*)\b"),
    ("the system's locale", r"\bQLocale::system\b|\bQLocale\s*(\(\s*\)|\{\s*\}|\w+\s*;)"),
    ("the system's time zone", r"\b(systemTimeZone\w*|toLocalTime|LocalTime|tzset)\b"),
    ("the system", r"\b(QSysInfo|QHostInfo|gethostname|GetComputerName\w*|GetUserName\w*)\b|\buname\s*\("),
    ("the command line",
     r"\b(GetCommandLine\w*|applicationDirPath|applicationFilePath)\b|\barguments\s*\(\s*\)"),
    # The clock: the time of day, and how long something took.
    ("the time of day",
     r"\b(currentDateTime\w*|currentDate|currentTime|currentMSecsSinceEpoch|currentSecsSinceEpoch"
     r"|gettimeofday|clock_gettime|timespec_get|_?ftime\w*|localtime\w*|gmtime\w*"
     r"|GetSystemTime\w*|GetLocalTime|NtQuerySystemTime)\b"
     r"|\bstd::time\s*\(|(?<![\w.>])::time\s*\(|(?<![\w.>:])time\s*\(\s*(nullptr|NULL|0|&)"),
    ("a clock", r"\b(system|steady|high_resolution|utc|tai|gps|file)_clock\b|::now\s*\(|(?<![\w.>])clock\s*\(\s*\)"),
    ("elapsed time",
     r"\b(QElapsedTimer|QDeadlineTimer|GetTickCount\w*|QueryPerformanceCounter|QueryUnbiasedInterruptTime"
     r"|timeGetTime|mach_absolute_time)\b"),
]
READS = [(what, re.compile(pattern)) for what, pattern in READS]
# The platform files that find where the user's files go: they read the home
# folder where the environment names none (the rest of the environment is
# handed to them). On Windows the arguments are read whole from the system:
# the C runtime's cannot hold every file name. Nothing else below the shell.
READS_ALLOWED = {
    "base/locations_linux.cpp": {"the home, temporary or working folder"},
    "base/locations_windows.cpp": {"the home, temporary or working folder"},
    "base/console_windows.cpp": {"the command line"},
}
# (A character literal is a few characters long: a digit separator, as in
# 5'000, is none.)
STRING_OR_COMMENT = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n]){1,4}\'|//[^\n]*|/\*.*?\*/', re.S)


def code_lines(text):
    """Each line's code, its comments and string literals blanked (line numbers kept)."""
    def blank(match):
        found = match.group(0)
        if found.startswith(("//", "/*")):
            return re.sub(r"[^\n]", " ", found)
        return found[0] + " " * (len(found) - 2) + found[-1]
    return STRING_OR_COMMENT.sub(blank, text).splitlines()


def reads(code):
    """What a line of code reads of the environment or the clock: (what, the text that reads it)."""
    return [(what, found.group(0)) for what, pattern in READS for found in [pattern.search(code)] if found]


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
                allowed_reads = READS_ALLOWED.get(os.path.relpath(path, src).replace(os.sep, "/"), set())
                for number, code in enumerate(code_lines(text), 1):
                    if name in TOP_LAYERS:
                        break
                    for what, found in reads(code):
                        if what not in allowed_reads:
                            problems.append(f"{where}:{number}: {name}/ reads {what} ({found}): "
                                            f"the start-up settles it and hands it down")
                for number, line in enumerate(text.splitlines(), 1):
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
    """The check catches an include that runs up, however it is spelled, and
    each kind of read of the environment or the clock below the shell."""
    table = {"meter": {"uses": set(), "qt": set()},
             "base": {"uses": set(), "qt": {"Core"}},
             "ui": {"uses": set(), "qt": {"Core", "Gui", "Widgets"}},
             "shell": {"uses": {"ui", "base"}, "qt": {"Core", "Gui", "Widgets"}}}
    wrong = {
        "base": ['#include "shell/notice.h"', "#include <shell/notice.h>", '#include "../shell/notice.h"',
                 '#include "src/shell/notice.h"', '#  include "./../shell/notice.h"', '#include "notice.h"',
                 "#include <QtWidgets/QWidget>", "#include <QWidget>", "#include <qwidget.h>",
                 "#include <QtWidgets>"],
        "meter": ["#include <QString>", '#include "base/result.h"', "#include <QtCore/qstring.h>"],
        "ui": ['#include "base/result.h"'],
    }
    right = {
        "shell": ['#include "base/result.h"', '#include "ui/widgets.h"', "#include <QWidget>",
                  '#include "notice_helper.h"', 'const auto home = qgetenv("HOME");'],
        "base": ["#include <QString>", "#include <QtCore/QString>", "#include <optional>",
                 "// qgetenv is not called here", '#include "base/result.h"',
                 # What the start-up hands down, and what only looks like a read.
                 'const QString home = environment.value(QStringLiteral("HOME"));',
                 'const QString said = QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set");',
                 "/* QDateTime::currentDateTime() is the start-up's,", "   and so is qgetenv(). */",
                 "const QTime at = entry.started.time();", "const QDateTime then = setup.clock();",
                 "const qint64 wait = 5'000; const QByteArray home = qgetenv_name;",
                 'QTemporaryFile probe(folder + QStringLiteral("/.probe.XXXXXX"));'],
        "ui": ["QTimer giveUp; // a timer of the event loop reads no clock", "const QLocale japanese(QLocale::Japanese);"],
        "meter": ["#include <vector>", '#include "meter/grade.h"'],
        # The named platform files read what they are named for, and only that.
        "base/locations_linux.cpp": ["const QString home = QDir::homePath();"],
        "base/console_windows.cpp": ["LPWSTR line = ::GetCommandLineW();"],
    }
    # Each read below the shell, and what the check names it.
    wrong_reads = [
        ("base", 'const auto home = qgetenv("HOME");', "an environment variable"),
        ("base", 'const char* home = std::getenv("HOME");', "an environment variable"),
        ("base", 'const QString path = qEnvironmentVariable("PATH");', "an environment variable"),
        ("base", "DWORD n = GetEnvironmentVariableW(L\"APPDATA\", buffer, size);", "an environment variable"),
        ("base", "const QProcessEnvironment all = QProcessEnvironment::systemEnvironment();",
         "the process's environment"),
        ("base", "QProcessEnvironment inherited(QProcessEnvironment::InheritFromParent);", "the process's environment"),
        ("base", "const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);",
         "the standard folders"),
        ("base", "const QString home = QDir::homePath();", "the home, temporary or working folder"),
        ("base", "const QString temp = QDir::tempPath();", "the home, temporary or working folder"),
        ("base", "const QDir here = QDir::current();", "the home, temporary or working folder"),
        ("base", "QTemporaryDir scratch;", "the temporary folder"),
        ("base", "::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path);", "the system's folders"),
        ("base", "const passwd* user = ::getpwuid(::geteuid());", "the system's folders"),
        ("ui", "const QLocale here = QLocale::system();", "the system's locale"),
        ("ui", "const QString text = QLocale().toString(cost);", "the system's locale"),
        ("ui", "QLocale locale;", "the system's locale"),
        ("ui", "const QTimeZone zone = QTimeZone::systemTimeZone();", "the system's time zone"),
        ("ui", "const QDateTime local = instant.toLocalTime();", "the system's time zone"),
        ("ui", "const QString name = QSysInfo::machineHostName();", "the system"),
        ("ui", "const QStringList given = QCoreApplication::arguments();", "the command line"),
        ("ui", "const QStringList given = qApp->arguments();", "the command line"),
        ("ui", "const QDateTime now = QDateTime::currentDateTime();", "the time of day"),
        ("ui", "const QTime now = QTime::currentTime();", "the time of day"),
        ("ui", "const std::time_t now = std::time(nullptr);", "the time of day"),
        ("ui", "std::time_t now; time(&now);", "the time of day"),
        ("ui", "const std::tm* parts = localtime(&now);", "the time of day"),
        ("ui", "const auto now = std::chrono::system_clock::now();", "a clock"),
        ("ui", "const auto at = Clock::now();", "a clock"),
        ("ui", "const std::clock_t used = clock();", "a clock"),
        ("ui", "QElapsedTimer since;", "elapsed time"),
        ("ui", "#include <QElapsedTimer>", "elapsed time"),
        ("ui", "QDeadlineTimer deadline(3000);", "elapsed time"),
        ("ui", "const ULONGLONG ms = ::GetTickCount64();", "elapsed time"),
        # The exceptions are narrow: those files read nothing else, and
        # another layer's file of the same name reads nothing.
        ("base/locations_linux.cpp", 'const auto home = qgetenv("HOME");', "an environment variable"),
        ("base/console_windows.cpp", "const QString home = QDir::homePath();", "the home, temporary or working folder"),
        ("ui/locations_linux.cpp", "const QString home = QDir::homePath();", "the home, temporary or working folder"),
    ]
    failures = []
    with tempfile.TemporaryDirectory() as top:
        src = os.path.join(top, "src")
        for name in table:
            os.makedirs(os.path.join(src, name))
        for path in ("shell/notice.h", "shell/notice_helper.h", "ui/widgets.h", "base/result.h", "meter/grade.h"):
            open(os.path.join(src, path), "w").close()
        def source(where):
            """A layer's file of its own, or the named file."""
            return os.path.join(src, where if "/" in where else os.path.join(where, "right.cpp"))

        for where, lines in right.items():
            with open(source(where), "w", encoding="utf-8") as out:
                out.write("\n".join(lines) + "\n")
        problems = check(table, src, qt_root)
        if problems:
            failures.append("allowed includes or code were refused: " + "; ".join(problems))
        for where, line, what in wrong_reads:
            path = source(where) if "/" in where else os.path.join(src, where, "wrong.cpp")
            kept = open(path, encoding="utf-8").read() if os.path.exists(path) else None
            with open(path, "w", encoding="utf-8") as out:
                out.write((kept or "") + line + "\n")
            if not any(f" reads {what} " in problem for problem in check(table, src, qt_root)):
                failures.append(f"not caught as reading {what} in {where}: {line}")
            if kept is None:
                os.remove(path)
            else:
                with open(path, "w", encoding="utf-8") as out:
                    out.write(kept)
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
    print("check_layers --self-test: every spelling of an include that runs up is caught, and every read "
          "of the environment or the clock below the shell")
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
