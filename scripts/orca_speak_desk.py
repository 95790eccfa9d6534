"""The desktop's side of the screen-reader walk: keys given through the X server as a hand
gives them, the windows the server shows, and what a text box or a menu offers a reader over the
accessibility bus. Used by scripts/orca-speak.py."""
import re
import subprocess
import time

from orca_speak_bus import atspi, find_named
from orca_speak_follow import mark


# How long a hand holds a key down, and how long after letting it go it lets the modifiers go:
# keys given with no time between (xdotool's key) reach the screen reader with the Ctrl of
# Ctrl+Home already let go before the program has even moved the caret, and Orca then takes the
# move for plain Home and says one character where it says the line for Ctrl+Home.
HOLD = 0.08
LET_GO = 0.04


def hand_key(k):
    """Gives `k` ("Tab", "ctrl+Home", "alt+o") as a hand does: the modifiers pressed, the key
    pressed and held, let go, then the modifiers let go, newest first."""
    parts = k.split("+")
    mods, last = parts[:-1], parts[-1]
    args = ["xdotool"]
    for m in mods:
        args += ["keydown", m]
    args += ["keydown", last, "sleep", str(HOLD), "keyup", last]
    if mods:
        args += ["sleep", str(LET_GO)]
        for m in reversed(mods):
            args += ["keyup", m]
    subprocess.run(args, check=False, timeout=10)


def at_end(facts, k):
    """Whether `k` has nowhere to go from the row `facts` describes: Home (or Up) on the first
    row, Down (or End) on the last, as the bus gives its place (unknown: it may move)."""
    row, rows = (facts or {}).get("row", -1), (facts or {}).get("rows", -1)
    if row is None or rows is None or row < 0 or rows <= 0:
        return False
    if k in ("Home", "ctrl+Home", "Up"):
        return row == 0
    if k in ("Down", "End", "ctrl+End"):
        return row >= rows - 1
    return False



def active_title():
    r = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True, text=True, timeout=10)
    return r.stdout.strip()


def wait_title(pattern, timeout=15.0):
    end = time.time() + timeout
    while time.time() < end:
        title = active_title()
        if re.search(pattern, title):
            return title
        time.sleep(0.1)
    return None


def shown_titles():
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True, text=True, timeout=10)
    titles = []
    for wid in r.stdout.split():
        n = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True, timeout=10).stdout.strip()
        titles.append(n)
    return titles


def text_probe(window, name):
    """Writes down what a text box offers a reader over the bus: its whole text, its length,
    its selection and the text of that selection, beside what Orca said of it."""
    o = find_named("text", name)
    if o is None:
        mark("note", window, "text probe: no text box %r" % name)
        return
    try:
        t = o.queryText()
        start, end = t.getSelection(0) if t.getNSelections() else (-1, -1)
        # The runs of text attributes a reader splits a line by: each should cover characters.
        runs = []
        for offset in (0, t.characterCount - 1):
            attributes, run_start, run_end = t.getAttributeRun(offset, False)
            runs.append("at %d: %d..%d" % (offset, run_start, run_end))
        mark("note", window, "text probe of %r: text %r (%d characters), selection %d..%d = %r, attribute runs %s"
             % (o.name, t.getText(0, -1), t.characterCount, start, end,
                t.getText(start, end) if start >= 0 else "", "; ".join(runs)))
    except Exception as e:
        mark("note", window, "text probe of %r failed: %s" % (o.name, e))


def wait_showing(parent, role, timeout=8.0):
    """Waits until a child of `parent` with the role is showing (a menu's popup)."""
    p = atspi()
    end = time.time() + timeout
    while time.time() < end:
        try:
            parent.clearCache()
            for j in range(parent.childCount):
                c = parent.getChildAtIndex(j)
                if c is not None and c.getRoleName() == role and c.getState().contains(p.STATE_SHOWING):
                    return True
        except Exception:
            pass
        time.sleep(0.05)
    return False
