#!/usr/bin/python3
"""Both editions as people see them, on a table of desktops.

    look_test.py --look MILTOA_LOOK --shots FOLDER

For every desktop of the table below (a screen size, a scale factor and the
themes where colours matter) the test starts an X server of its own (Xvfb)
with openbox as the window manager and runs miltoa-look, the scenario runner
on the xcb platform, through the scripts in this folder: both editions from
start-up to the alert, the password dialog and the editor, and once more
with a cost table file that cannot be read (the start-up notice). At each
shot miltoa-look saves a screenshot and checks that every window is whole
on the screen at its place (moved the least where it does not fit), that
every text is there with contrast against its background, that no text's
ink touches its control's edge and that bold texts are bold. Its findings
are lines beginning with "! "; any finding fails the test.

The screenshots stay in the shots folder, one folder per desktop, for a
person to look at.
"""

import argparse
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check as support  # noqa: E402  (tests/support/check.py)

HERE = os.path.dirname(os.path.abspath(__file__))

# (screen, scale factor or Xft.dpi, themes)
DESKTOPS = [
    ("1920x1080", "1", ["light", "gtk-dark", "qt6ct-dark", "gtk-high-contrast"]),
    ("1920x1080", "1.5", ["light"]),
    ("3840x2160", "2", ["light"]),
    ("1024x768", "1", ["light", "gtk-dark"]),
    ("1280x720", "1", ["light"]),
    # Screens smaller than a window at its scale: it is made smaller as a
    # whole, the editor opens beside the mini bar.
    ("1024x768", "1.25", ["light"]),
    ("800x600", "1", ["light"]),
    ("1280x720", "1.5", ["light"]),
    # 200 % as a desktop sets it: the X resource Xft.dpi, not Qt's own factor.
    ("1920x1080", "192dpi", ["light"]),
]

# (script, cost table fixture)
RUNS = {
    "full": [("full.look", "long-title.txt"), ("notice.look", "bad.txt")],
    "mini": [("mini.look", "long-title.txt"), ("notice.look", "bad.txt")],
}

QT6CT_DARK = """[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion

[Interface]
stylesheets=/usr/share/qt6ct/qss/fusion-fixes.qss
"""


def label(scale):
    return scale if scale.endswith("dpi") else scale + "x"


def theme_environment(theme, config_home):
    if theme == "gtk-dark":
        return {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}
    if theme == "gtk-high-contrast":
        # GTK's own high-contrast theme (built into GTK 3).
        return {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "HighContrastInverse"}
    if theme == "qt6ct-dark":
        os.makedirs(os.path.join(config_home, "qt6ct"), exist_ok=True)
        with open(os.path.join(config_home, "qt6ct", "qt6ct.conf"), "w") as conf:
            conf.write(QT6CT_DARK)
        return {"QT_QPA_PLATFORMTHEME": "qt6ct"}
    return {}


def start_xvfb(screen, log):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    os.close(write_end)
    line = b""
    deadline = time.monotonic() + 20
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
        if not ready:
            server.kill()
            raise RuntimeError("Xvfb did not start")
        chunk = os.read(read_end, 64)
        if not chunk:
            raise RuntimeError("Xvfb ended at start")
        line += chunk
    os.close(read_end)
    return server, ":" + line.decode().strip()


def wait_for_window_manager(display):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        out = subprocess.run(["xprop", "-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"],
                             capture_output=True, text=True).stdout
        if "window id" in out:
            return
        time.sleep(0.1)
    raise RuntimeError("openbox did not take the screen")


def run_desktop(args, screen, scale, themes, work):
    failures = []
    with open(os.path.join(work, f"Xvfb-{screen}-{scale}.log"), "wb") as log:
        server, display = start_xvfb(screen, log)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=dict(os.environ, DISPLAY=display),
                              stdout=log, stderr=log)
        try:
            wait_for_window_manager(display)
            if scale.endswith("dpi"):
                subprocess.run(["xrdb", "-display", display, "-merge"], input=f"Xft.dpi: {scale[:-3]}\n",
                               text=True, check=True)
            for theme in themes:
                for edition, runs in RUNS.items():
                    for script, table in runs:
                        name = f"{screen}-{label(scale)}-{theme}"
                        failures += run_look(args, display, scale, theme, edition, script, table, name, work)
        finally:
            wm.terminate()
            server.terminate()
            wm.wait()
            server.wait()
    return failures


def run_look(args, display, scale, theme, edition, script, table, name, work):
    home = tempfile.mkdtemp(dir=work)
    os.makedirs(os.path.join(home, "data", "miltoa"))
    shutil.copy(os.path.join(HERE, "fixtures", table), os.path.join(home, "data", "miltoa", "dmr.txt"))
    env = {key: value for key, value in support.isolated_environment(home).items()
           if not key.startswith(("QT_", "GTK_"))}
    env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
    if not scale.endswith("dpi"):
        env["QT_SCALE_FACTOR"] = scale
    env.update(theme_environment(theme, env["XDG_CONFIG_HOME"]))
    shots = os.path.join(args.shots, name, edition)
    os.makedirs(shots, exist_ok=True)
    with open(os.path.join(HERE, script), "rb") as commands:
        result = subprocess.run([args.look, edition, shots], stdin=commands, capture_output=True, env=env,
                                timeout=300)
    out = result.stdout.decode(errors="replace")
    label = f"{name} {edition} {script}"
    print(f"{label}:", flush=True)
    for line in out.splitlines():
        print("    " + line)
    failures = [f"{label}: {line}" for line in out.splitlines() if line.startswith("! ")]
    if result.returncode not in (0, 1) or (result.returncode == 1 and not failures):
        failures.append(f"{label}: miltoa-look ended with {result.returncode}:\n"
                        + result.stderr.decode(errors="replace"))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--look", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--only", help="run the desktops whose name holds this text (1024x768, 1.5x)")
    args = parser.parse_args()
    for tool in ("Xvfb", "openbox", "xprop", "xrdb"):
        if shutil.which(tool) is None:
            print(f"look_test: {tool} is not installed", file=sys.stderr)
            return 1
    shutil.rmtree(args.shots, ignore_errors=True)
    os.makedirs(args.shots)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for screen, scale, themes in DESKTOPS:
            if args.only and args.only not in f"{screen}-{label(scale)}":
                continue
            failures += run_desktop(args, screen, scale, themes, work)
    if failures:
        print(f"\nlook_test: {len(failures)} findings:")
        for failure in failures:
            print("  " + failure)
        return 1
    print(f"\nlook_test: every desktop looks right; screenshots in {args.shots}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
