#!/usr/bin/env python3
"""The Windows programs show what the Linux programs show, byte for byte:
every golden scenario through the Windows scenario runner under Wine
(tools/windows/miltoa-scenario-wine) and through the Linux runner, each in
a home of its own with the scenario's cost table, ended with a full dump,
layout and focus; the two outputs and exit statuses must be the same.

    same_as_linux.py LINUX_RUNNER WINE_RUNNER SCENARIO_DIR

Exits 77 (skipped) when the Linux runner has not been built.
"""

import os
import subprocess
import sys
import tempfile

FIXTURE_DIRS = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios", "fixtures"),
                os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "fixtures")]


def scenario_input(path):
    """The scenario's commands with a full look at the end; a closing
    command is left out, so that there is a window to look at."""
    edition, table, lines = "full", None, []
    with open(path, encoding="utf-8") as scenario:
        for line in scenario.read().split("\n"):
            if line.startswith("#@ edition "):
                edition = line[11:].strip()
            elif line.startswith("#@ costtable "):
                table = line[13:].strip()
            elif not line.startswith("close"):
                lines.append(line)
    return edition, table, ("\n".join(lines) + "\ndump\nlayout\nfocus\n").encode("utf-8")


def run(runner, edition, table, commands):
    with tempfile.TemporaryDirectory(prefix="miltoa-same-") as home:
        env = {key: value for key, value in os.environ.items() if not key.startswith(("XDG_", "QT_"))}
        env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"),
                    "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "XDG_CONFIG_DIRS": os.path.join(home, "etc-xdg"),
                    "MILTOA_SCENARIO_CLOCK": "2026-01-05T10:00:00", "LANG": "C.UTF-8"})
        if table:
            source = next(os.path.join(d, table) for d in FIXTURE_DIRS if os.path.exists(os.path.join(d, table)))
            os.makedirs(os.path.join(home, "data", "miltoa"))
            with open(source, "rb") as given, open(os.path.join(home, "data", "miltoa", "dmr.txt"), "wb") as put:
                put.write(given.read())
        done = subprocess.run([runner, edition], input=commands, env=env, cwd=home,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=300)
        return done.returncode, done.stdout


def main():
    linux, wine, folder = sys.argv[1:4]
    if not os.access(linux, os.X_OK):
        print(f"same_as_linux: skipped: no Linux runner at {linux} (build the Linux tree first)")
        return 77
    scenarios = sorted(name for name in os.listdir(folder) if name.endswith(".scn"))
    differ = []
    for name in scenarios:
        edition, table, commands = scenario_input(os.path.join(folder, name))
        on_linux = run(linux, edition, table, commands)
        on_windows = run(wine, edition, table, commands)
        if on_linux != on_windows:
            differ.append(name)
            first = [(a, b) for a, b in zip(on_linux[1].split(b"\n"), on_windows[1].split(b"\n")) if a != b][:1]
            print(f"  {name}: Linux exit {on_linux[0]}, Windows exit {on_windows[0]}; first difference: {first}")
        else:
            print(f"  ok  {name} ({len(on_linux[1])} bytes)", flush=True)
    if differ:
        print(f"same_as_linux: FAILED: {len(differ)} of {len(scenarios)} scenarios differ: {' '.join(differ)}")
        return 1
    print(f"same_as_linux: the {len(scenarios)} scenarios print the same on Windows and Linux")
    return 0


if __name__ == "__main__":
    sys.exit(main())
