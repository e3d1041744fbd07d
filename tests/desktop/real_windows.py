#!/usr/bin/python3
"""miltoa and miltoa-mini as real X11 clients under a window manager.

    real_windows.py --prefix INSTALL_PREFIX --shots FOLDER [--use-display]

The installed programs run on an X server of this test's own (Xvfb, found
with -displayfd) with a session bus of its own (dbus-daemon) and
openbox as the window manager, so that placement, stacking, activation and
minimising are what a desktop does. The test clicks and types like a user
(xdotool, real input through XTEST), reads the widgets back over the
accessibility bus (AT-SPI, Debian's python3-pyatspi) and checks window
places, stacking and states with xwininfo and xprop. Screenshots of every
window go to the shots folder.

Its own server keeps it apart from other tests that share a display under
xvfb-run (a window manager there would change their windows), and from the
user's desktop. --use-display runs on $DISPLAY instead, for watching it
(openbox gives way there to a window manager already running).

Openbox keeps a client window where the program put it: Qt asks for static
gravity for a window placed with setGeometry, so the frame goes around the
client and positions are checked exactly, with the window manager running.
"""

import argparse
import csv
import io
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check as support  # noqa: E402  (tests/support/check.py)
from check import Failure, check, say  # noqa: E402

# --- layout: twips as the programs use them -------------------------------

TWIPS_PER_PIXEL = 15


def px(twips):
    return (twips + TWIPS_PER_PIXEL // 2) // TWIPS_PER_PIXEL


def rect(x, y, w, h):
    """A control's box in twips, relative to its parent, as pixels."""
    return (px(x), px(y), px(w), px(h))


def within(outer, inner):
    """inner (pixels, relative to outer's parent) placed in the frame outer."""
    return (outer[0] + inner[0], outer[1] + inner[1], inner[2], inner[3])


def on_screen(origin, box):
    return (origin[0] + box[0], origin[1] + box[1], box[2], box[3])


def centre(box):
    return (box[0] + box[2] // 2, box[1] + box[3] // 2)


# The full edition's main window and its controls.
MAIN_TITLE = "ミルトア"
MAIN_GEOMETRY = (98, 329, 652, 449)
LARGE_TITLE = "ミルトア\u3000大画面表示"
LARGE_GEOMETRY = (144, 110, 952, 583)
PASSWORD_TITLE = "Pass\u3000Word"
PASSWORD_GEOMETRY = (392, 364, 278, 147)
EDITOR_TITLE = "属性入力フォーム"
EDITOR_GEOMETRY = (144, 110, 372, 601)


def grade_frame(n):
    return rect(120, 120 + (9 - n) * 720, 3735, 735)


def grade_up(n):
    return within(grade_frame(n), rect(1560, 240, 615, 375))


def grade_count_box(n):
    return within(grade_frame(n), rect(2880, 240, 495, 375))


START_BUTTON = rect(4080, 5640, 3015, 735)
LARGE_BUTTON = rect(8760, 5640, 855, 735)
ATTRIBUTE_BUTTON = rect(8160, 240, 1455, 285)
STATUS_LABEL = rect(4200, 840, 4935, 735)
COST_LABEL = rect(4200, 1560, 5370, 1425)
TIME_LABEL = rect(5280, 3240, 3735, 615)
PLANNED_COST_LABEL = within(rect(4080, 3960, 5535, 1215), rect(3480, 840, 1575, 375))
LARGE_TIME_LABEL = rect(600, 480, 5055, 1095)
LARGE_COST_LABEL = rect(480, 4200, 13695, 4215)
PASSWORD_OK = rect(840, 1680, 1095, 375)
EDITOR_CANCEL = rect(3240, 8280, 1335, 495)

# The mini edition.
BAR_TITLE = "ミルトア ミニ"
BAR_GEOMETRY = (4, 22, 920, 55)
PRICE_TITLE = "\u3000只今の会議の値段"
PRICE_GEOMETRY = (942, 22, 331, 33)
BAR_UP_9 = rect(120, 480, 255, 255)
BAR_START = rect(10920, 120, 1935, 255)
BAR_PRICE = rect(12840, 120, 855, 255)
BAR_MINIMISE = rect(12840, 480, 855, 255)
PRICE_STATUS = rect(2040, 0, 1575, 255)
PRICE_TIME = rect(0, 240, 1695, 375)

DEFAULT_TITLES = {9: "役員", 8: "本部長", 7: "部長", 6: "次長", 5: "課長",
                  4: "係長", 3: "主任", 2: "一般社員", 1: "新入社員"}
DEFAULT_COSTS = {9: 200, 8: 150, 7: 120, 6: 105, 5: 90, 4: 75, 3: 65, 2: 55, 1: 45}
ACCESS_CODE = "tomle"
COVER_TITLE = "miltoa-test-cover"

ACCUMULATING = "\u3000積\u3000算\u3000中"
PAUSED = "\u3000休憩中/終了。"
TIME_TEXT = re.compile(r"^(\d{2,})時間(\d{2})分(\d{2})秒$")


def wait_for(probe, what, timeout=15.0):
    """check.wait_for, where errors while the windows come and go (not there
    yet, AT-SPI and X errors while windows change) count as "not yet"."""
    return support.wait_for(probe, what, timeout, every=0.1, errors_mean_not_yet=True)


def die_with_parent():
    """Children get SIGTERM when this process dies, however it dies."""
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def stop(process, name, timeout=5):
    """Ends one process this test started, by its id."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        print(f"  {name} (pid {process.pid}) did not end on SIGTERM; killing it", flush=True)
        process.kill()
        process.wait(timeout=5)


# --- outer part: the X server and the session bus --------------------------

def clean_environment(work):
    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                 "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
                 "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME", "AT_SPI_BUS_ADDRESS",
                 "DBUS_SESSION_BUS_ADDRESS", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                 "DESKTOP_SESSION", "SESSION_MANAGER", "DESKTOP_STARTUP_ID", "QT_IM_MODULE",
                 "XMODIFIERS", "GTK_MODULES"):
        env.pop(name, None)
    home = os.path.join(work, "home")
    runtime = os.path.join(work, "runtime")
    for folder in (home, runtime):
        os.makedirs(folder, mode=0o700, exist_ok=True)
    env.update({
        "HOME": home,
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_STATE_HOME": os.path.join(home, "state"),
        "XDG_RUNTIME_DIR": runtime,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    })
    return env


def read_line(fd, what, log_path, process, timeout=20):
    """The first line a starting server writes to the pipe it was given."""
    line = b""
    deadline = time.monotonic() + timeout
    try:
        while not line.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], max(deadline - time.monotonic(), 0))
            if not ready:
                raise Failure(f"{what} said nothing within {timeout} s")
            chunk = os.read(fd, 256)
            if not chunk:
                raise Failure(f"{what} ended before starting:\n" + open(log_path, errors="replace").read())
            line += chunk
    except Failure:
        stop(process, what)
        raise
    finally:
        os.close(fd)
    return line.decode().strip()


def start_xvfb(work, env):
    read_end, write_end = os.pipe()
    log_path = os.path.join(work, "Xvfb.log")
    with open(log_path, "wb") as log:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env,
            preexec_fn=die_with_parent)
    os.close(write_end)
    return server, ":" + read_line(read_end, "Xvfb", log_path, server)


def start_session_bus(work, env):
    """A session bus of the test's own, which goes when the test goes; the
    accessibility bus is started on it on demand."""
    read_end, write_end = os.pipe()
    log_path = os.path.join(work, "session-bus.log")
    with open(log_path, "wb") as log:
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}"],
            pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=env,
            preexec_fn=die_with_parent)
    os.close(write_end)
    return bus, read_line(read_end, "dbus-daemon", log_path, bus)


def outer(args):
    for tool in ("openbox", "xdotool", "xwininfo", "xprop", "xmessage", "import", "identify",
                 "dbus-daemon") + (() if args.use_display else ("Xvfb",)):
        if shutil.which(tool) is None:
            print(f"real_windows: FAILED: {tool} is not installed", file=sys.stderr)
            return 1
    for program in ("miltoa", "miltoa-mini"):
        path = os.path.join(args.prefix, "bin", program)
        if not os.access(path, os.X_OK):
            print(f"real_windows: FAILED: no installed {path}", file=sys.stderr)
            return 1
    os.makedirs(args.shots, exist_ok=True)
    stale = os.path.join(args.shots, "failure-screen.png")
    if os.path.exists(stale):
        os.remove(stale)

    work = tempfile.mkdtemp(prefix="miltoa-real-windows-")
    env = clean_environment(work)
    # The office's defaults are the installed ones, not this machine's.
    env["XDG_CONFIG_DIRS"] = os.path.join(os.path.abspath(args.prefix), "etc", "xdg")
    server = None
    bus = None
    session = None

    def ended(signum, frame):
        print(f"real_windows: stopped by signal {signum}; cleaning up", file=sys.stderr, flush=True)
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, ended)
    signal.signal(signal.SIGHUP, ended)
    try:
        if args.use_display:
            if not os.environ.get("DISPLAY"):
                print("real_windows: FAILED: --use-display given but DISPLAY is not set", file=sys.stderr)
                return 1
            env["DISPLAY"] = os.environ["DISPLAY"]
        else:
            env.pop("XAUTHORITY", None)
            server, env["DISPLAY"] = start_xvfb(work, env)
        bus, env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(work, env)
        session = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "--inner", work,
             "--prefix", os.path.abspath(args.prefix), "--shots", os.path.abspath(args.shots)],
            env=env, stdin=subprocess.DEVNULL, preexec_fn=die_with_parent)
        status = session.wait()
        if status != 0:
            lines = [line for line in open(os.path.join(work, "session-bus.log"), errors="replace").read().splitlines()
                     if "Failed to set fd limit" not in line]
            if lines:
                print("--- session bus, last lines:", file=sys.stderr)
                print("\n".join(lines[-20:]), file=sys.stderr)
            print(f"real_windows: FAILED (status {status})", file=sys.stderr)
        return status
    except Failure as failure:
        print(f"real_windows: FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        stop(session, "the checks", timeout=30)
        stop(bus, "dbus-daemon")
        stop(server, "Xvfb")
        shutil.rmtree(work, ignore_errors=True)


# --- inner part: the programs on the display --------------------------------

class Desktop:
    """The display, the window manager and the programs started on them."""

    def __init__(self, work, prefix, shots):
        self.work = work
        self.prefix = prefix
        self.shots = shots
        self.processes = []  # (name, Popen, log path)
        self.env = dict(os.environ)

    # processes

    def launch(self, name, command):
        log_path = os.path.join(self.work, name + ".log")
        with open(log_path, "ab") as log:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=self.env,
                                       preexec_fn=die_with_parent)
        self.processes.append((name, process, log_path))
        return process

    def stop_all(self):
        for name, process, _ in reversed(self.processes):
            stop(process, name)

    def print_logs(self):
        for name, process, log_path in self.processes:
            try:
                text = open(log_path, errors="replace").read().strip()
            except OSError:
                continue
            lines = [line for line in text.splitlines() if "Failed to set fd limit" not in line]
            if lines:
                print(f"--- {name} (pid {process.pid}) output, last lines:")
                print("\n".join(lines[-15:]), flush=True)

    # X tools

    def run(self, *command, check_status=True):
        result = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                text=True, timeout=30)
        if check_status and result.returncode != 0:
            raise Failure(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *arguments):
        return self.run("xdotool", *arguments)

    def click(self, point):
        self.xdotool("mousemove", "--sync", str(point[0]), str(point[1]))
        self.xdotool("click", "1")

    def windows_of(self, pid):
        """Mapped top-level client windows of a process."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=self.env,
                                capture_output=True, text=True, timeout=30)
        return [int(line) for line in result.stdout.split()]

    def window_named(self, name):
        """A mapped window of a program that sets no _NET_WM_PID, by its WM_NAME."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(name) + "$"],
                                env=self.env, capture_output=True, text=True, timeout=30)
        found = [int(line) for line in result.stdout.split()]
        return found[0] if found else None

    def title(self, window):
        out = self.run("xprop", "-id", str(window), "-notype", "_NET_WM_NAME", check_status=False)
        match = re.match(r'^_NET_WM_NAME = "(.*)"\s*$', out)
        return match.group(1) if match else None

    def find_window(self, pid, title, timeout=15.0):
        def probe():
            for window in self.windows_of(pid):
                if self.title(window) == title:
                    return window
            return None
        return wait_for(probe, f"a window titled {title!r} from pid {pid}", timeout)

    def window_gone(self, pid, title, timeout=15.0):
        wait_for(lambda: all(self.title(w) != title for w in self.windows_of(pid)),
                 f"the window {title!r} to go away", timeout)

    def geometry(self, window):
        out = self.run("xwininfo", "-id", str(window))
        values = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                           ("width", "Width"), ("height", "Height")):
            match = re.search(r"^\s*" + re.escape(label) + r":\s*(-?\d+)", out, re.M)
            values[key] = int(match.group(1))
        state = re.search(r"Map State:\s*(\w+)", out).group(1)
        return (values["x"], values["y"], values["width"], values["height"]), state

    def atoms(self, window, prop):
        """An ATOM or CARDINAL list property: 'NAME = A, B'."""
        out = self.run("xprop", "-id", str(window), "-notype", prop, check_status=False)
        if "=" not in out:
            return []
        return [item.strip() for item in out.split("=", 1)[1].split(",") if item.strip()]

    def window_list(self, prop):
        """A WINDOW property of the root window: 'NAME: window id # 0x..., 0x...'."""
        out = self.run("xprop", "-root", "-notype", prop, check_status=False)
        if "window id #" not in out:
            return []
        return [int(item, 16) for item in re.findall(r"0x[0-9a-fA-F]+", out.split("#", 1)[1])]

    def stacking(self):
        """Managed windows, bottom to top."""
        return self.window_list("_NET_CLIENT_LIST_STACKING")

    def active_window(self):
        result = subprocess.run(["xdotool", "getactivewindow"], env=self.env, capture_output=True, text=True,
                                timeout=30)
        return int(result.stdout.strip()) if result.returncode == 0 and result.stdout.strip() else None

    def wm_state(self, window):
        out = self.run("xprop", "-id", str(window), "WM_STATE", check_status=False)
        match = re.search(r"window state:\s*(\w+)", out)
        return match.group(1) if match else None

    def accepts_input(self, window):
        out = self.run("xprop", "-id", str(window), "WM_HINTS", check_status=False)
        match = re.search(r"Client accepts input or input focus:\s*(\w+)", out)
        return None if match is None else match.group(1) == "True"

    def check_geometry(self, window, title, expected):
        (geometry, state) = self.geometry(window)
        check(state == "IsViewable", f"{title!r} is not viewable (map state {state})")
        check(geometry == expected,
              f"{title!r}: client area {geometry[2]}x{geometry[3]} at ({geometry[0]}, {geometry[1]}), "
              f"expected {expected[2]}x{expected[3]} at ({expected[0]}, {expected[1]})")
        say(f"{title!r}: {expected[2]}x{expected[3]} at ({expected[0]}, {expected[1]})")

    def check_frame(self, window, title, minimise, maximise, resizable):
        """What the window asks of any window manager: its boxes (Motif hints,
        which openbox draws all the same but others honour) and whether its
        edges resize it (WM_NORMAL_HINTS)."""
        hints = [int(v, 16) for v in self.atoms(window, "_MOTIF_WM_HINTS")]
        check(len(hints) >= 3 and hints[0] & 3 == 3, f"{title!r} has no Motif functions and decorations: {hints}")
        functions, decorations = hints[1], hints[2]
        check(not functions & 1 and not decorations & 1, f"{title!r} asks for every Motif function: {hints}")
        boxes = {"minimise": (8, 0x20, minimise), "maximise": (16, 0x40, maximise), "close": (32, None, True)}
        for box, (function, decoration, wanted) in boxes.items():
            check(bool(functions & function) == wanted,
                  f"{title!r}: the {box} function is {'missing' if wanted else 'offered'} (Motif hints {hints})")
            if decoration is not None:
                check(bool(decorations & decoration) == wanted,
                      f"{title!r}: the {box} box is {'missing' if wanted else 'drawn'} (Motif hints {hints})")
        out = self.run("xprop", "-id", str(window), "WM_NORMAL_HINTS", check_status=False)
        smallest = re.search(r"minimum size: (\d+) by (\d+)", out)
        largest = re.search(r"maximum size: (\d+) by (\d+)", out)
        fixed = bool(smallest and largest and smallest.groups() == largest.groups())
        check(fixed != resizable, f"{title!r} is {'fixed' if fixed else 'resizable'} (WM_NORMAL_HINTS: {out.strip()})")
        parts = [box for box, wanted in (("minimise", minimise), ("maximise", maximise)) if wanted] + ["close"]
        say(f"{title!r}: {', '.join(parts)} box{'es' if len(parts) > 1 else ''}, "
            f"{'resizable' if resizable else 'fixed size'}")

    # screenshots

    def screenshot(self, name, window=None):
        path = os.path.join(self.shots, name)
        if window is None:
            self.run("import", "-window", "root", path)
        else:
            (x, y, w, h), _ = self.geometry(window)
            left, right, top, bottom = ([int(v) for v in self.atoms(window, "_NET_FRAME_EXTENTS")] + [0] * 4)[:4]
            x0, y0 = max(x - left, 0), max(y - top, 0)
            x1, y1 = x + w + right, y + h + bottom
            self.run("import", "-window", "root", "-crop", f"{x1 - x0}x{y1 - y0}+{x0}+{y0}", "+repage", path)
        colours = int(self.run("identify", "-format", "%k", path).strip() or 0)
        check(colours > 8, f"screenshot {name} is nearly blank ({colours} colours): the window drew nothing")
        say(f"screenshot {path}")


# --- accessibility ----------------------------------------------------------

def atspi():
    import pyatspi
    return pyatspi


def application(pid, timeout=20.0):
    pyatspi = atspi()

    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        desktop.clearCache()
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return wait_for(probe, f"process {pid} on the accessibility bus", timeout)


def name_of(accessible):
    accessible.clearCache()
    return accessible.name


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def top_level(app, title, timeout=15.0):
    def probe():
        app.clearCache()
        for child in app:
            if child is not None and child.name == title:
                return child
        return None
    return wait_for(probe, f"the window {title!r} on the accessibility bus", timeout)


def named(node, role, name):
    node.clearCache()
    for child in descendants(node):
        if child.getRoleName() == role and child.name == name:
            return child
    raise Failure(f"no {role} named {name!r} under {node.name!r}")


def label_at(window, box):
    """The label whose on-screen box is box (pixels)."""
    pyatspi = atspi()
    window.clearCache()
    for child in descendants(window):
        if child.getRoleName() != "label":
            continue
        e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if (e.x, e.y, e.width, e.height) == tuple(box):
            return child
    raise Failure(f"no label at {box} in {window.name!r}")


def text_of(accessible):
    accessible.clearCache()
    return accessible.queryText().getText(0, -1)


def enabled(accessible):
    accessible.clearCache()
    return accessible.getState().contains(atspi().STATE_ENABLED)


def press(accessible):
    check(accessible.queryAction().doAction(0), f"{accessible.name!r} refused its action")


def seconds(time_text):
    match = TIME_TEXT.match(time_text)
    check(match is not None, f"elapsed time {time_text!r} is not in the form 00時間00分00秒")
    return int(match.group(1)) * 3600 + int(match.group(2)) * 60 + int(match.group(3))


# --- the checks ---------------------------------------------------------------

def start_window_manager(desk):
    desk.launch("openbox", ["openbox", "--sm-disable"])
    wait_for(lambda: desk.window_list("_NET_SUPPORTING_WM_CHECK"), "openbox to take the screen")
    say("openbox manages the screen")


def full_edition_first_half(desk, state):
    pyatspi = atspi()
    print("miltoa", flush=True)
    data_home = desk.env["XDG_DATA_HOME"]
    process = desk.launch("miltoa", [os.path.join(desk.prefix, "bin", "miltoa")])
    state["miltoa"] = process
    main = desk.find_window(process.pid, MAIN_TITLE)
    state["main"] = main
    desk.check_geometry(main, MAIN_TITLE, MAIN_GEOMETRY)
    desk.check_frame(main, MAIN_TITLE, minimise=True, maximise=False, resizable=True)
    origin = MAIN_GEOMETRY[:2]

    app = application(process.pid)
    state["app"] = app
    form1 = top_level(app, MAIN_TITLE)
    state["form1"] = form1

    table = os.path.join(data_home, "miltoa", "dmr.txt")
    check(os.path.isfile(table), f"first start did not put the cost table in place at {table}")
    for n, title in DEFAULT_TITLES.items():
        frame = named(form1, "panel", f"Grade {n}")
        labels = [name_of(c) for c in frame if c is not None and c.getRoleName() == "label"]
        check(title in labels, f"Grade {n} shows the titles {labels}, expected {title!r}")
    say("first start: default cost table in place, titles 役員 … 新入社員 on the grades")

    start = named(form1, "push button", "開始")
    large_button = named(form1, "push button", "大画面表示")
    check(not enabled(start), "開始 is enabled before anyone attends")
    check(not enabled(large_button), "大画面表示 is enabled before the first start")

    count = {n: named(form1, "text", f"Grade {n} の出席者数") for n in (9, 5, 2)}

    # Real clicks on ▲ of grades 9 and 2.
    for n in (9, 2):
        desk.click(centre(on_screen(origin, grade_up(n))))
        wait_for(lambda: text_of(count[n]) == "1", f"Grade {n}'s count to read 1 after a click on its ▲")
    say("clicks on ▲ of Grade 9 and Grade 2 count one each")

    # Typing into grade 5's box: the window must hold the keyboard first.
    desk.click(centre(on_screen(origin, grade_count_box(5))))
    wait_for(lambda: desk.active_window() == main, "the main window to take the keyboard after a click in it")
    desk.xdotool("key", "--clearmodifiers", "ctrl+a")
    desk.xdotool("type", "--delay", "60", "3")
    wait_for(lambda: text_of(count[5]) == "3", "Grade 5's count to read 3 after typing it")
    say("typed 3 into Grade 5's box")
    check(enabled(start), "開始 stays disabled with attendees entered")

    desk.click(centre(on_screen(origin, START_BUTTON)))
    wait_for(lambda: name_of(start) == "休憩/終了", "the start button to read 休憩/終了 after 開始")
    state["started"] = time.monotonic()
    status = label_at(form1, on_screen(origin, STATUS_LABEL))
    elapsed = label_at(form1, on_screen(origin, TIME_LABEL))
    wait_for(lambda: name_of(status) == ACCUMULATING, "the status to read 　積　算　中 after the first second")
    first = wait_for(lambda: seconds(name_of(elapsed)) >= 1 and name_of(elapsed),
                     "the elapsed time to pass 00時間00分01秒")
    later = wait_for(lambda: seconds(name_of(elapsed)) > seconds(first) and name_of(elapsed),
                     f"the elapsed time to go on from {first}")
    check(seconds(later) < 60, f"the elapsed time jumped to {later}")
    say(f"開始: the button reads 休憩/終了, the status 　積　算　中, time {first} → {later}")
    check(enabled(large_button), "大画面表示 stays disabled after the first start")

    # ▽ of grade 2 through the accessibility bus, found by its name.
    press(named(form1, "push button", "Grade 2 の出席者を 1 人減らす"))
    wait_for(lambda: text_of(count[2]) == "0", "Grade 2's count to read 0 after its ▽")
    check(text_of(count[9]) == "1" and text_of(count[5]) == "3",
          f"other counts changed: Grade 9 {text_of(count[9])!r}, Grade 5 {text_of(count[5])!r}")
    say("▽ of Grade 2 pressed over AT-SPI: counts 9:1 5:3 2:0")
    cost = label_at(form1, on_screen(origin, COST_LABEL))
    check(name_of(cost) == "0円", f"cost before the first minute reads {name_of(cost)!r}")
    desk.screenshot("miltoa-main-window.png", main)

    # The large display.
    desk.click(centre(on_screen(origin, LARGE_BUTTON)))
    large = desk.find_window(process.pid, LARGE_TITLE)
    state["large"] = large
    desk.check_geometry(large, LARGE_TITLE, LARGE_GEOMETRY)
    # It may grow (a window manager maximises only a window it may resize),
    # never below its size.
    desk.check_frame(large, LARGE_TITLE, minimise=True, maximise=True, resizable=True)
    hints = desk.run("xprop", "-id", str(large), "WM_NORMAL_HINTS", check_status=False)
    check("minimum size: 952 by 583" in hints, f"the large display may shrink: {hints.strip()}")
    wait_for(lambda: desk.stacking().index(large) > desk.stacking().index(main),
             "the large display to come up in front of the main window")
    form2 = top_level(app, LARGE_TITLE)
    large_origin = LARGE_GEOMETRY[:2]
    big_time = label_at(form2, on_screen(large_origin, LARGE_TIME_LABEL))
    big_cost = label_at(form2, on_screen(large_origin, LARGE_COST_LABEL))
    state["big_cost"] = big_cost
    check(name_of(big_cost) == "0円", f"the large display's cost reads {name_of(big_cost)!r}")
    shown = wait_for(lambda: name_of(big_time) == name_of(elapsed) and seconds(name_of(big_time)) > 0
                     and name_of(big_time), "the large display's time to follow the main window's")
    wait_for(lambda: seconds(name_of(big_time)) > seconds(shown), "the large display's time to go on")
    say(f"大画面表示: the large display in front, cost 0円, time follows ({shown})")
    desk.screenshot("miltoa-large-display.png", large)

    # The access code, typed, then the cost table editor. The large display
    # covers 属性データ変更: bring the main window forward first, as from a taskbar.
    desk.xdotool("windowactivate", "--sync", str(main))
    wait_for(lambda: desk.stacking()[-1] == main, "the main window to come to the front")
    desk.click(centre(on_screen(origin, ATTRIBUTE_BUTTON)))
    dialog = desk.find_window(process.pid, PASSWORD_TITLE)
    desk.check_geometry(dialog, PASSWORD_TITLE, PASSWORD_GEOMETRY)
    desk.check_frame(dialog, PASSWORD_TITLE, minimise=True, maximise=True, resizable=True)
    wait_for(lambda: desk.active_window() == dialog, "the password dialog to take the keyboard")
    form3 = top_level(app, PASSWORD_TITLE)
    box = named(form3, "password text", "パスワード")
    desk.xdotool("type", "--delay", "60", ACCESS_CODE)
    # Qt gives a password box's length over AT-SPI, never its text.
    wait_for(lambda: box.queryText().characterCount == len(ACCESS_CODE),
             "the typed access code's length in the password box")
    check(ACCESS_CODE not in text_of(box), "the password box gives the access code away over AT-SPI")
    say("Pass　Word takes the keyboard; the access code typed into it")
    desk.screenshot("miltoa-password-dialog.png", dialog)
    with open(table, "rb") as f:
        table_bytes = f.read()

    desk.click(centre(on_screen(PASSWORD_GEOMETRY[:2], PASSWORD_OK)))
    editor = desk.find_window(process.pid, EDITOR_TITLE)
    desk.check_geometry(editor, EDITOR_TITLE, EDITOR_GEOMETRY)
    desk.check_frame(editor, EDITOR_TITLE, minimise=False, maximise=False, resizable=False)
    desk.window_gone(process.pid, PASSWORD_TITLE)
    form4 = top_level(app, EDITOR_TITLE)
    for n in range(9, 0, -1):
        title = text_of(named(form4, "text", f"Grade {n} の役職名"))
        cost_text = text_of(named(form4, "text", f"Grade {n} の1分当たりの人件費"))
        check((title, cost_text) == (DEFAULT_TITLES[n], str(DEFAULT_COSTS[n])),
              f"the editor shows Grade {n} as {title!r} {cost_text!r}")
    say("ＯＫ opens 属性入力フォーム with the table; the password dialog closes")
    desk.screenshot("miltoa-cost-table-editor.png", editor)
    desk.screenshot("miltoa-screen.png")

    desk.click(centre(on_screen(EDITOR_GEOMETRY[:2], EDITOR_CANCEL)))
    desk.window_gone(process.pid, EDITOR_TITLE)
    with open(table, "rb") as f:
        check(f.read() == table_bytes, "キャンセル in the editor changed the cost table file")
    say("キャンセル closes the editor and leaves the file as it was")
    state.update(start=start, status=status, elapsed=elapsed, cost=cost)


def full_edition_second_half(desk, state):
    print("miltoa, one minute after 開始", flush=True)
    form1, elapsed, cost = state["form1"], state["elapsed"], state["cost"]
    origin = MAIN_GEOMETRY[:2]
    left = 75 - (time.monotonic() - state["started"])
    wait_for(lambda: seconds(name_of(elapsed)) >= 60, "a whole minute on the elapsed time", max(left, 5))
    # Grade 9 (200 yen/min) and three of grade 5 (90 yen/min) for the first minute.
    check(name_of(cost) == "470円", f"after one minute the cost reads {name_of(cost)!r}, expected 470円")
    check(name_of(state["big_cost"]) == "470円",
          f"after one minute the large display reads {name_of(state['big_cost'])!r}, expected 470円")
    planned = label_at(form1, on_screen(origin, PLANNED_COST_LABEL))
    check(name_of(planned) == "0円", f"with no target the planned cost reads {name_of(planned)!r}")
    say(f"at {name_of(elapsed)}: 470円 on the main window and the large display")

    # 休憩/終了, a real click: the meter stops.
    desk.xdotool("windowactivate", "--sync", str(state["main"]))
    desk.click(centre(on_screen(origin, START_BUTTON)))
    wait_for(lambda: name_of(state["start"]) == "再開", "the start button to read 再開 after 休憩/終了")
    wait_for(lambda: name_of(state["status"]) == PAUSED, "the status to read 　休憩中/終了。")
    stopped = name_of(elapsed)
    time.sleep(2.2)
    check(name_of(elapsed) == stopped, f"the elapsed time went on while paused: {stopped} → {name_of(elapsed)}")
    say(f"休憩/終了: 再開, 　休憩中/終了。, time stays at {stopped}")

    # Closing the main window ends the program with all its windows.
    desk.xdotool("windowactivate", "--sync", str(state["main"]))
    wait_for(lambda: desk.active_window() == state["main"], "the main window to be active before closing it")
    desk.xdotool("key", "--clearmodifiers", "alt+F4")
    process = state["miltoa"]
    wait_for(lambda: process.poll() is not None, "miltoa to end when its main window is closed")
    check(process.returncode == 0, f"miltoa ended with status {process.returncode}")
    say("closing the main window (Alt+F4 through openbox) ends miltoa")

    # The meeting went into the record as the program ended: the record the
    # installed program wrote, read as a spreadsheet would.
    path = os.path.join(desk.env["XDG_DATA_HOME"], "miltoa", "meetings.csv")
    check(os.path.isfile(path), f"miltoa left no meeting record at {path}")
    with open(path, "rb") as record:
        raw = record.read()
    check(raw.startswith(b"\xef\xbb\xbf"), "the meeting record does not begin with a byte order mark")
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8-sig"), newline="")))
    check(len(rows) == 2, f"the meeting record holds {len(rows) - 1} meetings, expected 1: {rows}")
    header, meeting = rows
    line = dict(zip(header, meeting))
    stopped_h, stopped_m, stopped_s = (int(part) for part in re.findall(r"\d+", stopped))
    shown = f"{stopped_h}:{stopped_m:02}:{stopped_s:02}"
    check(line.get("エディション") == "full" and line.get("費用（円）") == "470" and line.get("経過時間") == shown
          and line.get("経過秒数") == str(stopped_h * 3600 + stopped_m * 60 + stopped_s)
          and line.get("等級9 役職名") == "役員" and line.get("等級5 最大人数") == "3" and line.get("中断") == "いいえ",
          f"the meeting record reads {line}")
    say(f"the meeting is in {path}: full, 470 yen, {stopped}")


def mini_edition(desk):
    print("miltoa-mini", flush=True)
    process = desk.launch("miltoa-mini", [os.path.join(desk.prefix, "bin", "miltoa-mini")])
    bar = desk.find_window(process.pid, BAR_TITLE)
    desk.check_geometry(bar, BAR_TITLE, BAR_GEOMETRY)
    desk.check_frame(bar, BAR_TITLE, minimise=False, maximise=False, resizable=True)
    origin = BAR_GEOMETRY[:2]
    bar_states = desk.atoms(bar, "_NET_WM_STATE")
    check("_NET_WM_STATE_ABOVE" in bar_states, f"the bar's _NET_WM_STATE is {bar_states}, without ABOVE")
    check("_NET_WM_STATE_SKIP_TASKBAR" not in bar_states, "the bar asks to be left out of the taskbar")
    bar_types = desk.atoms(bar, "_NET_WM_WINDOW_TYPE")
    check(bar_types[:1] == ["_NET_WM_WINDOW_TYPE_NORMAL"], f"the bar's _NET_WM_WINDOW_TYPE is {bar_types}")
    say("the bar stays on top (_NET_WM_STATE_ABOVE) and keeps its taskbar entry")
    app = application(process.pid)
    form12 = top_level(app, BAR_TITLE)
    check(all(desk.title(w) != PRICE_TITLE for w in desk.windows_of(process.pid)),
          "the price window is shown before 金　額 or 開始")

    desk.click(centre(on_screen(origin, BAR_PRICE)))
    price = desk.find_window(process.pid, PRICE_TITLE)
    desk.check_geometry(price, PRICE_TITLE, PRICE_GEOMETRY)
    desk.check_frame(price, PRICE_TITLE, minimise=False, maximise=False, resizable=True)
    price_states = desk.atoms(price, "_NET_WM_STATE")
    types = desk.atoms(price, "_NET_WM_WINDOW_TYPE")
    check("_NET_WM_STATE_ABOVE" in price_states, f"the price window's _NET_WM_STATE is {price_states}")
    # A utility window is left out of taskbars (as is a transient one).
    check(types[:1] == ["_NET_WM_WINDOW_TYPE_UTILITY"], f"the price window's _NET_WM_WINDOW_TYPE is {types}")
    check(desk.accepts_input(price) is False, "the price window asks for the keyboard (WM_HINTS input)")
    # Mapped by now: had it taken the keyboard, it would have it already.
    check(desk.active_window() == bar, "the price window took the keyboard from the bar")
    say("金　額 shows the price window: on top, a utility window that leaves the keyboard with the bar")
    desk.screenshot("mini-bar.png", bar)
    desk.screenshot("mini-price-window.png", price)

    # A normal window brought to the front: the bar and the price window stay above it.
    cover_process = desk.launch("xmessage", ["xmessage", "-title", COVER_TITLE, "-geometry", "600x300+0+0",
                                             "a normal window over the bar"])
    cover = wait_for(lambda: desk.window_named(COVER_TITLE), "the covering xmessage window")
    desk.xdotool("windowactivate", "--sync", str(cover))
    desk.xdotool("windowraise", str(cover))
    wait_for(lambda: desk.active_window() == cover, "the covering window to become active")

    def above_cover():
        order = desk.stacking()
        return order.index(bar) > order.index(cover) and order.index(price) > order.index(cover)
    wait_for(above_cover, "the bar and the price window to stand above the active covering window", 5)
    say("an active, raised normal window stays below the bar and the price window")
    desk.screenshot("mini-screen-covered.png")

    # Where the cover lies under the bar, clicks still reach the bar.
    count9 = named(form12, "text", "Grade 9 の出席者数")
    desk.click(centre(on_screen(origin, BAR_UP_9)))
    wait_for(lambda: text_of(count9) == "1", "a click on the bar's Grade 9 ▲ over the covering window")
    price_app = top_level(app, PRICE_TITLE)
    status = label_at(price_app, on_screen(PRICE_GEOMETRY[:2], PRICE_STATUS))
    elapsed = label_at(price_app, on_screen(PRICE_GEOMETRY[:2], PRICE_TIME))
    desk.click(centre(on_screen(origin, BAR_START)))
    wait_for(lambda: name_of(named(form12, "push button", "休憩/終了")), "the bar's start button to read 休憩/終了")
    wait_for(lambda: name_of(status) == ACCUMULATING, "the price window's status to read 　積　算　中")
    first = wait_for(lambda: seconds(name_of(elapsed)) >= 1 and name_of(elapsed), "the price window's time")
    check(above_cover(), "the bar or the price window fell below the covering window after 開始")
    say(f"開始 on the bar: the price window reads 　積　算　中 at {first}")

    desk.click(centre(on_screen(origin, BAR_MINIMISE)))
    wait_for(lambda: desk.wm_state(bar) == "Iconic", "the bar to be minimised (WM_STATE Iconic)")
    check("_NET_WM_STATE_HIDDEN" in desk.atoms(bar, "_NET_WM_STATE"), "the minimised bar is not _NET_WM_STATE_HIDDEN")
    _, price_map = desk.geometry(price)
    check(price_map == "IsViewable", f"the price window went away with the bar (map state {price_map})")
    check(desk.wm_state(price) == "Normal", f"the price window's WM_STATE is {desk.wm_state(price)}")
    now = name_of(elapsed)
    wait_for(lambda: seconds(name_of(elapsed)) > seconds(now), "the meter to go on while the bar is minimised")
    say("最小化: the bar is iconic, the price window stays up and the meter goes on")
    desk.screenshot("mini-screen-minimised.png")

    stop(cover_process, "xmessage")
    stop(process, "miltoa-mini")


def inner(args):
    die_with_parent()
    if os.getppid() == 1:
        return 1
    desk = Desktop(args.inner, args.prefix, args.shots)

    def ended(signum, frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, ended)
    signal.signal(signal.SIGHUP, ended)
    began = time.monotonic()
    state = {}
    try:
        # The accessibility bus must be up before the programs start, or Qt
        # does not register them on it.
        atspi().Registry.getDesktop(0)
        print(f"real windows on display {desk.env['DISPLAY']}", flush=True)
        start_window_manager(desk)
        full_edition_first_half(desk, state)
        # The first minute of the meeting runs while the mini edition is checked.
        mini_edition(desk)
        full_edition_second_half(desk, state)
    except Exception as failure:
        if not isinstance(failure, Failure):
            traceback.print_exc(file=sys.stdout)
        try:
            desk.screenshot("failure-screen.png")
        except Exception:
            pass
        print(f"real_windows: FAILED: {failure}", flush=True)
        desk.print_logs()
        return 1
    finally:
        desk.stop_all()
    print(f"real_windows: passed in {time.monotonic() - began:.0f} s; screenshots in {args.shots}", flush=True)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--prefix", required=True, help="install prefix holding bin/miltoa and bin/miltoa-mini")
    parser.add_argument("--shots", required=True, help="folder for the screenshots (PNG)")
    parser.add_argument("--use-display", action="store_true", help="run on $DISPLAY instead of an Xvfb of its own")
    parser.add_argument("--inner", help=argparse.SUPPRESS)
    args = parser.parse_args()
    sys.exit(inner(args) if args.inner else outer(args))


if __name__ == "__main__":
    main()
