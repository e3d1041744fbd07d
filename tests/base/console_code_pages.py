#!/usr/bin/env python3
"""The console programs put the console's code page back as they found it,
whichever way they end: each case runs one of them through
console_code_page.exe, in a console of its own (a pseudo-terminal made by
script(1), which gives Wine's console its code pages) set to 932 first, as
a Japanese Windows console is. (Ctrl-C, which the programs also meet,
Wine's console does not hand to a program: a real Windows console shows it.)

    console_code_pages.py WINE_RUN CHECKER REPORT ACCESS_CODE
"""

import os
import re
import shlex
import subprocess
import sys
import tempfile


def main():
    wine_run, checker, report, access_code = sys.argv[1:5]
    folder = tempfile.mkdtemp(prefix="miltoa-console-")
    record = os.path.join(folder, "meetings.csv")
    with open(record, "wb") as out:
        out.write(b"not a record\r\n")
    cases = [
        # what, the program and its arguments, the exit status it must end with
        ("the help", [report, "--help"], 0),
        ("the version", [access_code, "--version"], 0),
        ("a mistaken option", [report, "--bogus"], 2),
        ("a record that cannot be read", [report, "--file", "Z:" + os.path.join(folder, "none.csv")], 1),
        ("lines skipped", [report, "--file", "Z:" + record], 0),
        ("an unknown option of the access-code tool", [access_code, "--bogus"], 2),
    ]
    failures = []
    for what, command, expected in cases:
        line = " ".join(shlex.quote(part) for part in [wine_run, checker, "932", *command])
        done = subprocess.run(["script", "-qec", line, "/dev/null"], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=240)
        # The console draws each character with escape sequences around it.
        said = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", done.stdout.decode("utf-8", "replace"))
        found = re.search(r"exit\s*(\d+),\s*code\s*page\s*(\d+)", said)
        if not found:
            failures.append(f"{what}: no answer from the checker ({done.returncode}): {said[-400:]!r}")
            continue
        status, page = int(found.group(1)), int(found.group(2))
        if status != expected:
            failures.append(f"{what}: ended with {status:#x}, not {expected:#x}")
        if page != 932:
            failures.append(f"{what}: the console was left in code page {page}")
        print(f"{what}: exit {status:#x}, code page {page}")
    for failure in failures:
        print("FAILED: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
