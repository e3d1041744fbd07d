#!/usr/bin/python3
"""Meetings recorded by both editions, through the scenario runner.

    record_scenarios.py RUNNER

Each case runs a scenario with a fixed wall clock (MILTOA_SCENARIO_CLOCK)
in a home folder of its own and compares the record file byte for byte:
a meeting ends at Reset and at the close box; a Reset before a charged
minute leaves nothing; the record can be turned off for a user or for the
office; a record line cut short earlier is followed by a line of its own;
a FIFO at the record's path holds nothing up; a record left owned by root
loses no meeting. Then two runners append
meetings in a loop at once, and the file is read with Python's csv module
as a spreadsheet would: one byte order mark, one header, CR LF line ends,
49 fields in every line, an id of its own for every meeting. A record the
first version began goes on under a header of the second.
"""

import csv
import io
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check as support  # noqa: E402  (tests/support/check.py)

RUNNER = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = support.MEETING_TABLE
CLOCK = "2026-01-05T10:00:00+09:00"

BOM = "\ufeff"
HEADER = ("会議ID,エディション,開始日時,終了日時,UTCオフセット,経過秒数,経過時間,費用（円）,予定コスト（円）,"
          "目標時間（分）,目標超過,上限で停止,中断,"
          + ",".join(f"等級{n} 役職名,等級{n} 1分当たりの人件費（円）,等級{n} 最大人数,等級{n} 延べ人分"
                     for n in range(9, 0, -1)))
OLD_HEADER = ("エディション,開始日時,終了日時,経過秒数,経過時間,費用（円）,目標時間（分）,目標超過,"
              + ",".join(f"Grade {n} 役職名,Grade {n} 最大人数,Grade {n} 延べ人分" for n in range(9, 0, -1)))
TITLES = ["役員", "本部長", "部長", "次長", "課長", "係長", "主任", "一般社員", "新入社員"]
COSTS = ["200", "150", "120", "105", "90", "75", "65", "55", "45"]
# A meeting id is random: compared as this.
ID = "<id>"
ID_PATTERN = re.compile(rb"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12},", re.M)


def line(edition, start, end, seconds, shown, cost, planned, target, past, grades):
    """A record line; grades maps a grade to (largest count, attendee-minutes)."""
    fields = [ID, edition, start, end, "UTC+09:00", str(seconds), shown, str(cost), planned, target, past,
              "いいえ", "いいえ"]
    for n in range(9, 0, -1):
        largest, minutes = grades.get(n, ("0", "0"))
        fields += [TITLES[9 - n], COSTS[9 - n], largest, minutes]
    return ",".join(fields) + "\r\n"


def without_ids(data):
    return ID_PATTERN.sub(ID.encode() + b",", data)


CASES = {
    "a meeting ends at Reset": (
        "full",
        "click Form1.g9com\nclick Form1.g2com\ntype Form1.g5text .5\nclick Form1.mokuupcom\n"
        "click Form1.Command3\ntick 125\nclick Form1.Command1\ntick 5\n",
        BOM + HEADER + "\r\n" + line("full", "2026-01-05 10:00:00", "2026-01-05 10:02:05", 125,
                                     "0:02:05", 600, "4500", "15", "いいえ",
                                     {9: ("1", "2"), 5: ("0.5", "1"), 2: ("1", "2")})),
    "a meeting ends at the close box, past its target": (
        "full",
        "tick 30\nclick Form1.g1com\nclick Form1.mokuupcom\nclick Form1.Command3\ntick 960\n"
        "click Form1.g1com\ntick 60\nclose Form1\n",
        BOM + HEADER + "\r\n" + line("full", "2026-01-05 10:00:30", "2026-01-05 10:17:30", 1020,
                                     "0:17:00", 810, "675", "15", "はい", {1: ("2", "18")})),
    "the mini edition's meeting ends at its pause, with no target": (
        "mini",
        "click Form12.g3com\nclick Form12.g3com\nclick Form12.Command3\ntick 61\nclick Form12.Command3\n"
        "tick 600\nclick Form12.Command1\n",
        BOM + HEADER + "\r\n" + line("mini", "2026-01-05 10:00:00", "2026-01-05 10:01:01", 61,
                                     "0:01:01", 130, "", "", "", {3: ("2", "2")})),
    "a Reset before a charged minute leaves nothing": (
        "full",
        "click Form1.g9com\nclick Form1.Command3\ntick 59\nclick Form1.Command1\nclose Form1\n",
        None),
}


def environment(home):
    return support.isolated_environment(home, QT_QPA_PLATFORM="offscreen", MILTOA_SCENARIO_CLOCK=CLOCK)


def new_home():
    home = tempfile.mkdtemp()
    os.makedirs(os.path.join(home, "data", "miltoa"))
    shutil.copy(TABLE, os.path.join(home, "data", "miltoa", "dmr.txt"))
    return home


def run(home, edition, scenario, timeout=60):
    return subprocess.run([RUNNER, edition], input=scenario.encode(), capture_output=True, env=environment(home),
                          timeout=timeout)


def record(home):
    path = os.path.join(home, "data", "miltoa", "meetings.csv")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as file:
        return file.read()


failures = []


def check(condition, message):
    print(("  ok  " if condition else "  FAILED  ") + message, flush=True)
    if not condition:
        failures.append(message)


def spreadsheet_check(name, data):
    """What a spreadsheet sees: one BOM, CR LF ends, 35 fields a line."""
    check(data.startswith(b"\xef\xbb\xbf") and data.count(b"\xef\xbb\xbf") == 1, f"{name}: one byte order mark")
    check(data.count(b"\n") == data.count(b"\r\n") and data.endswith(b"\r\n"), f"{name}: CR LF line ends")
    rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
    check(rows[0] == HEADER.split(","), f"{name}: the header first")
    check(all(len(row) == 49 for row in rows), f"{name}: 49 fields in every line")
    check(sum(1 for row in rows if row[0] == "会議ID") == 1, f"{name}: one header")
    ids = [row[0] for row in rows[1:]]
    check(len(set(ids)) == len(ids), f"{name}: every meeting has an id of its own")
    return rows


def cases():
    for name, (edition, scenario, expected) in CASES.items():
        home = new_home()
        done = run(home, edition, scenario)
        check(done.returncode == 0, f"{name}: the runner ends with 0")
        data = record(home)
        if expected is None:
            check(data is None, f"{name}: no record")
        else:
            got = without_ids(data)
            check(got == expected.encode(), f"{name}: the record, byte for byte but for the meeting's random id"
                  + ("" if got == expected.encode() else f"\n      {got!r}\n      {expected.encode()!r}"))
            spreadsheet_check(name, data)
        shutil.rmtree(home)


def turned_off():
    meeting = "click Form1.g9com\nclick Form1.Command3\ntick 60\nclick Form1.Command1\n"
    for name, user, office, recorded in [
            ("record=false for the user", "record=false\n", None, False),
            ("record=false for the office", None, "[General]\nrecord=false\n", False),
            ("the user's record=true over the office's false", "[General]\nrecord=true\n", "record=false\n", True),
            ("another section's record=false", "[other]\nrecord=false\n", None, True)]:
        home = new_home()
        for folder, text in ((os.path.join(home, "config"), user), (os.path.join(home, "etc-xdg"), office)):
            if text is not None:
                os.makedirs(os.path.join(folder, "miltoa"))
                with open(os.path.join(folder, "miltoa", "miltoa.conf"), "w") as conf:
                    conf.write(text)
        run(home, "full", meeting)
        check((record(home) is not None) == recorded, f"{name}: {'recorded' if recorded else 'nothing recorded'}")
        shutil.rmtree(home)


def cut_short_and_fifo():
    meeting = "click Form1.g9com\nclick Form1.Command3\ntick 60\nclick Form1.Command1\n"
    home = new_home()
    path = os.path.join(home, "data", "miltoa", "meetings.csv")
    earlier = (BOM + HEADER + "\r\n").encode() + b"0f8c1a52-5d0e-4b8e-9a57-3c2d7e1f9a10,full,2026-01-04 09"
    with open(path, "wb") as file:
        file.write(earlier)
    run(home, "full", meeting)
    data = record(home)
    check(without_ids(data).startswith(without_ids(earlier) + b"\r\n<id>,full,2026-01-05 10:00:00,"),
          f"after a line cut short the next record starts on a line of its own: {data[len(earlier) - 20:][:80]!r}")
    shutil.rmtree(home)

    # A record the first version began: its lines stay; the second
    # version's go on under a header of their own, given once.
    home = new_home()
    path = os.path.join(home, "data", "miltoa", "meetings.csv")
    old = (BOM + OLD_HEADER + "\r\n").encode() + ("full,2026-01-04T09:00:00+09:00,2026-01-04T10:00:00+09:00,3600,"
                                                 "01時間00分00秒,12000,,," + ",".join(["x,1,60"] * 9) + "\r\n").encode()
    with open(path, "wb") as file:
        file.write(old)
    # (61 seconds: the first tick after a Reset while running applies it.)
    twice = "click Form1.g9com\nclick Form1.Command3\ntick 61\nclick Form1.Command1\n" * 2
    run(home, "full", twice)
    data = record(home)
    lines = without_ids(data[len(old):]).split(b"\r\n")
    check(data.startswith(old) and lines[0] == HEADER.encode() and lines[1].startswith(b"<id>,full,")
          and lines[2].startswith(b"<id>,full,") and lines[3] == b"",
          f"a first version's record goes on under the second's header, once: {lines!r}")
    shutil.rmtree(home)

    home = new_home()
    path = os.path.join(home, "data", "miltoa", "meetings.csv")
    os.mkfifo(path)
    os.makedirs(os.path.join(home, "config", "miltoa"))
    os.mkfifo(os.path.join(home, "config", "miltoa", "miltoa.conf"))
    done = run(home, "full", meeting + "dump Form1\n", timeout=60)
    check(done.returncode == 0 and b"Form1 exists=1" in done.stdout,
          "a FIFO at the record's and at the settings' path holds nothing up; the meter goes on")
    check(stat.S_ISFIFO(os.lstat(path).st_mode), "and the FIFO stays a FIFO")
    shutil.rmtree(home)


def left_by_sudo():
    """A record left owned by root (a `sudo miltoa` made it): the user's
    meeting cannot be appended at Reset, so it stays beside the record, and
    the next start after the user takes the record back records it, once."""
    if os.geteuid() != 0:
        print("  (skipped: a record of root's needs root to make)")
        return
    home = new_home()
    os.chmod(home, 0o755)
    path = os.path.join(home, "data", "miltoa", "meetings.csv")
    with open(path, "wb") as file:
        file.write((BOM + HEADER + "\r\n").encode())
    os.chmod(path, 0o644)
    for folder, _, files in os.walk(home):
        if folder != home:
            os.chown(folder, 65534, 65534)
        for name in files:
            if os.path.join(folder, name) != path:
                os.chown(os.path.join(folder, name), 65534, 65534)
    as_user = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", RUNNER, "full"]
    meeting = "click Form1.g9com\nclick Form1.Command3\ntick 185\nclick Form1.Command1\ntick 5\nclose Form1\n"
    done = subprocess.run(as_user, input=meeting.encode(), capture_output=True, env=environment(home), timeout=60)
    kept = [name for name in os.listdir(os.path.dirname(path)) if name.startswith("meeting-in-progress-")]
    check(done.returncode == 0 and record(home) == (BOM + HEADER + "\r\n").encode()
          and any(name.endswith(".csv") for name in kept),
          f"a record of root's: the meeting is kept beside it, not lost ({kept})")
    os.chown(path, 65534, 65534)
    done = subprocess.run(as_user, input=b"tick 1\nclose Form1\n", capture_output=True, env=environment(home),
                          timeout=60)
    rows = list(csv.reader(io.StringIO(record(home).decode("utf-8-sig"), newline="")))
    check(done.returncode == 0 and len(rows) == 2 and rows[1][5] == "185" and rows[1][7] == "600"
          and rows[1][12] == "いいえ",
          f"the next start records it once, as it ended: {rows[1:]}")
    check([name for name in os.listdir(os.path.dirname(path)) if name.startswith("meeting-in-progress-")] == [],
          "and nothing is left beside the record")
    shutil.rmtree(home)


def two_programs():
    home = new_home()
    # 61 seconds: the first tick after a Reset while running applies it.
    full = "".join("click Form1.g9com\nclick Form1.Command3\ntick 61\nclick Form1.Command1\n" for _ in range(150))
    mini = "".join("click Form12.g1com\nclick Form12.Command3\ntick 61\nclick Form12.Command1\n" for _ in range(150))
    env = environment(home)
    processes = [subprocess.Popen([RUNNER, edition], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, env=env) for edition in ("full", "mini")]
    for process, scenario in zip(processes, (full, mini)):
        process.stdin.write(scenario.encode())
        process.stdin.close()
    for process in processes:
        process.wait(timeout=300)
    rows = spreadsheet_check("two programs appending at once", record(home))
    editions = [row[1] for row in rows[1:]]
    check(editions.count("full") == 150 and editions.count("mini") == 150,
          f"two programs appending at once: every meeting is there ({editions.count('full')} and "
          f"{editions.count('mini')} of 150)")
    shutil.rmtree(home)


def main():
    cases()
    turned_off()
    cut_short_and_fifo()
    left_by_sudo()
    two_programs()
    if failures:
        print(f"record_scenarios: {len(failures)} failed")
        return 1
    print("record_scenarios: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
