#!/usr/bin/python3
"""Writes the report tests' fixture: meetings.csv, a record of 320 meetings
made up from a fixed seed, and what miltoa-report --csv must print for it
(month.csv, week.csv, fiscal-year.csv, ...), tallied here in Python on their
own, apart from the C++ code under test.

    tests/report/make-meetings.py tests/report/fixtures

The record is written with Python's csv module (minimal quoting, CR LF),
so it is also a second writer of the format: the tests check that the C++
reader and writer give back these very bytes. The fixture is of the
record's first version; write_record_v2 writes the same meetings in the
second (tools/bench/report-scale.py times the report on them).
"""
import csv
import datetime
import io
import sys

GRADES = ["役員", "本部長", "部長", "次長", "課長", "係長", "主任", "一般社員", "新入社員"]
ODD_TITLES = ["部長,代理", 'say "hi"', "二行の\r\n役職", "", "Ａ「課」"]
# Mostly Japan's; now and then another, with the date written in it.
OFFSETS = [540] * 17 + [-300, 0, 330]
HEADER = ["エディション", "開始日時", "終了日時", "経過秒数", "経過時間", "費用（円）", "目標時間（分）", "目標超過"]
for grade in range(9, 0, -1):
    HEADER += [f"Grade {grade} 役職名", f"Grade {grade} 最大人数", f"Grade {grade} 延べ人分"]
assert len(HEADER) == 35
# The second version's columns (the record the programs write now).
HEADER_V2 = ["会議ID", "エディション", "開始日時", "終了日時", "UTCオフセット", "経過秒数", "経過時間", "費用（円）",
             "予定コスト（円）", "目標時間（分）", "目標超過", "上限で停止", "中断"]
for grade in range(9, 0, -1):
    HEADER_V2 += [f"等級{grade} 役職名", f"等級{grade} 1分当たりの人件費（円）", f"等級{grade} 最大人数", f"等級{grade} 延べ人分"]
assert len(HEADER_V2) == 49
# Costs a minute of a usual table, grade 9 first.
COSTS = [200, 150, 120, 105, 90, 75, 65, 55, 45]

# The queries the tests run, and the file with the expected output of each.
QUERIES = {
    "month.csv": ("month", None, None),
    "week.csv": ("week", None, None),
    "day.csv": ("day", None, None),
    "from-to-month.csv": ("month", datetime.date(2026, 2, 10), datetime.date(2026, 5, 20)),
    "from-week.csv": ("week", datetime.date(2026, 12, 28), None),
    "to-day.csv": ("day", None, datetime.date(2026, 1, 4)),
    "fiscal-year.csv": ("fiscal-year", None, None),
    "from-fiscal-year.csv": ("fiscal-year", datetime.date(2026, 3, 20), None),
}


class Lcg:
    """A small generator of its own, so the fixture never depends on Python's."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2**64
        return (self.state >> 33) % bound


def decimal_text(value):
    text = repr(float(value))
    assert "e" not in text
    return text[:-2] if text.endswith(".0") else text


def each_meeting(count, seed=20260105):
    """The meetings one by one, so that a large record never has to be held."""
    rng = Lcg(seed)
    first_day = datetime.date(2025, 12, 20)
    for i in range(count):
        day = first_day + datetime.timedelta(days=rng.next(390))
        offset = datetime.timezone(datetime.timedelta(minutes=OFFSETS[rng.next(len(OFFSETS))]))
        # Some meetings start late in the evening, so that a date in another
        # zone would differ from the one written.
        minute_of_day = 8 * 60 + rng.next(11 * 60) if rng.next(8) else 23 * 60 + rng.next(60)
        started = datetime.datetime.combine(day, datetime.time(minute_of_day // 60, minute_of_day % 60,
                                                               rng.next(60)), offset)
        elapsed = 60 + rng.next(4 * 3600)
        ended = started + datetime.timedelta(seconds=elapsed)
        target = [None, None, 15, 30, 60, 75, 90][rng.next(7)]
        past = None if target is None else elapsed > target * 60
        cost = rng.next(200000) if rng.next(10) else rng.next(1000000)
        grades = []
        for g in range(9):
            title = GRADES[g] if rng.next(12) else ODD_TITLES[rng.next(len(ODD_TITLES))]
            largest = rng.next(9) / 2
            minutes = largest * (elapsed // 60) - rng.next(4) / 4 if largest else 0
            grades.append((title, largest, max(minutes, 0)))
        yield {
            "edition": "full" if rng.next(3) else "mini",
            "started": started, "ended": ended, "elapsed": elapsed,
            "cost": cost, "target": target, "past": past, "grades": grades,
        }


def yen_and_sen(sen):
    text = f"{'-' if sen < 0 else ''}{abs(sen) // 100}.{abs(sen) % 100:02d}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def second_version(meetings, seed=20261213):
    """The meetings with what the second version adds: an id, the planned
    cost, each grade's cost a minute, the cap and 中断. Drawn from a generator
    of their own, so that the first version's meetings stay as they were."""
    rng = Lcg(seed)
    for m in meetings:
        words = [rng.next(1 << 16) for _ in range(8)]
        words[3] = 0x4000 | (words[3] & 0x0FFF)  # version 4
        words[4] = 0x8000 | (words[4] & 0x3FFF)  # the variant
        hexed = "".join(f"{w:04x}" for w in words)
        m = dict(m)
        m["id"] = f"{hexed[:8]}-{hexed[8:12]}-{hexed[12:16]}-{hexed[16:20]}-{hexed[20:]}"
        m["planned"] = None if m["target"] is None else rng.next(300000)
        # Now and then a cost in yen and sen, negative too (a table may hold it).
        m["costs"] = [str(COSTS[g]) if rng.next(10) else yen_and_sen(rng.next(40000) - 5000) for g in range(9)]
        if rng.next(40) == 0:  # a title a spreadsheet would take for a formula
            m["grades"] = [("=1+1", *m["grades"][0][1:])] + m["grades"][1:]
        m["capped"] = m["cost"] == 999999
        m["interrupted"] = rng.next(50) == 0
        yield m


def make_meetings(count):
    return list(each_meeting(count))


def timestamp(moment):
    return moment.isoformat(timespec="seconds")


def record_row(m):
    h, rest = divmod(m["elapsed"], 3600)
    row = [m["edition"], timestamp(m["started"]), timestamp(m["ended"]), str(m["elapsed"]),
           f"{h:02d}時間{rest // 60:02d}分{rest % 60:02d}秒", str(m["cost"]),
           "" if m["target"] is None else str(m["target"]),
           "" if m["past"] is None else ("はい" if m["past"] else "いいえ")]
    for title, largest, minutes in m["grades"]:
        row += [title, decimal_text(largest), decimal_text(minutes)]
    return row


def neutralised(text):
    return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r", "'") else text


def record_row_v2(m):
    h, rest = divmod(m["elapsed"], 3600)
    local = "%Y-%m-%d %H:%M:%S"
    minutes = int(m["started"].utcoffset().total_seconds()) // 60
    sign = "-" if minutes < 0 else "+"
    yes_no = {True: "はい", False: "いいえ", None: ""}
    row = [m["id"], m["edition"], m["started"].strftime(local), m["ended"].strftime(local),
           f"UTC{sign}{abs(minutes) // 60:02d}:{abs(minutes) % 60:02d}", str(m["elapsed"]),
           f"{h}:{rest // 60:02d}:{rest % 60:02d}", str(m["cost"]),
           "" if m["planned"] is None else str(m["planned"]),
           "" if m["target"] is None else str(m["target"]), yes_no[m["past"]],
           yes_no[m["capped"]], yes_no[m["interrupted"]]]
    for (title, largest, minutes), cost in zip(m["grades"], m["costs"]):
        row += [neutralised(title), cost, decimal_text(largest), decimal_text(minutes)]
    return row


def write_record_v2(meetings, stream):
    """Writes a record of the second version, as write_record does the first."""
    stream.write("\ufeff")
    writer = csv.writer(stream, lineterminator="\r\n")
    writer.writerow(HEADER_V2)
    for m in second_version(meetings):
        writer.writerow(record_row_v2(m))


def write_record(meetings, stream):
    """Writes the record, byte order mark and header first, to a text stream
    opened with encoding="utf-8" and newline=""."""
    stream.write("\ufeff")
    writer = csv.writer(stream, lineterminator="\r\n")
    writer.writerow(HEADER)
    for m in meetings:
        writer.writerow(record_row(m))


def record_bytes(meetings):
    out = io.StringIO(newline="")
    write_record(meetings, out)
    return out.getvalue().encode("utf-8")


def period(day, grouping):
    if grouping == "month":
        return f"{day.year:04d}-{day.month:02d}"
    if grouping == "week":
        year, week, _ = day.isocalendar()
        return f"{year:04d}-W{week:02d}"
    if grouping == "fiscal-year":  # April to March, named by the year it begins in
        return f"{day.year if day.month >= 4 else day.year - 1:04d}年度"
    return day.isoformat()


def rounded(numerator, denominator):
    """numerator / denominator to the nearest whole number, halves up."""
    quotient, remainder = divmod(numerator, denominator)
    return quotient + (1 if 2 * remainder >= denominator else 0)


def expected_csv(meetings, grouping, first, last):
    rows = {}
    total = [0, 0, 0, 0]
    for m in meetings:
        day = m["started"].date()  # the date as written, in the meeting's own offset
        if (first and day < first) or (last and day > last):
            continue
        values = [1, m["cost"], m["elapsed"], 1 if m["past"] else 0]
        row = rows.setdefault(period(day, grouping), [0, 0, 0, 0])
        for i, value in enumerate(values):
            row[i] += value
            total[i] += value
    lines = ["期間,会議数,費用の合計（円）,平均費用（円）,時間の合計（秒）,平均時間（秒）,目標超過"]
    for name, (n, cost, seconds, past) in sorted(rows.items()) + [("合計", total)]:
        average_cost = rounded(cost, n) if n else 0
        average_seconds = rounded(seconds, n) if n else 0
        lines.append(f"{name},{n},{cost},{average_cost},{seconds},{average_seconds},{past}")
    # With a byte order mark, as a spreadsheet needs to take it for UTF-8.
    return b"\xef\xbb\xbf" + ("\r\n".join(lines) + "\r\n").encode("utf-8")


def main():
    folder = sys.argv[1]
    meetings = make_meetings(320)
    with open(f"{folder}/meetings.csv", "wb") as f:
        f.write(record_bytes(meetings))
    for name, (grouping, first, last) in QUERIES.items():
        with open(f"{folder}/{name}", "wb") as f:
            f.write(expected_csv(meetings, grouping, first, last))


if __name__ == "__main__":
    main()
