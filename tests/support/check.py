"""What the Python tests share: a home folder of their own for a program
(HOME and every XDG folder, the office's included, inside it), the fixture
files, and a check that says what it expected.

    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
    import check
"""

import os

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
# The table shipped with the programs: 役員 … 新入社員, 200 … 45 yen a minute.
MEETING_TABLE = os.path.join(FIXTURES, "meeting.txt")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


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
