#!/usr/bin/python3
# tools/bench/timing.py [BUILD] [SECONDS]
# How closely the elapsed time miltoa shows keeps to the wall clock: starts a
# meeting, notes the wall-clock moment the shown time turns to 00:00:01 and
# the moment it turns to SECONDS + 1 (600 by default), and reports the
# difference per hour. Reads the label through the accessibility bus; run as
#   xvfb-run -a dbus-run-session -- tools/bench/timing.py build 600
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

build = sys.argv[1] if len(sys.argv) > 1 else "build"
seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 600

home = tempfile.mkdtemp()
env = dict(os.environ, HOME=home, XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config",
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
program = subprocess.Popen([os.path.join(build, "main/miltoa")], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find(node, test):
    if test(node):
        return node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found = find(child, test)
            if found is not None:
                return found
    return None


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name in ("miltoa", "ミルトア"):
                return app
        time.sleep(0.1)
    sys.exit("timing.py: miltoa does not show on the accessibility bus")


def shown_time(app):
    label = find(app, lambda n: n.getRoleName() == "label" and "時間" in (n.name or "") and "秒" in (n.name or ""))
    return label


app = application()
button = find(app, lambda n: n.name == "Grade 1 の出席者を 1 人増やす")
button.queryAction().doAction(0)
start = find(app, lambda n: n.getRoleName() == "push button" and n.name == "開始")
time.sleep(0.5)
start.queryAction().doAction(0)


label = None
while label is None:
    label = shown_time(app)
    time.sleep(0.01)


def wait_for(text):
    # The label stays the same object: only its text is polled.
    while label.name != text:
        time.sleep(0.005)
    return time.monotonic()


def elapsed_text(s):
    return "%02d時間%02d分%02d秒" % (s // 3600, s // 60 % 60, s % 60)


first = wait_for(elapsed_text(1))
last = wait_for(elapsed_text(seconds + 1))
program.terminate()
lag = (last - first) - seconds
print("miltoa: %d ticks took %.3f s of wall clock: the shown time lags by %.3f s, %.3f s per hour"
      % (seconds, last - first, lag, lag * 3600 / seconds))
