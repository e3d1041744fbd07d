"""What the Python tests share: a home folder of their own for a program
(HOME and every XDG folder, the office's included, inside it), the fixture
files, a check that says what it expected, a line for each check passed,
and waiting for something to happen.

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
    import check
"""

import os
import time

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
# The table shipped with the programs: 役員 … 新入社員, 200 … 45 yen a minute.
MEETING_TABLE = os.path.join(FIXTURES, "meeting.txt")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def say(message):
    print("  ok  " + message, flush=True)


def wait_for(probe, what, timeout=20.0, every=0.2, errors_mean_not_yet=False):
    """Polls probe() every so many seconds until it returns something true;
    returns that value. With errors_mean_not_yet, an exception from probe()
    counts as "not yet" (windows coming and going), and the failure names
    the last value or error seen."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except Exception as error:
            if not errors_mean_not_yet:
                raise
            last = error
        if time.monotonic() > deadline:
            seen = f" (last seen: {last!r})" if errors_mean_not_yet else ""
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}{seen}")
        time.sleep(every)


def isolated_environment(home, **extra):
    """The environment for a program that keeps all its files under home:
    nothing of the real user's or the office's settings is seen."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env.update({"HOME": home,
                "XDG_DATA_HOME": os.path.join(home, "data"),
                "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "XDG_CONFIG_DIRS": os.path.join(home, "etc-xdg"),
                "XDG_RUNTIME_DIR": home})
    env.update(extra)
    return env
