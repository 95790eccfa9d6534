"""The report half of scripts/orca-speak (run that, not this): reads Orca's debug log against
the times the walk gave its keys (marks.jsonl) and prints, per window, the events in its first
2 s, the delay until Orca spoke and what it said at the opening and at each stop. Also the
test of Orca's key echo, which the driving half leaves out of what a key brought.
The folder of the run is in the RUN environment variable."""
import datetime
import json
import os
import re

from orca_speak_check import UNCHANGED, Causes, describe, judge

RUN = os.environ["RUN"]
MARKS = os.path.join(RUN, "marks.jsonl")


def is_key_echo(text):
    """Orca's echo of a key pressed: a key's name in lower case and a space."""
    return text in ("", " ") or bool(re.fullmatch(r"[a-z0-9 ]{1,16} ?", text)) and text.endswith(" ")


# ---- Reading Orca's log ---------------------------------------------------------------------

STAMP = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - (.*)")
# An event as Orca receives it, before its own queue: "EVENT MANAGER: object:state-changed:focused for [...]".
EVENT = re.compile(r"^EVENT MANAGER: ((?:object|window|focus|document):[a-z:-]*) for \[([^]|]*)\|? ?([^]]*)\]")
# A window of the program taking the screen: its own showing or activation, not the main
# window's and not a question box's (a question asked before the window opens is a window of
# its own).
WINDOW_ROLES = ("dialog", "frame", "window", "file chooser")


def day_seconds(epoch):
    t = datetime.datetime.fromtimestamp(epoch)
    return t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6


def read_log():
    """Utterances (time of day in seconds, the time of day of the program's event Orca was
    answering, text) and the program's events, each with its time of day in seconds."""
    speech, events = [], []
    current = None
    causes = Causes()
    with open(os.path.join(RUN, "orca.log"), errors="replace") as f:
        for line in f:
            m = STAMP.match(line)
            if m:
                current = None
                t = int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
                body = m.group(4)
                causes.line(t, body)
                if body.startswith("SPEECH OUTPUT: '"):
                    current = [t, causes.of(t), body[len("SPEECH OUTPUT: '"):]]
                    speech.append(current)
                elif EVENT.match(body) and "in [application | Corvex]" in body:
                    m = EVENT.match(body)
                    detail = re.search(r"in \[application \| Corvex\] \((-?\d+),", body)
                    events.append((t, m.group(1), m.group(2).strip(), m.group(3).strip(),
                                   detail.group(1) if detail else ""))
            else:
                causes.unstamped(line)
                if current is not None:
                    current[2] += " " + line.strip()
    said = []
    for t, cause, text in speech:
        # The voice Orca spoke it in follows, alone or in a list when a voice was asked for
        # ("'127'[{'established': False}]"); the blank before the closing quote stays, for it
        # marks Orca's echo of a key ("'tab ' {'established': False}").
        text = re.sub(r"\s*\[?\{'established'.*$", "", text)
        text = re.sub(r"'\s*$", "", text)
        # Orca's echo of the key pressed ("tab ", "left shift "), not the program's words.
        if is_key_echo(text):
            continue
        said.append((t, cause, " ".join(text.split())))
    return said, events


def read_activations():
    """The window manager's active window as it changed: (time of day in seconds, title)."""
    path = os.path.join(RUN, "active.log")
    changes = []
    if os.path.exists(path):
        for line in open(path, errors="replace"):
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3:
                try:
                    changes.append((day_seconds(float(parts[0])), parts[2]))
                except ValueError:
                    continue
    return changes


def check_stops(stops, marks, keys, said):
    """Each stop's words (the utterances that answer what the program sent after the stop's
    key and before the next key of any window: a window's stops can come after another
    window's keys, the connection window's after its search's) against the control focused
    after the key (the stop's focus record, read over the bus). Prints each stop, and under a
    stop not heard what was expected and why; returns the stops not heard as (key, expected,
    said, why), and the keys of those among them where the key moved nothing and nothing was
    said. A silent stop is never heard: the walk fails on it, where it felt for an end too."""
    failed = []
    silent = []
    for stop in stops:
        until = min([k for k in keys if k > stop["s"]] or [stop["s"] + 30])
        heard = [w for t, cause, w in said if stop["s"] <= cause < until]
        record = next((m for m in marks if m["kind"] == "focus" and stop["s"] <= m["s"] < until), None)
        facts = record.get("facts") if record else None
        ok, why = judge(facts, stop["what"], heard, record.get("before") if record else None,
                        stop.get("may_stay", False))
        if record is None:
            why = "no focus was read after the key"
        print("  %-9s %s" % (stop["what"] + ":", " | ".join(heard) if heard else
                             "(silent: nothing to move to)" if why == UNCHANGED else "(silent)"))
        if not ok:
            print("    NOT HEARD: expected %s; %s" % (describe(facts), why))
            failed.append((stop["what"], describe(facts), " | ".join(heard) if heard else "(silent)", why))
            if why == UNCHANGED:
                silent.append(stop["what"])
    return failed, silent


def window_report(window, ms, marks, keys, said, events, activations):
    """Prints one window's section: its events in the first 2 s, the delay to Orca's first
    words of it and those words, the windows activated, each stop checked, its notes.
    Returns (stops walked, stops not heard, stops silent where the key moved nothing)."""
    opening = next((m for m in ms if m["kind"] == "open"), None)
    if opening is None:
        # Its opening keys never got as far as the key that opens it: said, with why.
        print("\n== %s\n  not opened" % window)
        for m in ms:
            if m["kind"] in ("note", "missing"):
                print("  %s: %s" % (m["kind"], m["what"]))
        return 0, [], []
    start = opening["s"]
    later = [m["s"] for m in marks if m["s"] > start and m["window"] != window]
    end = min(later) if later else start + 30
    first = [e for e in events if start <= e[0] < end]
    # Counted from the window's own showing: the menu that opened it and a question asked
    # first are not its opening. Without a showing seen, from the first event after the key.
    # The window the key was given in is not the one it opened (a button that starts a
    # transfer in it): its activation again after a message would be taken for the showing.
    before = [title for t, title in activations if t <= start]
    under = re.sub(r" — Corvex$", "", before[-1]) if before else ""
    own = [e for e in first if e[2] in WINDOW_ROLES and e[1] in ("object:state-changed:showing", "window:activate")
           and (window == "Main window" or not re.search(r"site\.(qsn|prm|vkq)( - \w+)?$", e[3]))
           and e[3] not in ("", "Corvex", under)]
    shown = own[0][0] if own else (first[0][0] if first else start)
    # The delay from the last key given before the window showed (the answer to a question
    # asked first, else the opening key).
    given = [m["s"] for m in ms if m["s"] <= shown and m["kind"] in ("open", "key", "tab")] if own else []
    if given and max(given) > start:
        start = max(given)
    in2 = [e for e in events if shown <= e[0] < shown + 2.0]
    kinds = {}
    for e in in2:
        kinds[e[1]] = kinds.get(e[1], 0) + 1
    stops = [m for m in ms if m["kind"] == "tab" and m["s"] >= start]
    first_key = stops[0]["s"] if stops else end
    words = [s for s in said if start <= s[0] < min(first_key, end)]
    print("\n== %s" % window)
    print("  events in its first 2 s%s: %d%s" % ("" if own else " (from the key)", len(in2), (" (" + ", ".join(
        "%d %s" % (n, k) for k, n in sorted(kinds.items(), key=lambda x: -x[1])) + ")") if in2 else ""))
    if not own:
        # A window of the program's title (a please-wait shown for a moment) is not taken
        # for the window's own showing, as a question is not: what it sent is listed.
        shown_windows = [e for e in in2 if e[2] in WINDOW_ROLES and e[1] != "object:state-changed:active"]
        if shown_windows:
            print("  windows in its first 2 s: %s" % ", ".join(
                "+%.3f s %s %s %r (%s)" % (e[0] - start, e[1].split(":")[-1], e[2], e[3], e[4])
                for e in shown_windows))
    if words:
        print("  spoken %.1f s after the key: %s" % (words[0][0] - start, " | ".join(w for _, _, w in words)))
    else:
        print("  not spoken before the next key")
    taken = [(t, title) for t, title in activations if start <= t < min(end, start + 4.0)]
    if taken:
        print("  activated: %s" % ", ".join("+%.1f s %r" % (t - start, title) for t, title in taken))
    # Every stop of the window is checked, those given before its opening key too (the row of
    # the transfer list ticked before Synchronize opens its progress window).
    stops = [m for m in ms if m["kind"] == "tab"]
    failed, silent = check_stops(stops, marks, keys, said)
    print("  stops: %d walked, %d heard, %d not heard (%d of them silent where the key moved nothing)"
          % (len(stops), len(stops) - len(failed), len(failed), len(silent)))
    for m in ms:
        if m["kind"] in ("note", "missing"):
            print("  %s: %s" % (m["kind"], m["what"]))
    return len(stops), failed, silent


def report():
    """Prints the walk's report; returns 4 when a window's walk ran past its time, else 3 when a
    stop was not heard, else 0."""
    if not os.path.exists(MARKS):
        print("no walk was recorded")
        return 0
    said, events = read_log()
    activations = read_activations()
    marks = [json.loads(l) for l in open(MARKS)]
    for m in marks:
        m["s"] = day_seconds(m["t"])
        if m["what"].startswith("program start@"):
            m["s"] = day_seconds(float(m["what"].split("@")[1]))
    keys = sorted(m["s"] for m in marks if m["kind"] in ("open", "key", "tab", "close"))
    order = []
    for m in marks:
        if m["window"] and m["window"] not in order and m["kind"] in ("open", "missing"):
            order.append(m["window"])
    walked, failed, silent = 0, [], []
    for window in order:
        ms = [m for m in marks if m["window"] == window]
        count, missed, quiet = window_report(window, ms, marks, keys, said, events, activations)
        walked += count
        failed.extend((window,) + f for f in missed)
        silent.extend((window, k) for k in quiet)
    floods = sum(1 for _ in open(os.path.join(RUN, "orca.log"), errors="replace") if "FLOOD?" in _)
    print("\nOrca's FLOOD warnings over the run: %d" % floods)
    print("Stops heard: %d of %d walked" % (walked - len(failed), walked))
    if silent:
        # The walk gives a key that may move nothing only where the bus says it can move: one
        # that moved nothing and brought no words is a fault of the walk or of the program.
        print("Stops silent where the key moved nothing (among those not heard):")
        for window, k in silent:
            print("  %s, %s" % (window, k))
    if failed:
        print("Stops not heard:")
        for window, k, expected, heard, why in failed:
            print("  %s, %s: expected %s; said %s; %s" % (window, k, expected, heard, why))
    timed_out = [m for m in marks if m["kind"] == "timeout"]
    if timed_out:
        print("Windows whose walk ran past its time (the rest of each was not walked):")
        for m in timed_out:
            print("  %s: %s" % (m["window"], m["what"]))
    last = [m for m in marks if m["kind"] in ("open", "key", "tab", "close") and m["window"]]
    if os.path.exists(os.path.join(RUN, "walk-ended")) and last:
        print("The whole walk ran past its time in the window: %s" % last[-1]["window"])
    if timed_out:
        return 4
    return 3 if failed else 0
