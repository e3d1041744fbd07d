#!/usr/bin/python3
"""The record as a spreadsheet opens it: LibreOffice Calc, headless.

    spreadsheet.py RUNNER [SOFFICE]

A meeting is recorded through the scenario runner with a fixed clock: a job
title that a spreadsheet would take for a formula (=1+1), a tenth of a
person charged for three minutes, a target, a pause and a Reset long after
it. The record is read with Python's csv module (the second version's 49
columns, the values as written), then converted by LibreOffice Calc as a
Japanese and an American desk's Calc imports a CSV (UTF-8, comma, the
language's own recognition of dates): the start and the end arrive as date
cells, the elapsed time as a time cell, the cost as a number, and the
title as text, with no formula anywhere in the sheet.
"""

import csv
import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check as support  # noqa: E402  (tests/support/check.py)

RUNNER = sys.argv[1]
SOFFICE = sys.argv[2] if len(sys.argv) > 2 else shutil.which("soffice")
CLOCK = "2026-01-05T10:00:00+09:00"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TABLE_NS = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT_NS = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"

SCENARIO = "\n".join([
    "click Form1.g9com",          # 役員, retitled =1+1 below
    "type Form1.g1text .1",       # a tenth of a 新入社員
    "click Form1.mokuupcom",      # a 15-minute target
    "click Form1.Command3",
    "tick 200",
    "click Form1.Command3",       # 休憩/終了 at 3 min 20 s
    "tick 3600",
    "click Form1.Command1",       # Reset an hour later
    "",
])


def record_a_meeting(home):
    data = os.path.join(home, "data", "miltoa")
    os.makedirs(data)
    with open(support.MEETING_TABLE, "rb") as table:
        content = table.read()
    with open(os.path.join(data, "dmr.txt"), "wb") as table:
        table.write(content.replace("役員".encode("cp932"), b"=1+1"))
    environment = support.isolated_environment(home, QT_QPA_PLATFORM="offscreen", MILTOA_SCENARIO_CLOCK=CLOCK)
    done = subprocess.run([RUNNER, "full"], input=SCENARIO.encode(), capture_output=True, env=environment,
                          timeout=120)
    support.check(done.returncode == 0, f"the runner ended with {done.returncode}: {done.stderr.decode()}")
    path = os.path.join(data, "meetings.csv")
    support.check(os.path.exists(path), "the meeting was recorded")
    return path


def check_as_python_reads_it(path):
    with open(path, "rb") as file:
        data = file.read()
    rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
    support.check(len(rows) == 2 and all(len(row) == 49 for row in rows), f"a header and a line of 49 fields: {rows}")
    meeting = dict(zip(rows[0], rows[1]))
    support.check(re.fullmatch(r"[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}", meeting["会議ID"]),
                  f"a random UUID: {meeting['会議ID']}")
    expected = {
        "開始日時": "2026-01-05 10:00:00",
        "終了日時": "2026-01-05 10:03:20",  # the pause, not the Reset an hour later
        "UTCオフセット": "UTC+09:00",
        "経過秒数": "200",
        "経過時間": "0:03:20",
        "目標時間（分）": "15",
        "目標超過": "いいえ",
        "上限で停止": "いいえ",
        "中断": "いいえ",
        "等級9 役職名": "'=1+1",
        "等級9 1分当たりの人件費（円）": "200",
        "等級1 延べ人分": "0.3",  # 0.1 three times, with no binary noise
    }
    for column, value in expected.items():
        support.check(meeting[column] == value, f"{column}: {meeting[column]!r}, not {value!r}")
    support.check(meeting["予定コスト（円）"].isdigit(), f"a planned cost: {meeting['予定コスト（円）']!r}")
    support.say("Python's csv module reads the second version's columns as written")


def cells(fods):
    """The first sheet's rows, each a list of (value type, text, formula)."""
    rows = []
    for row in ET.parse(fods).getroot().iter(f"{{{TABLE_NS}}}table-row"):
        found = []
        for cell in row.iter(f"{{{TABLE_NS}}}table-cell"):
            repeat = int(cell.get(f"{{{TABLE_NS}}}number-columns-repeated", "1"))
            text = "".join("".join(p.itertext()) for p in cell.iter(f"{{{TEXT_NS}}}p"))
            value = (cell.get(f"{{{OFFICE}}}value-type"), text, cell.get(f"{{{TABLE_NS}}}formula"))
            found += [value] * min(repeat, 64)
        rows.append(found)
    return rows


def check_as_calc_opens_it(path, language, work):
    out = os.path.join(work, language)
    os.makedirs(out)
    # 44 comma, 34 double quote, 76 UTF-8, from line 1, the language's own
    # recognition of numbers and dates (as Calc's import dialog offers it).
    codes = {"ja-JP": 1041, "en-US": 1033}
    done = subprocess.run([SOFFICE, f"-env:UserInstallation=file://{work}/profile-{language}", "--headless",
                           f"--infilter=CSV:44,34,76,1,,{codes[language]}", "--convert-to", "fods", "--outdir", out,
                           path], capture_output=True, timeout=300)
    fods = os.path.join(out, "meetings.fods")
    support.check(done.returncode == 0 and os.path.exists(fods),
                  f"soffice converted the record ({done.returncode}): {done.stderr.decode(errors='replace')}")
    header, meeting = cells(fods)[:2]
    names = [text for _, text, _ in header]
    column = {name: meeting[names.index(name)] for name in names if name}
    for name, kind in [("開始日時", "date"), ("終了日時", "date"), ("経過時間", "time"), ("経過秒数", "float"),
                       ("費用（円）", "float"), ("予定コスト（円）", "float"), ("等級1 延べ人分", "float"),
                       ("等級9 役職名", "string"), ("UTCオフセット", "string")]:
        support.check(column[name][0] == kind, f"{language}: {name} arrives as {column[name][0]}, not {kind}")
    support.check(column["等級9 役職名"][1] in ("'=1+1", "=1+1"), f"{language}: the title's text {column['等級9 役職名']}")
    formulas = [cell for row in cells(fods) for cell in row if cell[2]]
    support.check(not formulas, f"{language}: no formula in the sheet: {formulas}")
    support.say(f"LibreOffice Calc ({language}) takes the dates and durations as such, the title as text")


def main():
    if not SOFFICE:
        print("spreadsheet.py: soffice (LibreOffice Calc) is not installed", file=sys.stderr)
        return 1
    work = tempfile.mkdtemp()
    try:
        path = record_a_meeting(os.path.join(work, "home"))
        check_as_python_reads_it(path)
        for language in ("ja-JP", "en-US"):
            check_as_calc_opens_it(path, language, work)
    except support.Failure as failure:
        print(f"  FAILED  {failure}")
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("spreadsheet.py: the record opens in a spreadsheet as meant")
    return 0


if __name__ == "__main__":
    sys.exit(main())
