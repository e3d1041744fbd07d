#!/usr/bin/env python3
"""The large display with a projector attached, on a real X server with two
monitors: Xorg with the dummy video driver, two outputs side by side (the
desk's 1280 x 1024 and the projector's 1920 x 1080), openbox.

    two_screens.py MILTOA SHOTS

- 大画面表示 opens the display full screen on the projector, the screen
  without the main window;
- unplugging the projector (its output turned off) brings it back as a
  window, whole, on the desk's screen;
- plugging it in again moves nothing.

Screenshots of both moments go to SHOTS. Exits 77 (skipped) where Xorg or
its dummy driver is not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from check import Failure, check, say, wait_for  # noqa: E402  (tests/support/check.py)

DESK = (0, 0, 1280, 1024)
PROJECTOR = (1280, 0, 1920, 1080)
DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"

CONFIG = """Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1080
  EndSubSection
EndSection
"""


def free_display():
    for number in range(71, 99):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    raise Failure("no free X display number")


class Desktop:
    def __init__(self, work):
        self.work = work
        self.display = f":{free_display()}"
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("XDG_", "QT_", "WAYLAND", "DBUS_"))}
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700)
        self.env.update({"DISPLAY": self.display, "HOME": home, "XDG_RUNTIME_DIR": runtime,
                         "XDG_DATA_HOME": os.path.join(home, "data"),
                         "XDG_CONFIG_HOME": os.path.join(home, "config"),
                         "XDG_CONFIG_DIRS": os.path.join(home, "etc-xdg"),
                         "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "xcb"})
        self.processes = []

    def start(self, *command, log_name):
        log = open(os.path.join(self.work, log_name), "wb")
        process = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.processes.append(process)
        return process

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=60)

    def xrandr(self, *arguments):
        done = self.run("xrandr", *arguments)
        check(done.returncode == 0, f"xrandr {' '.join(arguments)}: {done.stderr.strip()}")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()

    def window_named(self, title):
        done = self.run("xdotool", "search", "--onlyvisible", "--name", "^" + title + "$")
        ids = done.stdout.split()
        return ids[0] if ids else None

    def geometry(self, window):
        """The window's client area on the screen: x, y, width, height."""
        info = self.run("xwininfo", "-id", window).stdout
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))

    def click(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", "1")
        time.sleep(0.3)

    def shoot(self, path):
        self.run("import", "-window", "root", path)


def inside(outer, inner):
    return (outer[0] <= inner[0] and outer[1] <= inner[1] and inner[0] + inner[2] <= outer[0] + outer[2]
            and inner[1] + inner[3] <= outer[1] + outer[3])


def px(twips):
    return (twips + 7) // 15


def main():
    miltoa, shots = sys.argv[1:3]
    if not shutil.which("Xorg") or not os.path.exists(DRIVER):
        print("two_screens: skipped: Xorg with the dummy video driver is not installed")
        return 77
    for tool in ("openbox", "xdotool", "xwininfo", "xrandr", "import"):
        check(shutil.which(tool), f"{tool} is not installed")
    os.makedirs(shots, exist_ok=True)
    work = tempfile.mkdtemp(prefix="miltoa-two-screens-")
    desktop = Desktop(work)
    try:
        config = os.path.join(work, "xorg.conf")
        with open(config, "w") as file:
            file.write(CONFIG)
        desktop.start("Xorg", desktop.display, "-config", config, "-noreset", "-nolisten", "tcp",
                      "-logfile", os.path.join(work, "Xorg.log"), log_name="Xorg.out")
        wait_for(lambda: desktop.run("xdpyinfo").returncode == 0, "Xorg")
        desktop.xrandr("--output", "DUMMY0", "--mode", "1280x1024", "--pos", "0x0", "--primary")
        desktop.run("xrandr", "--addmode", "DUMMY1", "1920x1080")
        desktop.xrandr("--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1280x0")
        desktop.start("openbox", log_name="openbox.log")
        time.sleep(1)
        say("two monitors: the desk's 1280 x 1024 and, right of it, the projector's 1920 x 1080")

        desktop.start(miltoa, log_name="miltoa.log")
        main_window = wait_for(lambda: desktop.window_named("ミルトア"), "the main window")
        time.sleep(1)
        x, y, _, _ = desktop.geometry(main_window)
        check(inside(DESK, desktop.geometry(main_window)), "the main window is not on the desk's screen")
        # 役員 +1, 開始, 大画面表示 (their boxes as drawn up, in twips).
        for left, top, width, height in ((1680, 3960, 615, 375), (4080, 5640, 3015, 735), (8760, 5640, 855, 735)):
            desktop.click(x + px(left + width // 2), y + px(top + height // 2))
        display = wait_for(lambda: desktop.window_named("ミルトア　大画面表示"), "the large display")
        wait_for(lambda: desktop.geometry(display) == PROJECTOR,
                 f"the large display full screen on the projector {PROJECTOR}")
        desktop.shoot(os.path.join(shots, "two-screens-projector.png"))
        say("the large display opened full screen on the projector")

        desktop.xrandr("--output", "DUMMY1", "--off")
        wait_for(lambda: inside(DESK, desktop.geometry(display)) and desktop.geometry(display)[2] < 1280,
                 "the large display back on the desk's screen, as a window")
        time.sleep(1)
        came_back = desktop.geometry(display)
        check(inside(DESK, came_back), f"the large display is not whole on the desk's screen: {came_back}")
        desktop.shoot(os.path.join(shots, "two-screens-unplugged.png"))
        say(f"unplugged, the projector's display came back as a window, whole, at {came_back}")

        desktop.xrandr("--output", "DUMMY1", "--mode", "1920x1080", "--pos", "1280x0")
        time.sleep(2)
        check(desktop.geometry(display) == came_back, "plugging the projector in again moved the display")
        say("plugged in again, nothing moved")
        print("two_screens: passed")
        return 0
    except (Failure, subprocess.TimeoutExpired) as error:
        print(f"two_screens: FAILED: {error}", file=sys.stderr)
        for name in ("miltoa.log", "Xorg.out"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                sys.stderr.write(f"--- {name}\n" + open(path, errors="replace").read()[-2000:])
        return 1
    finally:
        desktop.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
