#!/usr/bin/python3
"""The report over a large record, beside wc -l: writes a record of MEETINGS
made-up meetings (1,000,000 unless told; the meetings of
tests/report/make-meetings.py, some with titles in quotes and over two lines)
in the record's second version, or its first when VERSION is 1,
then runs `wc -l` and `miltoa-report` on it in turn, RUNS times each (7
unless told), after a first reading that brings the file into the page
cache, and prints the median wall time of each, the peak memory of the
report (its maximum resident set, as /usr/bin/time reports it; each
command runs under it, wc -l too), and how they stand against the goals:
under 64 MiB, within 10x the time of wc -l. Beside each median, the fastest
run against the fastest wc -l: on a machine shared with other work, the
runs least disturbed by it.

    tools/bench/report-scale.py [BUILD] [MEETINGS] [RUNS] [VERSION] [twice]

BUILD is the build folder (build unless told), or several joined by commas
(build,/tmp/old/build), to set the reports of two builds side by side on
the same file, their runs taken in turn. With twice, the report is also
timed on a folder holding the record and a copy of it, where every meeting
is met twice (and the files are read a second time, for the copies).
Writing the record takes
Python some 35 s a million meetings of the first version, 60 s of the
second; it goes in a temporary folder, removed at the end.
"""
import datetime
import importlib.util
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))

MEMORY_GOAL_MIB = 64
TIME_GOAL = 10  # times wc -l


def meetings_module():
    path = os.path.join(SOURCE, "tests", "report", "make-meetings.py")
    found = importlib.util.spec_from_file_location("make_meetings", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def run(command, env, folder):
    """Runs command with its output thrown away; gives its wall time in
    seconds and its peak resident memory in KiB."""
    account = os.path.join(folder, "time.txt")
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", account] + command, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, env=env)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"report-scale.py: {' '.join(command)} failed ({done.returncode}): "
                 f"{done.stderr.decode('utf-8', 'replace')}")
    with open(account, encoding="utf-8") as f:
        return elapsed, int(f.read().split()[-1])


def machine():
    model = ""
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    system = platform.freedesktop_os_release().get("PRETTY_NAME", platform.system())
    return f"{os.cpu_count()} cores ({model}), {system}"


def main():
    builds = (sys.argv[1] if len(sys.argv) > 1 else "build").split(",")
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    version = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    twice = len(sys.argv) > 5 and sys.argv[5] == "twice"
    if version not in (1, 2):
        sys.exit("report-scale.py: VERSION is 1 or 2")
    reports = [os.path.join(build, "main", "miltoa-report") for build in builds]
    for report in reports:
        if not os.access(report, os.X_OK):
            sys.exit(f"report-scale.py: no {report}; build the miltoa-report target first")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("report-scale.py: needs /usr/bin/time (apt-get install time)")
    wc = shutil.which("wc")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")

    folder = tempfile.mkdtemp(prefix="report-scale-")
    try:
        record = os.path.join(folder, "meetings.csv")
        made = meetings_module()
        start = time.perf_counter()
        with open(record, "w", encoding="utf-8", newline="") as f:
            write = made.write_record_v2 if version == 2 else made.write_record
            write(made.each_meeting(count), f)
        size = os.path.getsize(record)
        print(f"{count:,} meetings (the record's version {version}), {size / 2**20:.1f} MiB, "
              f"written in {time.perf_counter() - start:.0f} s")
        office = os.path.join(folder, "office")
        if twice:
            os.mkdir(office)
            os.link(record, os.path.join(office, "pc1.csv"))
            shutil.copyfile(record, os.path.join(office, "pc2.csv"))

        # The count of meetings read must be the count written.
        for report in reports:
            out = subprocess.run([report, "--file", record], env=env, capture_output=True, check=True).stdout
            total = next((line.split() for line in out.decode("utf-8").splitlines() if line.startswith("合計")),
                         ["?", "0"])
            if int(total[1].replace(",", "")) != count:
                sys.exit(f"report-scale.py: {report} counted {total}, not {count:,} meetings")

        commands = {"wc -l": [wc, "-l", record]}
        for build, report in zip(builds, reports):
            named = "" if len(builds) == 1 else f" ({build})"
            commands[f"miltoa-report{named}"] = [report, "--file", record]
            commands[f"miltoa-report --csv --day{named}"] = [report, "--file", record, "--csv", "--day"]
            commands[f"miltoa-report --week --chart{named}"] = [report, "--file", record, "--week", "--chart",
                                                                os.path.join(folder, "chart.png")]
            if twice:
                commands[f"miltoa-report, the record twice{named}"] = [report, "--file", office]
        run(commands["wc -l"], env, folder)  # into the page cache
        times = {name: [] for name in commands}
        memory = {name: [] for name in commands}
        for _ in range(runs):
            for name, command in commands.items():
                elapsed, kib = run(command, env, folder)
                times[name].append(elapsed)
                memory[name].append(kib)
    finally:
        shutil.rmtree(folder)

    print(f"{datetime.date.today().isoformat()}, {machine()}; median of {runs} runs, the page cache warm")
    base = statistics.median(times["wc -l"])
    width = max(len(name) for name in commands)
    fastest = min(times["wc -l"])
    for name in commands:
        t = statistics.median(times[name])
        peak = max(memory[name]) / 1024
        print(f"  {name:{width}} {t:7.3f} s  {t / base:5.1f}x wc -l  peak {peak:6.1f} MiB  "
              f"(fastest {min(times[name]):.3f} s, {min(times[name]) / fastest:.1f}x)")
    for build in builds:
        name = "miltoa-report" + ("" if len(builds) == 1 else f" ({build})")
        t = statistics.median(times[name])
        peak = max(memory[name]) / 1024
        print(f"goals for {name}: memory {peak:.1f} MiB < {MEMORY_GOAL_MIB} MiB "
              f"{'met' if peak < MEMORY_GOAL_MIB else 'NOT met'}; "
              f"time {t / base:.1f}x wc -l <= {TIME_GOAL}x {'met' if t <= TIME_GOAL * base else 'NOT met'}")


if __name__ == "__main__":
    main()
