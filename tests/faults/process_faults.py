#!/usr/bin/python3
"""The programs as processes, against what the system does to them.

    process_faults.py BUILD_FOLDER

- A file size limit (prlimit --fsize) makes a save fail, as a full disk
  does; it never kills the program with SIGXFSZ.
- SIGTERM, SIGINT and SIGHUP end miltoa and miltoa-mini through their
  normal way out (exit status 0), not by the signal.
- miltoa-access-code gives the terminal its echo back when it is
  interrupted while a code is typed, speaks Japanese, creates its setting
  and folders for its user alone whatever the umask, and writes the
  office's setting for everyone to read with --system.
"""

import os
import pty
import select
import signal
import stat
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import check as support  # noqa: E402  (tests/support/check.py)

BUILD = os.path.abspath(sys.argv[1])
ACCESS_CODE = os.path.join(BUILD, "main", "miltoa-access-code")
PROGRAMS = {"miltoa": os.path.join(BUILD, "main", "miltoa"),
            "miltoa-mini": os.path.join(BUILD, "main", "miltoa-mini")}
RUNNER = os.path.join(BUILD, "tools", "scenario", "miltoa-scenario")

failures = []


def check(condition, message):
    if condition:
        print("  ok  " + message, flush=True)
    else:
        print("  FAILED  " + message, flush=True)
        failures.append(message)


def home_environment(home):
    return support.isolated_environment(home, QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")


def mode(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


def size_limit():
    print("a file size limit fails the save instead of killing", flush=True)
    with tempfile.TemporaryDirectory() as home:
        env = home_environment(home)
        done = subprocess.run(["prlimit", "--fsize=10", ACCESS_CODE], input=b"abc123\nabc123\n",
                              capture_output=True, env=env, timeout=60)
        check(done.returncode == 1, f"miltoa-access-code under a 10-byte limit ends with 1 (got {done.returncode})")
        check("書き込めません" in done.stderr.decode(errors="replace"),
              "and says in Japanese that it cannot write: " + done.stderr.decode(errors="replace").strip())
        check(not os.path.exists(os.path.join(home, "config", "miltoa", "access-code")), "and leaves no setting")

    # The editor's save in the programs' own windows, through the runner,
    # which prepares its process as the programs do.
    with tempfile.TemporaryDirectory() as home:
        env = home_environment(home)
        # A first start without the limit puts the defaults in place.
        subprocess.run([RUNNER, "full"], input=b"", capture_output=True, env=env, timeout=60, check=True)
        scenario = ("click Form1.Command2\ntype Form3.パスワード tomle\nclick Form3.Command1\n"
                    "replace Form4.g9mtxt 社長\nclick Form4.OKcom\ndump Form4\n")
        done = subprocess.run(["prlimit", "--fsize=60", RUNNER, "full"], input=scenario.encode(),
                              capture_output=True, env=env, timeout=60)
        out = done.stdout.decode(errors="replace")
        check(done.returncode == 0, f"the runner under a 60-byte limit goes on (status {done.returncode})")
        check("Form4 exists=1 shown=1" in out, "and its editor stays open with the edits, the save refused")
        with open(os.path.join(home, "data", "miltoa", "dmr.txt"), "rb") as table:
            check(b"\x8e\xd0\x92\xb7" not in table.read(), "and the table on disk is the old one")


def signals():
    print("signals end the programs through their normal way out", flush=True)
    for name, program in PROGRAMS.items():
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with tempfile.TemporaryDirectory() as home:
                process = subprocess.Popen([program], env=home_environment(home), stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
                # Up once its first start has put the cost table in place.
                table = os.path.join(home, "data", "miltoa", "dmr.txt")
                deadline = time.monotonic() + 20
                while not os.path.exists(table) and time.monotonic() < deadline:
                    time.sleep(0.05)
                time.sleep(0.3)
                process.send_signal(number)
                try:
                    status = process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    status = "still running"
                check(status == 0, f"{name} on {signal.Signals(number).name} ends with 0 (got {status})")


def read_until(fd, text, timeout=20):
    seen = b""
    deadline = time.monotonic() + timeout
    while text.encode() not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                seen += os.read(fd, 1024)
            except OSError:
                break
    return seen.decode(errors="replace")


def terminal_echo():
    print("miltoa-access-code gives the terminal its echo back", flush=True)
    for how in ("SIGTERM", "Ctrl-C", "SIGHUP"):
        with tempfile.TemporaryDirectory() as home:
            master, slave = pty.openpty()
            process = subprocess.Popen([ACCESS_CODE], stdin=slave, stdout=slave, stderr=slave,
                                       env=home_environment(home), start_new_session=True,
                                       preexec_fn=lambda: __import__("fcntl").ioctl(0, termios.TIOCSCTTY, 0))
            os.close(slave)
            prompt = read_until(master, "新しいアクセスコード")
            echo_while_typing = termios.tcgetattr(master)[3] & termios.ECHO
            if how == "SIGTERM":
                process.send_signal(signal.SIGTERM)
            elif how == "SIGHUP":
                process.send_signal(signal.SIGHUP)
            else:
                os.write(master, b"\x03")  # the terminal sends SIGINT
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
            echo_after = termios.tcgetattr(master)[3] & termios.ECHO
            os.close(master)
            check("新しいアクセスコード" in prompt, f"{how}: it asked for the code in Japanese")
            check(not echo_while_typing, f"{how}: no echo while the code is typed")
            check(bool(echo_after), f"{how}: the echo is back after it was interrupted")


def japanese_and_modes():
    print("miltoa-access-code speaks Japanese and keeps its files to its user", flush=True)
    with tempfile.TemporaryDirectory() as home:
        env = home_environment(home)
        done = subprocess.run([ACCESS_CODE, "--bogus"], capture_output=True, env=env, timeout=30)
        check(done.returncode == 2 and "使い方" in done.stderr.decode(), "an unknown argument gives its usage in Japanese")
        done = subprocess.run([ACCESS_CODE], input=b"one\ntwo\n", capture_output=True, env=env, timeout=30)
        check(done.returncode == 1 and "違います" in done.stderr.decode(),
              "two different codes are refused in Japanese")
        done = subprocess.run(["sh", "-c", 'umask 000; exec "$0"', ACCESS_CODE], input=b"n3w code\nn3w code\n",
                              capture_output=True, env=env, timeout=60)
        setting = os.path.join(home, "config", "miltoa", "access-code")
        check(done.returncode == 0, "a new code is stored: " + done.stderr.decode(errors="replace").strip())
        check(mode(setting) == 0o600, f"under umask 000 the setting is 0600 (got {mode(setting):o})")
        for folder in ("config", "config/miltoa"):
            path = os.path.join(home, folder)
            check(mode(path) == 0o700, f"under umask 000 {folder} is 0700 (got {mode(path):o})")

    with tempfile.TemporaryDirectory() as root:
        env = home_environment(os.path.join(root, "home"))
        env["XDG_CONFIG_DIRS"] = os.path.join(root, "etc-xdg") + ":/nonexistent"
        done = subprocess.run([ACCESS_CODE, "--system"], input=b"office1\noffice1\n", capture_output=True, env=env,
                              timeout=60)
        office = os.path.join(root, "etc-xdg", "miltoa", "access-code")
        check(done.returncode == 0 and os.path.exists(office), "--system stores the office's code")
        check(mode(office) == 0o644, f"readable by the users it is copied to (got {mode(office):o})")
        check("ユーザー" in done.stderr.decode(errors="replace"), "and says what users with a copy of their own do")


def main():
    os.environ.pop("DISPLAY", None)
    size_limit()
    signals()
    terminal_echo()
    japanese_and_modes()
    if failures:
        print(f"process_faults: {len(failures)} failed")
        return 1
    print("process_faults: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
