#!/usr/bin/python3
"""The programs as processes, against what the system does to them.

    process_faults.py BUILD_FOLDER

- A file size limit (prlimit --fsize) makes a save fail, as a full disk
  does; it never kills the program with SIGXFSZ.
- SIGTERM, SIGINT and SIGHUP end miltoa and miltoa-mini through their
  normal way out (exit status 0), not by the signal.
- miltoa-access-code gives the terminal its echo back when it is
  interrupted while a code is typed, and across Ctrl-Z and fg turns it off
  again; speaks Japanese, creates its setting and folders for its user
  alone whatever the umask, and writes the office's setting for everyone to
  read with --system, in an office folder every user can read; refuses a
  code too short before storing it, and a target it cannot write before
  asking for the code.
- A user's first start after --system made the office folder takes the
  office's table and code; an office folder the user cannot read leaves the
  built-in table in use, and no access code in place of the office's.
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


def on_a_terminal(home, command=(ACCESS_CODE,)):
    """miltoa-access-code (or command) on a terminal of its own (a pty that
    is its controlling terminal): the terminal's end and the process."""
    master, slave = pty.openpty()
    process = subprocess.Popen(list(command), stdin=slave, stdout=slave, stderr=slave,
                               env=home_environment(home), start_new_session=True,
                               preexec_fn=lambda: __import__("fcntl").ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    return master, process


def terminal_echo():
    print("miltoa-access-code gives the terminal its echo back", flush=True)
    for how in ("SIGTERM", "Ctrl-C", "SIGHUP"):
        with tempfile.TemporaryDirectory() as home:
            master, process = on_a_terminal(home)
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


# Runs a program as a job of its own in the foreground of the terminal on
# its standard input, as a shell with job control does: Ctrl-Z stops it and
# SIGCONT continues it (a process group with no parent in its session, as a
# new session's leader is, is never stopped).
JOB_LAUNCHER = """
import os, signal, sys
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    os.tcsetpgrp(0, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], sys.argv[1:])
while True:
    _, status = os.waitpid(pid, os.WUNTRACED | os.WCONTINUED)
    if os.WIFEXITED(status):
        sys.exit(os.WEXITSTATUS(status))
    if os.WIFSIGNALED(status):
        sys.exit(128 + os.WTERMSIG(status))
"""


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat_file:
        return stat_file.read().rsplit(")", 1)[1].split()[0]


def wait_for_state(pid, wanted, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if (process_state(pid) == "T") == (wanted == "T"):
            return True
        time.sleep(0.05)
    return False


def echo_across_a_stop():
    print("miltoa-access-code keeps the code hidden across Ctrl-Z and fg", flush=True)
    with tempfile.TemporaryDirectory() as home:
        master, launcher = on_a_terminal(home, (sys.executable, "-c", JOB_LAUNCHER, ACCESS_CODE))
        read_until(master, "新しいアクセスコード")
        with open(f"/proc/{launcher.pid}/task/{launcher.pid}/children") as children:
            tool = int(children.read().split()[0])
        os.write(master, b"half")
        os.write(master, b"\x1a")  # Ctrl-Z: the terminal sends SIGTSTP
        stopped = wait_for_state(tool, "T")
        echo_while_stopped = termios.tcgetattr(master)[3] & termios.ECHO
        os.kill(tool, signal.SIGCONT)  # fg
        continued = wait_for_state(tool, "R")
        time.sleep(0.5)
        echo_after_fg = termios.tcgetattr(master)[3] & termios.ECHO
        os.write(master, b"hidden-code-1\n")
        second = read_until(master, "もう一度")
        os.write(master, b"hidden-code-1\n")
        try:
            status = launcher.wait(timeout=60)
        except subprocess.TimeoutExpired:
            launcher.kill()
            status = "still running"
        shown = second + read_until(master, "保存しました", timeout=5)
        os.close(master)
        check(stopped, "Ctrl-Z stops it")
        check(bool(echo_while_stopped), "with the echo back for the shell")
        check(continued and not echo_after_fg, "fg continues it with the echo off again")
        check("hidden-code" not in shown, "the code typed after fg is not shown")
        check(status == 0, f"and it is stored (status {status})")

    # Where nothing could continue it (no shell in its session), Ctrl-Z
    # does not stop it, and the echo stays off.
    with tempfile.TemporaryDirectory() as home:
        master, process = on_a_terminal(home)
        read_until(master, "新しいアクセスコード")
        os.write(master, b"\x1a")
        time.sleep(0.5)
        echo_after = termios.tcgetattr(master)[3] & termios.ECHO
        process.kill()
        process.wait(timeout=20)
        os.close(master)
        check(not echo_after, "Ctrl-Z without a shell to stop to leaves the echo off")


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

    if os.geteuid() != 0:
        # Users take the office's files only from a folder of root's: a
        # user's own --system is refused before the code is asked for.
        with tempfile.TemporaryDirectory() as root:
            env = home_environment(os.path.join(root, "home"))
            env["XDG_CONFIG_DIRS"] = os.path.join(root, "etc-xdg")
            done = subprocess.run([ACCESS_CODE, "--system"], input=b"", capture_output=True, env=env, timeout=60)
            said = done.stderr.decode(errors="replace")
            check(done.returncode == 1 and "chown root" in said and "入力されませんでした" not in said,
                  "a user's --system into a folder of their own is refused with the fix: " + said.strip())
    else:
        office_for_a_root_run()

    with tempfile.TemporaryDirectory() as home:
        env = home_environment(home)
        done = subprocess.run([ACCESS_CODE], input=b"abc\nabc\n", capture_output=True, env=env, timeout=60)
        check(done.returncode == 1 and "4 文字以上" in done.stderr.decode(errors="replace"),
              "a user's code of 3 characters is refused")
        done = subprocess.run([ACCESS_CODE], input=b"abcd\nabcd\n", capture_output=True, env=env, timeout=60)
        check(done.returncode == 0, "a user's code of 4 characters is stored")
        for option, name in (("--version", "miltoa-access-code"),):
            done = subprocess.run([ACCESS_CODE, option], capture_output=True, env=env, timeout=30)
            check(done.returncode == 0 and done.stdout.decode().startswith(name + " "), f"{option} says its version")

    # A target it cannot write is refused before any code is asked for:
    # nothing on standard input, and the reason is the target.
    if os.geteuid() == 0:
        with tempfile.TemporaryDirectory() as root:
            os.chmod(root, 0o755)
            env = home_environment(os.path.join(root, "home"))
            env["XDG_CONFIG_DIRS"] = os.path.join(root, "etc-xdg")
            os.makedirs(os.path.join(root, "etc-xdg"), mode=0o755)
            done = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ACCESS_CODE,
                                   "--system"], input=b"", capture_output=True, env=env, timeout=60)
            said = done.stderr.decode(errors="replace")
            check(done.returncode == 1 and "書き込めません" in said and "入力されませんでした" not in said,
                  "a user's --system is refused before the code is asked: " + said.strip())


def office_for_a_root_run():
    """--system as root: the code for everyone to read, in folders made 0755;
    and what users would refuse, refused before the code is asked for."""
    with tempfile.TemporaryDirectory() as root:
        env = home_environment(os.path.join(root, "home"))
        env["XDG_CONFIG_DIRS"] = os.path.join(root, "etc-xdg") + ":/nonexistent"
        done = subprocess.run([ACCESS_CODE, "--system"], input=b"office1\noffice1\n", capture_output=True, env=env,
                              timeout=60)
        office = os.path.join(root, "etc-xdg", "miltoa", "access-code")
        check(done.returncode == 1 and "8 文字以上" in done.stderr.decode(errors="replace")
              and not os.path.exists(office),
              "--system refuses a code of 7 characters and says why: " + done.stderr.decode(errors="replace").strip())
        done = subprocess.run(["sh", "-c", 'umask 077; exec "$0" --system', ACCESS_CODE],
                              input=b"office12\noffice12\n", capture_output=True, env=env, timeout=60)
        check(done.returncode == 0 and os.path.exists(office), "--system stores the office's code")
        check(mode(office) == 0o644, f"readable by the users it is copied to (got {mode(office):o})")
        for folder in ("etc-xdg", "etc-xdg/miltoa"):
            path = os.path.join(root, folder)
            check(mode(path) == 0o755, f"under umask 077 the folder {folder} it made is 0755 (got {mode(path):o})")
        check("ユーザー" in done.stderr.decode(errors="replace"), "and says what users with a copy of their own do")
        # An office folder left for root alone is opened to everyone's reading.
        os.chmod(os.path.join(root, "etc-xdg", "miltoa"), 0o700)
        done = subprocess.run([ACCESS_CODE, "--system"], input=b"office123\noffice123\n", capture_output=True,
                              env=env, timeout=60)
        folder_mode = mode(os.path.join(root, "etc-xdg", "miltoa"))
        check(done.returncode == 0 and folder_mode == 0o755, f"--system makes a 0700 office folder 0755 (got {folder_mode:o})")

    # A folder users would refuse (another user's, group-writable) with a
    # link at the code's path to a file of root's: refused before any code
    # is asked for, and nothing written, through the link or beside it.
    with tempfile.TemporaryDirectory() as root:
        os.chmod(root, 0o755)
        office = os.path.join(root, "etc-xdg", "miltoa")
        os.makedirs(office)
        os.chown(office, 65534, 65534)
        os.chmod(office, 0o775)
        secret = os.path.join(root, "root-only")
        with open(secret, "wb") as file:
            file.write(b"root's own\n")
        os.chmod(secret, 0o600)
        os.symlink(secret, os.path.join(office, "access-code"))
        env = home_environment(os.path.join(root, "home"))
        env["XDG_CONFIG_DIRS"] = os.path.join(root, "etc-xdg")
        for case in ("another user's folder", "a link in root's folder"):
            done = subprocess.run([ACCESS_CODE, "--system"], input=b"office-code\noffice-code\n", capture_output=True,
                                  env=env, timeout=60)
            said = done.stderr.decode(errors="replace")
            with open(secret, "rb") as file:
                kept = file.read() == b"root's own\n" and mode(secret) == 0o600
            check(done.returncode == 1 and kept and "保存しました" not in said
                  and "アクセスコード:" not in said and os.path.islink(os.path.join(office, "access-code"))
                  and sorted(os.listdir(office)) == ["access-code"],
                  f"--system refuses {case} before asking for the code, and writes nothing: {said.strip()}")
            check(("chown root" in said) if case == "another user's folder" else ("リンク" in said),
                  f"and says what to do about {case}")
            os.chown(office, 0, 0)
            os.chmod(office, 0o755)


def office_for_everyone():
    """--system into an office folder that is not there yet, as root; then a
    user's first start."""
    print("an office set up with --system is every user's", flush=True)
    if os.geteuid() != 0:
        print("  (skipped: needs root to be another user)")
        return
    with tempfile.TemporaryDirectory() as root:
        os.chmod(root, 0o755)
        office = os.path.join(root, "etc-xdg")
        env = home_environment(os.path.join(root, "admin"))
        env["XDG_CONFIG_DIRS"] = office
        done = subprocess.run([ACCESS_CODE, "--system"], input=b"office-code\noffice-code\n",
                              capture_output=True, env=env, timeout=60)
        check(done.returncode == 0, "--system sets the office code in a folder that was not there")
        table = "\"所長\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",900,8,7,6,5,4,3,2,1\r\n".encode("cp932")
        with open(os.path.join(office, "miltoa", "dmr.txt"), "wb") as file:
            file.write(table)
        os.chmod(os.path.join(office, "miltoa", "dmr.txt"), 0o644)

        def first_start(name):
            home = os.path.join(root, name)
            os.makedirs(home)
            os.chown(home, 65534, 65534)
            env = home_environment(home)
            env["XDG_CONFIG_DIRS"] = office
            scenario = ("click Form1.Command2\ntype Form3.パスワード office-code\nclick Form3.Command1\n"
                        "dump Form4\n")
            done = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", RUNNER, "full"],
                                  input=scenario.encode(), capture_output=True, env=env, timeout=60)
            return home, done.returncode, done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")

        home, status, out = first_start("user1")
        with open(os.path.join(home, "data", "miltoa", "dmr.txt"), "rb") as file:
            check(file.read() == table, "a user's first start copies the office's table")
        check(status == 0 and "Form4 exists=1 shown=1" in out, "and the office's code opens the editor")

        # A folder the users cannot read: the built-in table, and why.
        os.chmod(os.path.join(office, "miltoa"), 0o700)
        home, status, out = first_start("user2")
        with open(os.path.join(home, "data", "miltoa", "dmr.txt"), "rb") as file:
            check(file.read().startswith('"役員"'.encode("cp932")),
                  "an office folder the user cannot read leaves the built-in table")
        check(status == 0 and "Form4 exists=0" in out,
              "and no access code stands in for the office's (the built-in one is known to all)")
        check(not os.path.lexists(os.path.join(home, "config", "miltoa", "access-code")),
              "so that the office's is copied once the folder is mended")


def help_and_version_without_a_display():
    """--help and --version of all four programs, with no display at all."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    report = os.path.join(BUILD, "main", "miltoa-report")
    for name, program in [*PROGRAMS.items(), ("miltoa-access-code", ACCESS_CODE), ("miltoa-report", report)]:
        for option in ("--help", "--version"):
            done = subprocess.run([program, option], capture_output=True, env=env, timeout=30)
            out = done.stdout.decode(errors="replace")
            said = out.startswith(name + " ") if option == "--version" else len(out.strip()) > 0
            check(done.returncode == 0 and said, f"{name} {option} without a display ends with 0 and says it "
                  f"(status {done.returncode}: {out[:60]!r} {done.stderr.decode(errors='replace')[:120]!r})")


def main():
    os.environ.pop("DISPLAY", None)
    help_and_version_without_a_display()
    size_limit()
    signals()
    terminal_echo()
    echo_across_a_stop()
    japanese_and_modes()
    office_for_everyone()
    if failures:
        print(f"process_faults: {len(failures)} failed")
        return 1
    print("process_faults: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
