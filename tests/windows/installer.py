#!/usr/bin/env python3
"""The Windows installer as a user meets it, under Wine on an X server of
the test's own: installed silently into a new Wine prefix, both programs
started from the installed folder (with only what the installer put
there: no build folder's DLLs), a screenshot of each, and uninstalled
silently leaving nothing of the program behind. The zip holds the same
files.

    installer.py SETUP.EXE ZIP STAGE SHOTS OFFICE_TABLE

STAGE is the staged install the two were made from; SHOTS the folder for
the screenshots; OFFICE_TABLE a cost table the office puts in
%ProgramData%\\miltoa before the first start, which the user's copy must
then be.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check import Failure, check, say, wait_for  # noqa: E402  (tests/support/check.py)

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
PROGRAM_FOLDER = r"C:\Program Files\Miltoa"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Miltoa"


def start_xvfb(work, env):
    read_end, write_end = os.pipe()
    log = open(os.path.join(work, "Xvfb.log"), "wb")
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    check(number, "Xvfb did not start")
    return server, ":" + number


class Wine:
    def __init__(self, work, display):
        self.prefix = os.path.join(work, "wine")
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("WINE", "QT_", "XDG_"))}
        self.env.update({"WINEPREFIX": self.prefix, "WINEDEBUG": "-all", "DISPLAY": display,
                         "WINEDLLOVERRIDES": "mscoree,mshtml=", "HOME": os.path.join(work, "home"),
                         "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        os.makedirs(self.env["HOME"], exist_ok=True)
        self.log = open(os.path.join(work, "wine.log"), "ab")

    def run(self, *arguments, timeout=300):
        return subprocess.run([WINE, *arguments], env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=self.log, timeout=timeout)

    def start(self, *arguments):
        return subprocess.Popen([WINE, *arguments], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=self.log, stderr=self.log)

    def settle(self):
        """Waits until every Windows process of the prefix has ended."""
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=300)

    def stop(self):
        subprocess.run([WINESERVER, "-k"], env=self.env, timeout=60)

    def unix(self, windows_path):
        drive, rest = windows_path.split(":", 1)
        check(drive.upper() == "C", windows_path)
        return os.path.join(self.prefix, "drive_c", *[part for part in rest.split("\\") if part])

    def registry_value(self, key, name):
        done = self.run("reg", "query", key, "/v", name)
        return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else None


def files_under(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return found


def window_of(display, class_name):
    done = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", class_name],
                          env={**os.environ, "DISPLAY": display}, capture_output=True, text=True)
    ids = done.stdout.split()
    return ids[0] if ids else None


def shoot(display, window, path):
    subprocess.run(["import", "-window", window, path], env={**os.environ, "DISPLAY": display},
                   check=True, timeout=60)
    colours = subprocess.run(["identify", "-format", "%k", path], capture_output=True, text=True, check=True)
    return int(colours.stdout.strip() or 0)


def run_program(wine, display, exe, class_name, shot):
    """Starts an installed program, waits for its window, takes its picture
    and closes it as the close box does (WM_CLOSE)."""
    process = wine.start(PROGRAM_FOLDER + "\\" + exe)
    try:
        window = wait_for(lambda: window_of(display, class_name), f"the window of {exe}", timeout=120)
        time.sleep(2)  # drawn
        colours = shoot(display, window, shot)
        # A window of one or two colours is an empty or unpainted one.
        check(colours > 8, f"{exe}'s window looks empty ({colours} colours): {shot}")
        check(process.poll() is None, f"{exe} ended by itself")
        wine.run("taskkill", "/im", exe)
        process.wait(timeout=60)
        return process.returncode
    finally:
        if process.poll() is None:
            process.kill()


def main():
    setup, zip_path, stage, shots, office_table = sys.argv[1:6]
    for tool in ("Xvfb", "openbox", "xdotool", "import", "identify"):
        check(shutil.which(tool), f"{tool} is not installed")
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="miltoa-installer-")
    xvfb = openbox = None
    wine = None
    try:
        xvfb, display = start_xvfb(work, dict(os.environ))
        openbox = subprocess.Popen(["openbox"], env={**os.environ, "DISPLAY": display},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wine = Wine(work, display)

        # The zip: the same files as the installer installs.
        with zipfile.ZipFile(zip_path) as archive:
            names = {name.split("/", 1)[1] for name in archive.namelist() if not name.endswith("/")}
        check(names == files_under(stage), f"the zip holds {sorted(names ^ files_under(stage))} unlike the install")
        say(f"the zip holds the {len(names)} installed files")

        done = wine.run("wineboot", "--init", timeout=600)
        check(done.returncode == 0, "wineboot failed")
        wine.settle()

        done = wine.run(setup, "/S", timeout=600)
        wine.settle()
        check(done.returncode == 0, f"the silent install ended with {done.returncode}")
        installed = wine.unix(PROGRAM_FOLDER)
        expected = {name for name in files_under(stage) if not name.startswith("office/")}
        check(files_under(installed) == expected | {"uninstall.exe"},
              f"installed: {sorted(files_under(installed) ^ (expected | {'uninstall.exe'}))} differ")
        say("the silent install put the programs and their DLLs in " + PROGRAM_FOLDER)

        office = wine.unix(r"C:\ProgramData\miltoa")
        for name in ("dmr.txt", "access-code"):
            with open(os.path.join(office, name), "rb") as got, open(os.path.join(stage, "office", name), "rb") as shipped:
                check(got.read() == shipped.read(), f"%ProgramData%\\miltoa\\{name} is not the shipped one")
        menu = wine.unix(r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\ミルトア")
        check(sorted(os.listdir(menu)) == ["ミルトア ミニ.lnk", "ミルトア.lnk"], f"Start menu: {os.listdir(menu)}")
        shown = wine.registry_value(UNINSTALL_KEY, "QuietUninstallString")
        check(shown and "uninstall.exe" in shown and "/S" in shown, f"the uninstall entry: {shown!r}")
        say("the office defaults, the Start-menu entries and the uninstall entry are there")

        # The office's own table, which a user's first start copies.
        shutil.copyfile(office_table, os.path.join(office, "dmr.txt"))
        status = run_program(wine, display, "miltoa.exe", "miltoa.exe", os.path.join(shots, "windows-full.png"))
        check(status == 0, f"miltoa.exe ended with {status} on WM_CLOSE")
        users = os.path.join(wine.prefix, "drive_c", "users")
        copies = [os.path.join(users, user, "AppData", "Roaming", "miltoa", "dmr.txt") for user in os.listdir(users)]
        copies = [path for path in copies if os.path.exists(path)]
        check(len(copies) == 1, f"the user's cost table: {copies}")
        with open(copies[0], "rb") as copy, open(office_table, "rb") as table:
            check(copy.read() == table.read(), "the user's first start did not copy the office's table")
        say("miltoa.exe started from the installed folder, copied the office's table, closed on WM_CLOSE")
        status = run_program(wine, display, "miltoa-mini.exe", "miltoa-mini.exe", os.path.join(shots, "windows-mini.png"))
        check(status == 0, f"miltoa-mini.exe ended with {status} on WM_CLOSE")
        say("miltoa-mini.exe started from the installed folder and closed on WM_CLOSE")
        wine.settle()

        done = wine.run(PROGRAM_FOLDER + "\\uninstall.exe", "/S", timeout=600)
        wine.settle()  # the uninstaller runs on from a copy of itself
        check(done.returncode == 0, f"the silent uninstall ended with {done.returncode}")
        left = [path for path in (installed, office, menu) if os.path.exists(path)]
        check(not left, f"left behind: {left}")
        check(wine.registry_value(UNINSTALL_KEY, "DisplayName") is None, "the uninstall entry is still there")
        check(os.path.exists(copies[0]), "the uninstaller removed the user's own cost table")
        say("the silent uninstall left nothing of the program; the user's own files stay")
        print(f"installer: passed; screenshots in {shots}")
        return 0
    except (Failure, subprocess.TimeoutExpired) as error:
        print(f"installer: FAILED: {error}", file=sys.stderr)
        log = os.path.join(work, "wine.log")
        if os.path.exists(log):
            sys.stderr.write(open(log, errors="replace").read()[-4000:])
        return 1
    finally:
        if wine:
            wine.stop()
        for process in (openbox, xvfb):
            if process and process.poll() is None:
                process.terminate()
                process.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
