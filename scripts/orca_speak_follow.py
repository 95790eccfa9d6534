"""Following Orca's debug log as the walk of scripts/orca-speak goes (run that, not this): the
marks of the keys given, the utterances Orca logged with its own time of each, and the waits
for what a key brought. The folder of the run is in the RUN environment variable."""
import json
import os
import re
import time

from orca_speak_report import is_key_echo

RUN = os.environ["RUN"]
MARKS = os.path.join(RUN, "marks.jsonl")
STEP_MOST = 2.5   # seconds a key's words are waited for at most
QUIET = 0.35      # seconds of Orca's silence that end a key's words


def mark(kind, window, what="", **extra):
    """Writes down a key given (kinds open, key, tab: a stop, close), a note, a window missing,
    or what had the focus after a stop's key (kind focus, its facts in `extra`)."""
    now = time.time()
    if kind in ("open", "key", "tab", "close"):
        _spoken["mark"] = now
    record = {"t": now, "kind": kind, "window": window, "what": what}
    record.update(extra)
    with open(MARKS, "a") as f:
        f.write(json.dumps(record) + "\n")


# "mark": when the last key was given; "said": Orca's time of each utterance counted.
_spoken = {"pos": 0, "last": 0.0, "count": 0, "mark": 0.0, "said": []}
SPOKEN_AT = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '([^']*)'", re.M)


def _orca_time(h, m, s):
    """Orca's stamp (the time of day) as seconds since the epoch: the day is the walk's own,
    the nearest to now (a walk running over midnight)."""
    now = time.time()
    day = now - (now + time.localtime(now).tm_gmtoff) % 86400
    t = day + int(h) * 3600 + int(m) * 60 + float(s)
    return min((t - 86400, t, t + 86400), key=lambda x: abs(x - now))


def _read_speech():
    """Follows Orca's log: the count of utterances so far and the time the last one was seen."""
    try:
        with open(os.path.join(RUN, "orca.log"), "rb") as f:
            f.seek(_spoken["pos"])
            raw = f.read()
    except OSError:
        return
    # Only whole lines, and an utterance only once its closing quote is written: Orca may be
    # half way through the last one (read without its quote, it was lost for good and the
    # stop taken for silent). The rest is read again next time.
    raw = raw[:raw.rfind(b"\n") + 1]
    opening = raw.rfind(b"SPEECH OUTPUT: '")
    if opening >= 0 and raw.find(b"'", opening + len(b"SPEECH OUTPUT: '")) < 0:
        raw = raw[:raw.rfind(b"\n", 0, opening) + 1]
    if not raw:
        return
    _spoken["pos"] += len(raw)
    chunk = raw.decode(errors="replace")
    # Orca's echo of the key given ("tab ", "left shift ") is not what the key brought: counted,
    # it ended a stop's wait before the window's words came, and they were heard at the next stop.
    said = [(_orca_time(h, m, sec), w) for h, m, sec, w in SPOKEN_AT.findall(chunk)
            if not is_key_echo(w)]
    if said:
        _spoken["count"] += len(said)
        _spoken["last"] = time.time()
        _spoken["said"].extend(t for t, _ in said)
        _spoken.setdefault("words", []).extend(w for _, w in said)


def words_since(count):
    """Orca's utterances after the first `count` (as counted by _read_speech)."""
    _read_speech()
    return _spoken.get("words", [])[count:]


def settle(most=STEP_MOST, quiet=QUIET):
    """Waits until Orca has said what the last key brought and then kept quiet for `quiet`
    seconds, or `most` seconds in all: a slow window is waited for, a quick one not."""
    start = time.time()
    # Only words Orca spoke after the key count as its words: an utterance of the step before,
    # read late, ended this step's wait before Orca had said anything of it, and the next key
    # came first.
    since = _spoken["mark"] - 0.02

    def heard():
        return any(t >= since for t in _spoken["said"][-50:])
    while time.time() - start < most:
        time.sleep(0.05)
        _read_speech()
        if heard() and time.time() - _spoken["last"] >= quiet:
            return True
    return heard()


def drain(most=12.0, quiet=0.6):
    """Waits until Orca's log has stopped growing for `quiet` seconds (`most` in all): Orca has
    worked through its queue, so what the next key brings is not mixed with what came before."""
    path = os.path.join(RUN, "orca.log")
    start = time.time()
    size, since = -1, time.time()
    while time.time() - start < most:
        now = os.path.getsize(path) if os.path.exists(path) else 0
        if now != size:
            size, since = now, time.time()
        elif time.time() - since >= quiet:
            return True
        time.sleep(0.05)
    return False
