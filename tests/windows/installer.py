#!/usr/bin/env python3
"""The Windows installer as a user meets it, under Wine on an X server of
the test's own: installed silently into a new Wine prefix, then once more
by hand over it (the pages gone through with the keyboard: the office's
files kept, and nothing started from the last page), the four programs run
from the installed folder (with only what the installer put there: no
build folder's DLLs): the console programs' help, version and the report
with its chart, both windowed programs started with a screenshot of each;
and uninstalled silently leaving nothing of the program behind and each
user's own files in place. The zip holds the same files.

    installer.py SETUP.EXE ZIP STAGE SHOTS OFFICE_TABLE VERSION

STAGE is the staged install the two were made from; SHOTS the folder for
the screenshots (and the report's chart); OFFICE_TABLE a cost table the
office puts in %ProgramData%\\miltoa before the first start, which the
user's copy must then be; VERSION the project's version.
"""

import csv
import io
import os
import re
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
PROGRAMS = ("miltoa", "miltoa-mini", "miltoa-report", "miltoa-access-code")
# What only Linux has, which no help text on Windows may send the user to:
# Qt's X11 platform, manual pages, the iconv library, SVG charts (the
# Windows build has no Qt SVG), XDG folders, /etc, sudo and chmod.
LINUX_ADVICE = ("xcb", "man ", "iconv", "svg", "xdg_", "/etc/", "sudo", "chmod")
# The Japanese face of the installer's pages (NSIS's Japanese language),
# which Wine has not: the installer's screenshot is drawn in IPA P Gothic.
FONT_REPLACEMENTS = r"HKCU\Software\Wine\Fonts\Replacements"
INSTALLER_FACE = "ＭＳ Ｐゴシック"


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

    def capture(self, *arguments, timeout=120):
        """Runs a program with its standard output and error to pipes:
        (exit status, output, error), the two as UTF-8 text."""
        done = subprocess.run([WINE, *arguments], env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        try:
            return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")
        except UnicodeDecodeError as error:
            raise Failure(f"{arguments[0]} {' '.join(arguments[1:])} printed what is not UTF-8: {error}")

    def start(self, *arguments):
        return subprocess.Popen([WINE, *arguments], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=self.log, stderr=self.log)

    def settle(self, timeout=300):
        """Waits until every Windows process of the prefix has ended."""
        subprocess.run([WINESERVER, "-w"], env=self.env, timeout=timeout)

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


def press(display, window, key):
    subprocess.run(["xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", key],
                   env={**os.environ, "DISPLAY": display}, check=True, timeout=60)


def reinstall_by_hand(wine, display, setup, installed, shot):
    """Installs once more over the installed program as a person does, with
    the keyboard: Enter on the welcome page (次へ), Enter on the folder page
    (インストール), and on the last page, once the files are in, its picture
    and Enter (完了). Returns the installer's exit status."""
    uninstaller = os.path.join(installed, "uninstall.exe")
    before = os.stat(uninstaller).st_mtime_ns
    wine.run("reg", "add", FONT_REPLACEMENTS, "/v", INSTALLER_FACE, "/d", "IPAPGothic", "/f")
    process = wine.start(setup)
    try:
        window = wait_for(lambda: window_of(display, re.escape(os.path.basename(setup))),
                          "the installer's window", timeout=120)
        time.sleep(2)  # drawn
        for _ in ("次へ", "インストール"):
            press(display, window, "Return")
            time.sleep(2)
        wait_for(lambda: os.stat(uninstaller).st_mtime_ns != before, "the installer to put the files in again",
                 timeout=300)
        time.sleep(3)  # on to the last page
        colours = shoot(display, window, shot)
        check(colours > 8, f"the installer's last page looks empty ({colours} colours): {shot}")
        press(display, window, "Return")
        process.wait(timeout=120)
        return process.returncode
    finally:
        if process.poll() is None:
            process.kill()
        wine.run("reg", "delete", FONT_REPLACEMENTS, "/v", INSTALLER_FACE, "/f")


def check_help_and_version(wine, version):
    """Each installed program's --help: Japanese, and nothing that only
    Linux has; its --version: the project's version."""
    for program in PROGRAMS:
        exe = f"{PROGRAM_FOLDER}\\{program}.exe"
        status, out, err = wine.capture(exe, "--help")
        check(status == 0, f"{program} --help ended with {status}: {err}")
        check("使い方" in out, f"{program} --help printed no Japanese usage: {out[:300]!r}")
        advice = [word for word in LINUX_ADVICE if word in out.lower()]
        check(not advice, f"{program} --help offers what only Linux has ({', '.join(advice)}):\n{out}")
        check(not err, f"{program} --help wrote to standard error: {err!r}")
        status, out, err = wine.capture(exe, "--version")
        check(status == 0 and out.replace("\r\n", "\n") == f"{program} {version}\n",
              f"{program} --version ended with {status} and printed {out!r}, not {program} {version}")


# A small record of the second version: three meetings, two in January
# (one past its target of an hour) and one in February without a target.
# Per grade, from 9 down: its title and cost a minute, the largest count
# and the person-minutes charged.
TITLES = ["役員", "本部長", "部長", "次長", "課長", "係長", "主任", "一般社員", "新入社員"]
COSTS = [200, 150, 120, 105, 90, 75, 65, 55, 45]
MEETINGS = [
    ("3f6c1e2a-8b41-4d0e-9c57-1a2b3c4d5e01", "full", "2026-01-05 10:00:00", "2026-01-05 11:00:00", 3600, 12600,
     "60", "いいえ", {4: (2, 120)}),
    ("3f6c1e2a-8b41-4d0e-9c57-1a2b3c4d5e02", "mini", "2026-01-20 14:00:00", "2026-01-20 15:30:00", 5400, 29700,
     "60", "はい", {2: (1, 90), 4: (1, 90)}),
    ("3f6c1e2a-8b41-4d0e-9c57-1a2b3c4d5e03", "full", "2026-02-03 09:00:00", "2026-02-03 09:30:00", 1800, 2700,
     "", "", {4: (1, 30)}),
]
# What the report's table says of it, line by line (worked out by hand).
TABLE_LINES = [r"2026-01 +2 +42,300円 +21,150円 +2時間30分 +1時間15分 +1",
               r"2026-02 +1 +2,700円 +2,700円 +0時間30分 +0時間30分 +0",
               r"合計 +3 +45,000円 +15,000円 +3時間00分 +1時間00分 +1"]


def write_record(path):
    header = ["会議ID", "エディション", "開始日時", "終了日時", "UTCオフセット", "経過秒数", "経過時間", "費用（円）",
              "予定コスト（円）", "目標時間（分）", "目標超過", "上限で停止", "中断"]
    for grade in range(9, 0, -1):
        header += [f"等級{grade} 役職名", f"等級{grade} 1分当たりの人件費（円）", f"等級{grade} 最大人数",
                   f"等級{grade} 延べ人分"]
    text = io.StringIO(newline="")
    text.write("\ufeff")
    writer = csv.writer(text, lineterminator="\r\n")
    writer.writerow(header)
    for meeting_id, edition, start, end, seconds, cost, target, past, people in MEETINGS:
        hours, rest = divmod(seconds, 3600)
        row = [meeting_id, edition, start, end, "UTC+09:00", str(seconds), f"{hours}:{rest // 60:02d}:{rest % 60:02d}",
               str(cost), "", target, past, "いいえ", "いいえ"]
        for grade in range(9):
            largest, minutes = people.get(grade, (0, 0))
            row += [TITLES[grade], str(COSTS[grade]), str(largest), str(minutes)]
        writer.writerow(row)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as record:
        record.write(text.getvalue().encode("utf-8"))


def check_table(what, out):
    lines = [line.rstrip("\r") for line in out.split("\n")]
    for pattern in TABLE_LINES:
        check(any(re.fullmatch(pattern, line) for line in lines), f"{what}: no line like {pattern!r} in\n{out}")


def check_own_message(what, err, chart):
    """Standard error holds the report's own Japanese words about the
    chart, not an error of Qt's in English."""
    lines = [line.rstrip("\r") for line in err.split("\n") if line.strip()]
    check(lines, f"{what}: nothing on standard error")
    for line in lines:
        check(line.startswith("miltoa-report: ") and any(ord(c) > 0x3000 for c in line),
              f"{what}: a line on standard error not of the report's own: {line!r}")
    name = chart.rsplit("\\", 1)[-1]
    check(name in err, f"{what}: standard error does not name the chart {name}: {err!r}")


def check_chart_picture(wine, chart, kept=None):
    path = wine.unix(chart)
    check(os.path.isfile(path), f"miltoa-report wrote no {chart}")
    shown = subprocess.run(["identify", "-format", "%m %w %h %k", path], capture_output=True, text=True)
    check(shown.returncode == 0, f"{chart} is not a picture: {shown.stderr}")
    kind, width, height, colours = shown.stdout.split()
    # Bars, axes, gridlines and anti-aliased text: many colours; a blank or
    # failed drawing has one or two.
    check(kind == "PNG" and int(width) >= 400 and int(height) >= 300 and int(colours) > 16,
          f"{chart}: a {kind} of {width}x{height} with {colours} colours")
    if kept:
        shutil.copyfile(path, kept)


def check_report(wine, display, shots):
    """miltoa-report from the installed folder: its table and a PNG chart of
    a record in a folder named in Japanese, and an SVG chart refused in its
    own words; then both once more from a batch file with the output in
    files, as an office runs it unattended.

    Under Wine a program whose standard handles are pipes or files has no
    console window (GetConsoleWindow() is NULL), as one that Windows starts
    without a console: Qt then shows its own errors in a message box, which
    would wait for a click that never comes. So every run here must end by
    itself within a time limit."""
    report = PROGRAM_FOLDER + "\\miltoa-report.exe"
    folder = r"C:\ミルトアの試験"
    record = folder + r"\記録.csv"
    write_record(wine.unix(record))

    def ended(run, what):
        try:
            return run()
        except subprocess.TimeoutExpired:
            screen = os.path.join(shots, "windows-report-blocked.png")
            subprocess.run(["import", "-window", "root", screen], env={**os.environ, "DISPLAY": display}, timeout=60)
            raise Failure(f"{what} did not end by itself (a message box waiting? see {screen})")

    png = folder + r"\費用.png"
    status, out, err = ended(lambda: wine.capture(report, "--file", record, "--chart", png, timeout=90),
                             "miltoa-report --chart .png")
    check(status == 0, f"miltoa-report --chart .png ended with {status}: {err}")
    check(not err, f"miltoa-report --chart .png wrote to standard error: {err!r}")
    check_table("miltoa-report --chart .png", out)
    check_chart_picture(wine, png, os.path.join(shots, "windows-report-chart.png"))
    say("miltoa-report printed its table and drew a PNG chart, from the installed folder")

    svg = folder + r"\費用.svg"
    status, out, err = ended(lambda: wine.capture(report, "--file", record, "--chart", svg, timeout=90),
                             "miltoa-report --chart .svg")
    check(status == 1, f"miltoa-report --chart .svg ended with {status}, not 1: {err!r}")
    check_own_message("miltoa-report --chart .svg", err, svg)
    check(not os.path.exists(wine.unix(svg)), "miltoa-report wrote an SVG chart")
    say("miltoa-report refused an SVG chart in Japanese words of its own")

    # The batch file (ASCII, as cmd reads it in the console's code page)
    # runs the report with its output in files and ends with its status.
    unattended = r"C:\miltoa-test"
    write_record(wine.unix(unattended + r"\meetings.csv"))
    with open(wine.unix(unattended + r"\report.cmd"), "w", newline="\r\n", encoding="ascii") as batch:
        batch.write(f'@"{report}" --file {unattended}\\meetings.csv --chart {unattended}\\%1 '
                    f'> {unattended}\\%1.out 2> {unattended}\\%1.err\n'
                    "@exit /b %ERRORLEVEL%\n")
    for chart, expected in (("chart.png", 0), ("chart.svg", 1)):
        what = f"report.cmd running miltoa-report --chart {chart}"
        done = ended(lambda: wine.run("cmd", "/c", unattended + r"\report.cmd", chart, timeout=90), what)
        with open(wine.unix(f"{unattended}\\{chart}.out"), "rb") as out, \
                open(wine.unix(f"{unattended}\\{chart}.err"), "rb") as err:
            out, err = out.read().decode("utf-8"), err.read().decode("utf-8")
        check(done.returncode == expected, f"{what} ended with {done.returncode}, not {expected}: {err!r}")
        if expected == 0:
            check_table(what, out)
            check(not err, f"{what} wrote to standard error: {err!r}")
            check_chart_picture(wine, f"{unattended}\\{chart}")
        else:
            check_own_message(what, err, chart)
            check(not os.path.exists(wine.unix(f"{unattended}\\{chart}")), f"{what} wrote an SVG chart")
    say("miltoa-report ran from a batch file with no console window, ended by itself, its output in files")


def main():
    setup, zip_path, stage, shots, office_table, version = sys.argv[1:7]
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

        # The office's own table, which a user's first start copies, and
        # which installing again keeps.
        shutil.copyfile(office_table, os.path.join(office, "dmr.txt"))
        status = reinstall_by_hand(wine, display, setup, installed, os.path.join(shots, "windows-setup-finish.png"))
        check(status == 0, f"the installer ended with {status} after 完了")
        check(files_under(installed) == expected | {"uninstall.exe"}, "installing again left other files")
        with open(os.path.join(office, "dmr.txt"), "rb") as got, open(office_table, "rb") as table:
            check(got.read() == table.read(), "installing again replaced the office's own table")
        # Its last page starts nothing: a program started there would run
        # as the installer does, elevated (miltoa.nsi).
        time.sleep(5)
        started = [exe for exe in PROGRAMS if window_of(display, re.escape(exe + ".exe"))]
        check(not started, f"the installer's last page started {started}")
        try:
            wine.settle(timeout=60)
        except subprocess.TimeoutExpired:
            raise Failure("a program is still running after the installer ended") from None
        say("installed again by hand over it: the office's table kept, nothing started from the last page")

        check_help_and_version(wine, version)
        say("the four programs' --help and --version, from the installed folder: Japanese, nothing Linux's")
        check_report(wine, display, shots)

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

        # The office's settings beside its table and code, and the user's
        # own: the uninstaller removes the office's and keeps the user's.
        settings = "[General]\r\nrecord=false\r\n"
        user_folder = os.path.dirname(copies[0])
        for folder in (office, user_folder):
            with open(os.path.join(folder, "miltoa.conf"), "w", newline="") as conf:
                conf.write(settings)
        user_files = files_under(user_folder)
        done = wine.run(PROGRAM_FOLDER + "\\uninstall.exe", "/S", timeout=600)
        wine.settle()  # the uninstaller runs on from a copy of itself
        check(done.returncode == 0, f"the silent uninstall ended with {done.returncode}")
        left = [path for path in (installed, office, menu) if os.path.exists(path)]
        check(not left, f"left behind: {left}")
        check(wine.registry_value(UNINSTALL_KEY, "DisplayName") is None, "the uninstall entry is still there")
        check(files_under(user_folder) == user_files,
              f"the uninstaller touched the user's own files: {sorted(files_under(user_folder) ^ user_files)}")
        say("the silent uninstall left nothing of the program, the office's miltoa.conf included; "
            "the user's own files stay")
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
