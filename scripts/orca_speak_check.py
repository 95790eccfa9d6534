"""Whether Orca's words for a stop of scripts/orca-speak name the control that has the focus
after the stop's key (run that, not this), and which of Orca's words a key brought: each
utterance goes with the program's event Orca was answering when it spoke, and that event's
arrival, not the utterance's own time, says which key it belongs to. Pure Python, no desktop:
`python3 scripts/orca_speak_check.py` runs its own table of cases."""
import re

# Keys that take the focus somewhere (a listener hears where it went: its name). After the
# other keys (arrows, Space, typing) the control stays and its new value or state is enough.
MOVES_FOCUS = re.compile(r"^(shift\+)?(Tab|ISO_Left_Tab)$|^(ctrl\+)?(shift\+)?Tab$|^Return$|^KP_Enter$|^Escape$|^alt\+")
# Keys that move a caret by lines in a text of several lines: Orca reads the line it reaches.
LINE_KEYS = re.compile(r"^(ctrl\+)?(Up|Down|Page_Up|Page_Down|Prior|Next|Home|End)$")
# Keys after which the state word alone names what changed (Space ticks a row, Left closes a
# tree item).
STATE_KEYS = re.compile(r"^(space|Left|Right|plus|minus|KP_Add|KP_Subtract)$")
# Orca's words for a state (the word, the word when the state is not set); a state Orca speaks
# only for objects that can have it.
STATE_WORDS = {"checked": ("checked", "not checked"), "expanded": ("expanded", "collapsed"),
               "pressed": ("pressed", "not pressed")}
# Keys that move a caret within a line, and Orca's words when such a key takes a selection away.
CARET_KEYS = re.compile(r"^(shift\+)?(Left|Right|Home|End)$")
SELECTION_REMOVED = "Text unselected"
UNCHANGED = "unchanged: the key moved nothing and Orca said nothing"
# The facts that say whether a key changed anything a listener could hear.
SAME = ("role", "name", "holder", "value", "line", "caret", "states")


def tokens(text):
    """Words and numbers in lower case: the marks between them (a label's colon, a title's
    dots, Orca's full stops and the separators between its utterances) do not count."""
    return re.findall(r"\w+", (text or "").lower())


def without(hay, part):
    """`hay` with every run of the words `part` taken out: a control's name said with it is no
    word of its value ("Loop 2 Address" holds no new value 2)."""
    if not part:
        return hay
    out, i, n = [], 0, len(part)
    while i < len(hay):
        if hay[i:i + n] == part:
            i += n
        else:
            out.append(hay[i])
            i += 1
    return out


def find_outside(hay, needle, part, not_after=None):
    """Whether the words `needle` stand together in `hay` somewhere not wholly inside a run of
    the words `part`: a control's name said with it is no word of its value ("Loop 2 Address"
    holds no new value 2), while a value that holds the name ("02 - Apollo Panel" of "Panel:")
    is its value all the same."""
    n, m = len(needle), len(part)
    inside = set()
    if m:
        for j in range(len(hay) - m + 1):
            if hay[j:j + m] == part:
                inside.update(range(j, j + m))
    for i in range(len(hay) - n + 1):
        if hay[i:i + n] != needle or (not_after and i > 0 and hay[i - 1] == not_after):
            continue
        if not all(k in inside for k in range(i, i + n)):
            return True
    return False


def find(hay, needle, not_after=None):
    """Whether the words `needle` stand together in `hay` (not after the word `not_after`)."""
    n = len(needle)
    for i in range(len(hay) - n + 1):
        if hay[i:i + n] == needle and not (not_after and i > 0 and hay[i - 1] == not_after):
            return True
    return False


def state_phrases(facts, key=""):
    """Orca's words for the control's states that a key can change ("checked" or "not
    checked", "expanded" or "collapsed", ...), for the states the control can have: a state
    set, its opposite where the control says it can have it, "not checked" after Space (a
    list's tick rows do not say they are checkable)."""
    states = facts.get("states") or []
    if facts.get("role") == "radio button":
        # Orca names a radio button's checked state "selected".
        return ["selected" if "checked" in states else "not selected"]
    out = []
    for state, (on, off) in STATE_WORDS.items():
        if state in states:
            out.append(on)
        elif (state == "checked" and ("checkable" in states or key == "space")
              or state == "expanded" and "expandable" in states
              or state == "pressed" and facts.get("role") == "toggle button"):
            out.append(off)
    return out


def changed_in_place(before, after, key):
    """Whether a key that keeps the focus where it was (an arrow, Space, Home, End, a typed
    key) changed the focused control's value or one of the states Orca speaks: the same
    control (role, name, holder) with another value or state. A listener then needs the new
    value or state; the control's name alone says nothing of what the key did. A key that
    moved to another row or button (another name) is not this."""
    return bool(what_changed(before, after, key))


def what_changed(before, after, key):
    """The set of what a key changed in place: "value", "state" (see changed_in_place)."""
    if before is None or after is None or MOVES_FOCUS.match(key):
        return set()
    if any(before.get(k) != after.get(k) for k in ("role", "name", "holder")):
        return set()
    spoken = lambda facts: {s for s in facts.get("states") or [] if s in STATE_WORDS}
    out = set()
    if (before.get("value") or "").strip() != (after.get("value") or "").strip():
        out.add("value")
    if spoken(before) != spoken(after):
        out.add("state")
    return out


def unchanged(before, after):
    """Whether the key left the focus where it was, as it was."""
    return before is not None and after is not None and all(before.get(k) == after.get(k) for k in SAME)


def expectation(facts, key, before=None):
    """What the words of a stop must hold: ("line", text), the line at the caret, to be said
    whole and alone; ("any", [phrases]), one of them said; ("none", why) when the control
    offers a listener nothing to hear (unnamed and empty). `before`, the focus before the key:
    where the key changed the control's value or state, only the new value or state will do."""
    if facts is None:
        return ("none", "no control of the program has the focus")
    name = (facts.get("name") or "").strip()
    value = (facts.get("value") or "").strip()
    line = facts.get("line")
    if line is not None and LINE_KEYS.match(key):
        return ("line", line)
    changed = what_changed(before, facts, key)
    if before is None and not MOVES_FOCUS.match(key) and not CARET_KEYS.match(key) and (value or state_phrases(facts, key)):
        # The focus before the key was not read: whether the key changed the value cannot be
        # told, so the name alone does not show the key was heard; the value or state must be said.
        changed = {"value"} if value else {"state"}
    news = ([value] if "value" in changed and value else []) + (state_phrases(facts, key) if "state" in changed else [])
    if news:
        return ("any", news)
    phrases = []
    if name:
        phrases.append(name)
    moved = bool(MOVES_FOCUS.match(key))
    if value and (not moved or not name):
        phrases.append(value)
    if line is not None and line.strip() and (not moved or not name):
        phrases.append(line.strip())
    if not name and not value and facts.get("column"):
        # An empty cell of a grid: its column names where the listener is.
        phrases.append(facts["column"])
    if STATE_KEYS.match(key):
        phrases.extend(state_phrases(facts, key))
    if CARET_KEYS.match(key):
        # An arrow that takes away a selection (the whole text of a cell's editor, selected as
        # it opened): Orca's word for that change.
        phrases.append(SELECTION_REMOVED)
    if not phrases:
        return ("none", "an unnamed %s with no value" % (facts.get("role") or "control"))
    return ("any", phrases)


def describe(facts):
    """The focused control as the report prints it: role, name, value or line, states."""
    if facts is None:
        return "(nothing focused)"
    parts = [facts.get("role") or "?", repr(facts.get("name") or "")]
    if facts.get("holder") and facts.get("holder") != facts.get("name"):
        parts.append("in %r" % facts["holder"])
    if facts.get("value"):
        parts.append("value %r" % facts["value"][:120])
    if facts.get("line") is not None:
        parts.append("line %r" % facts["line"][:160])
    if facts.get("states"):
        parts.append("[%s]" % ", ".join(s for s in facts["states"] if s not in ("enabled", "sensitive")))
    if facts.get("column") and not facts.get("name"):
        parts.append("in column %r" % facts["column"])
    if facts.get("children"):
        parts.append("holding %s" % ", ".join(facts["children"]))
    return " ".join(parts)


# What Orca adds to a line as the caret enters or leaves a table or a link of a page: not part
# of the line.
LINE_CONTEXT = re.compile(r"^(table with \d+ rows? \d+ columns?|leaving table|link)\.?$", re.I)


def judge(facts, key, said, before=None, may_stay=False):
    """(heard, why): whether the utterances `said` (the stop's words, in order) name the
    control `facts` describes after `key`. A line must be said whole, and nothing more: the
    report's lines were heard three at a time, then every table at once, then cut short. A
    stop that brought no words is never heard: where the walk felt for an end (`may_stay`:
    Home on what may be the first row, Down on what may be the last) and the key changed
    nothing (`before`, the focus before it, is the same), why is UNCHANGED, and the walk gives
    such keys only where the bus says there is somewhere to move. A word of a value or state
    the key changed counts only outside the control's name said with it."""
    if not said:
        if unchanged(before, facts):
            return False, UNCHANGED if may_stay else "the key moved nothing and nothing was said"
        return False, "nothing was said"
    kind, want = expectation(facts, key, before)
    if kind == "none":
        return False, want
    if kind == "line":
        body = [w for w in said if not LINE_CONTEXT.match(w.strip())]
        # Character for character (spaces aside): a line that lost its closing bracket was
        # not said whole.
        if " ".join(body).split() == (want.split() or ["blank"]):
            return True, "the line"
        got = tokens(" ".join(body))
        expected = tokens(want) or ["blank"]
        if not got:
            return False, "the line was not said"
        if got == expected:
            return False, "the line was said with other marks"
        if find(got, expected):
            return False, "the line was said among other words (%d words for %d)" % (len(got), len(expected))
        return False, "the line was not said whole"
    # Words of the window's title or of the group around the control, said as the window opened
    # or the focus entered the group, name neither the control nor its value.
    text = " ".join(said).lower()
    facts = facts or {}
    own = " ".join((facts.get("name") or "").lower().split())
    for around in (facts.get("window"), facts.get("holder"), facts.get("group")):
        around = " ".join((around or "").lower().split())
        # A group named by the start of its controls' names ("Access Level 2 Code" of "Access
        # Level 2 Code digit 1") is part of the name said: only other words are taken out.
        if around and around not in own:
            text = text.replace(around, " ")
    hay = tokens(text)
    states = set(state_phrases(facts, key))
    name = tokens(facts.get("name"))
    wrong = wrong_state(facts, key, said)
    if wrong:
        return False, "the state said is not the control's: %r" % wrong
    for phrase in want:
        need = tokens(phrase)
        if not need or re.search(r"[<>()\[\]]", phrase):
            # A phrase of marks, or one whose brackets are part of it ("...", "<None>"): looked
            # for as it stands (its blanks aside), so "<None" is not "<None>".
            flat = " ".join(phrase.lower().split())
            if re.search(r"(?<![\w<(\[])" + re.escape(flat) + r"(?![\w>)\]])", " ".join(text.split())):
                return True, phrase
            continue
        not_after = "not" if phrase in states and not phrase.startswith("not") else None
        if need == name:
            found = find(hay, need, not_after)
        else:
            # Any phrase but the name itself is looked for outside the name's words.
            found = find_outside(hay, need, name, not_after)
        if found:
            return True, phrase
    return False, "none of %s was said" % ", ".join(repr(p) for p in want)


def wrong_state(facts, key, said):
    """The state word said that contradicts the control's state after a key that reached it (a
    radio button an Alt letter selected, read "not selected"), or None."""
    if not facts or facts.get("role") not in ("radio button", "check box", "toggle button"):
        return None
    hay = tokens(" ".join(said))
    right = state_phrases(facts, "space" if facts.get("role") == "check box" else key)
    for phrase in right:
        opposite = phrase[4:] if phrase.startswith("not ") else "not " + phrase
        # A word of a state counts only where "not" does not stand before it.
        said_state = lambda words: find(hay, words.split(), not_after=None if words.startswith("not ") else "not")
        if said_state(opposite) and not said_state(phrase):
            return opposite
    return None


class Causes:
    """Which program event Orca was answering when it spoke, read from Orca's debug log line
    by line: an event is queued as it arrives ("EVENT MANAGER: Queueing <event>") and handled
    later ("Dequeued <event>", then its PROCESS block, in which Orca speaks); a key is handled
    as it comes. An utterance's cause is the arrival of the event being handled (or handled
    last: what Orca says later of it still answers it), else the utterance's own time."""

    def __init__(self):
        self.queued = {}
        self.cause = None
        self.key_block = False

    def line(self, t, body):
        """A stamped line of the log: its time (seconds) and its text after the stamp."""
        if self.key_block:
            # The first stamp of a key's block is when Orca took the key.
            self.cause, self.key_block = t, False
        if body.startswith("EVENT MANAGER: Queueing "):
            self.queued.setdefault(body[len("EVENT MANAGER: Queueing "):], []).append(t)
        elif body.startswith("EVENT MANAGER: Pruning "):
            times = self.queued.get(body[len("EVENT MANAGER: Pruning "):])
            if times:
                times.pop(0)
        elif body.startswith("EVENT MANAGER: Dequeued "):
            times = self.queued.get(body[len("EVENT MANAGER: Dequeued "):])
            self.cause = times.pop(0) if times else t

    def unstamped(self, text):
        """A line without a stamp: a key's block begins ("vvvvv PROCESS ATSPI_KEY_...")."""
        if text.startswith("vvvvv PROCESS ATSPI_KEY"):
            self.key_block = True

    def of(self, t):
        """The cause of an utterance spoken at `t`."""
        return self.cause if self.cause is not None else t


def _self_test():
    cases = [
        # (facts, key, said, heard)
        ({"role": "push button", "name": "Close"}, "Tab", ["Close push button."], True),
        # The window's announcement, words of another control: not this stop's.
        ({"role": "push button", "name": "Close"}, "Tab", ["Zone Manager dialog.", "Zones. List with 501 items."], False),
        ({"role": "combo box", "name": "Address", "value": "2"}, "Down", ["2"], True),
        ({"role": "combo box", "name": "Address", "value": "2"}, "Down", ["1"], False),
        # After Tab the name is wanted, not a value that happens to be said.
        ({"role": "spin button", "name": "Zone", "value": "1"}, "Tab", ["1"], False),
        ({"role": "table cell", "name": "Loop 1", "states": ["expandable", "expanded"]}, "Right", ["expanded."], True),
        ({"role": "table cell", "name": "Loop 1", "states": ["expandable"]}, "Left", ["expanded."], False),
        ({"role": "table cell", "name": "Loop 1", "states": ["expandable"]}, "Left", ["collapsed."], True),
        ({"role": "table cell", "name": "001", "states": ["checkable", "checked"]}, "space", ["not checked"], False),
        ({"role": "table cell", "name": "001", "states": ["checkable", "checked"]}, "space", ["checked"], True),
        ({"role": "table cell", "name": "001", "states": ["checkable"]}, "space", ["not checked"], True),
        # A list row names the row.
        ({"role": "table cell", "name": "001 - Call Point", "holder": "Loop Inputs"}, "Down", ["Loop Inputs table"], False),
        ({"role": "table cell", "name": "001 - Call Point", "holder": "Loop Inputs"}, "Down",
         ["001 - Call Point. Type Call Point."], True),
        ({"role": "push button", "name": "..."}, "Tab", ["... push button"], True),
        ({"role": "push button", "name": ""}, "Tab", ["push button"], False),
        (None, "Tab", ["Close push button."], False),
        # A line: whole, alone.
        ({"role": "text", "name": "Report", "line": "Panel Text\n"}, "Down", ["Panel Text"], True),
        ({"role": "text", "name": "Report", "line": "Panel Text\n"}, "Down", ["Panel Tex"], False),
        ({"role": "text", "name": "Report", "line": "ZARVON NETWORK CONFIGURATION\n"}, "Down",
         ["ZARVON NETWORK CONFIGURATION /tmp/site.qsn 16/12/2026 15:18"], False),
        ({"role": "text", "name": "Report", "line": "Default dB(A)"}, "Down", ["Default dB(A"], False),
        ({"role": "text", "name": "Report", "line": "Default  dB(A)\n"}, "Down", ["Default dB(A)"], True),
        ({"role": "text", "name": "Report", "line": "\n"}, "Down", ["blank"], True),
        ({"role": "text", "name": "Report", "line": "Panel 01"}, "Down", ["table with 3 rows 2 columns", "Panel 01"], True),
        ({"role": "text", "name": "Report", "line": "Panel 01"}, "Down", [], False),
        # Space unticking a row of a list that does not say its rows are checkable.
        ({"role": "table cell", "name": "002", "states": ["selected"]}, "space", ["not checked."], True),
        ({"role": "table cell", "name": "002", "states": ["selected"]}, "space", ["checked."], False),
        ({"role": "radio button", "name": "AND / All", "states": ["checkable", "checked"]}, "space", ["selected"], True),
        ({"role": "radio button", "name": "AND / All", "states": ["checkable", "checked"]}, "space",
         ["not selected"], False),
        # An empty cell of a grid, by its column.
        ({"role": "table cell", "name": "", "holder": "Loop 1", "column": "Location Text"}, "Tab",
         ["Location Text, row 1 text."], True),
        ({"role": "table cell", "name": "", "holder": "Loop 1", "column": "Location Text"}, "Tab", ["Zone, row 1 text."],
         False),
        # Right taking away the selection of a cell's editor.
        ({"role": "table cell", "name": "3", "holder": "Loop 1"}, "Right", ["Text unselected."], True),
        ({"role": "table cell", "name": "3", "holder": "Loop 1"}, "Down", ["Text unselected."], False),
        # On Tab a text of several lines is named by its name.
        ({"role": "text", "name": "Report", "line": "Panel 01"}, "Tab", ["Report read only text."], True),
    ]
    # Silence after a key that changed nothing is no fault; after one that moved, it is.
    row = {"role": "table cell", "name": "001", "holder": "Loop Inputs", "states": ["selected"]}
    radio = {"role": "radio button", "name": "AND / All", "states": ["checkable", "checked"]}
    unchanged_cases = [(row, "Down", [], dict(row, name="002"), True, False),
                       (row, "Down", [], None, True, False), (radio, "Down", [], dict(radio), False, False),
                       # A silent stop fails the walk, where it felt for an end too (these were heard).
                       (row, "Home", [], dict(row), True, False), (row, "Down", [], dict(row), True, False),
                       (radio, "Down", [], dict(radio), True, False),
                       # Words, where the key moved nothing: the row named is heard.
                       (row, "Home", ["001"], dict(row), True, True)]
    # A key that changed the value or state in place: the new value or state must be said, the
    # control's name alone is not enough (the name-only rows passed before), and a value said
    # in part is not the value.
    qty = {"role": "combo box", "name": "Quantity", "holder": "New Device", "value": "1"}
    delay = {"role": "combo box", "name": "Input Delay", "holder": "Device", "value": "0"}
    night = {"role": "combo box", "name": "Night Mode", "holder": "Device", "value": "Disabled"}
    address = {"role": "combo box", "name": "Address", "holder": "Node", "value": "1"}
    bypass = {"role": "check box", "name": "Bypass", "holder": "Device", "states": ["checkable"]}
    changed_cases = [
        (address, "Down", ["Address combo box. 1."], dict(address, value="2"), False),
        (address, "Down", ["2."], dict(address, value="2"), True),
        (bypass, "space", ["Bypass check box not checked."], dict(bypass, states=["checkable", "checked"]), False),
        (bypass, "space", ["checked."], dict(bypass, states=["checkable", "checked"]), True),
        (qty, "End", ["Quantity combo box."], dict(qty, value="240"), False),
        (qty, "End", ["240 selected"], dict(qty, value="240"), True),
        (dict(qty, value="240"), "Home", ["unselected"], qty, False),
        (dict(qty, value="240"), "Home", ["Quantity combo box 240."], qty, False),
        (dict(qty, value="240"), "Home", ["1"], qty, True),
        (qty, "End", ["40 selected"], dict(qty, value="240"), False),
        (delay, "End", ["20 selected"], dict(delay, value="120"), False),
        (delay, "End", ["Input Delay combo box"], dict(delay, value="120"), False),
        (delay, "End", ["120"], dict(delay, value="120"), True),
        (dict(night, value="Enabled"), "Home", [], night, False),
        (dict(night, value="Enabled"), "Home", ["Night Mode"], night, False),
        (dict(night, value="Enabled"), "Home", ["Disabled."], night, True),
        (address, "a", ["Address"], dict(address, value="2"), False),
        # Down to another row of a list: the row's name is what changed, as before.
        (row, "Down", ["002"], dict(row, name="002"), True),
        # A Tab names the control it reached, whatever its value.
        (qty, "Tab", ["Quantity combo box"], dict(qty, value="240"), True),
        # A name that holds the new value's number says nothing of the value (these were heard).
        (dict(address, name="Loop 2 Address"), "Down", ["Loop 2 Address combo box."],
         dict(address, name="Loop 2 Address", value="2"), False),
        (dict(address, name="Zone 5", value="4"), "Up", ["Zone 5"], dict(address, name="Zone 5", value="5"), False),
        (dict(delay, name="Delay 120 s", value="60"), "End", ["Delay 120 s combo box"],
         dict(delay, name="Delay 120 s", value="120"), False),
        # The same name with the new value said apart from it is heard.
        (dict(address, name="Loop 2 Address"), "Down", ["Loop 2 Address combo box. 2."],
         dict(address, name="Loop 2 Address", value="2"), True),
        (dict(address, name="Zone 5", value="4"), "Up", ["5"], dict(address, name="Zone 5", value="5"), True),
    ]
    # The cases the check once passed or refused wrongly.
    panel = {"role": "combo box", "name": "Panel:", "holder": "Zones by Node", "value": "02 - Apollo Panel"}
    loop = {"role": "combo box", "name": "Address", "holder": "Node", "group": "Loop 2", "value": "2"}
    radio_alt = {"role": "radio button", "name": "OR / Any", "states": ["checkable", "checked"]}
    zone = {"role": "spin button", "name": "Zone", "value": "4", "window": "Zone Manager"}
    none_box = {"role": "combo box", "name": "Message", "value": "<None>"}
    changed_cases += [
        # A value that holds the control's own name is its value.
        (dict(panel, value="01 - Main Panel"), "Down", ["02 - Apollo Panel"], panel, True),
        # The group's words that hold the number are not the value.
        (dict(loop, value="1"), "Down", ["Loop 2"], loop, False),
        (dict(loop, value="1"), "Down", ["2"], loop, True),
        # "<None" is not "<None>".
        (dict(none_box, value="Fire"), "Up", ["<None"], none_box, False),
        (dict(none_box, value="Fire"), "Up", ["<None>"], none_box, True),
        # Focus before the key not read: the name alone does not show the key was heard.
        (None, "Down", ["Address combo box"], dict(address, value="2"), False),
        (None, "Down", ["2"], dict(address, value="2"), True),
        # "not selected" after an Alt letter that selected the radio button.
        (None, "alt+o", ["OR / Any radio button not selected"], radio_alt, False),
        (None, "alt+o", ["OR / Any radio button selected"], radio_alt, True),
        # A window title holding the control's name does not name the control.
        (None, "Tab", ["Zone Manager dialog"], zone, False),
        (None, "Tab", ["Zone Manager dialog", "Zone spin button 4"], zone, True),
        # Heard on the desktop: a group named by the start of its controls' names, a check box
        # said not checked as it is, a name whose blanks the reader said once.
        (None, "Tab", ["Access Level 3 Code panel.", "Access Level 3 Code digit 1 combo box.", "2."],
         {"role": "combo box", "name": "Access Level 3 Code digit 1", "group": "Access Level 3 Code", "value": "2"}, True),
        (None, "Tab", ["Existing panel.", "Quick Load check box not checked."],
         {"role": "check box", "name": "Quick Load", "states": []}, True),
        (None, "Tab", ["Quick Load check box checked."], {"role": "check box", "name": "Quick Load", "states": []}, False),
        (None, "Tab", ["Blank Zarvon / Zarvon Vireo Network Project.", "selected radio button"],
         {"role": "radio button", "name": "Blank Zarvon / Zarvon Vireo        Network Project",
          "states": ["checkable", "checked"]}, True),
    ]
    failed = 0
    for before, key, said, facts, want in changed_cases:
        got, why = judge(facts, key, said, before)
        if got != want:
            failed += 1
            print("FAIL changed %r %s %r -> %r: %s (%s)" % (before, key, said, facts, got, why))
    for before, key, said, facts, may_stay, want in unchanged_cases:
        if judge(facts, key, said, before, may_stay)[0] != want:
            failed += 1
            print("FAIL unchanged %r -> %r" % (before, facts))
    for facts, key, said, want in cases:
        got, why = judge(facts, key, said)
        if got != want:
            failed += 1
            print("FAIL %r %s %r: %s (%s)" % (facts, key, said, got, why))
    # Causes: the window's announcement, handled after the Tab was given, belongs to the window's
    # activation queued before it; the Tab's focus event's words to the Tab.
    log = [(10.0, "EVENT MANAGER: Queueing window:activate [dialog | Zones] (0,0,None) from [application | Corvex]"),
           (10.1, "EVENT MANAGER: Queueing object:state-changed:focused [list | Zones] (1,0,None) from [application | Corvex]"),
           (12.0, "EVENT MANAGER: Dequeued window:activate [dialog | Zones] (0,0,None) from [application | Corvex]"),
           (12.1, "SPEECH"),
           (12.2, "EVENT MANAGER: Queueing object:state-changed:focused [push button | Close] (1,0,None) from [application | Corvex]"),
           (12.3, "EVENT MANAGER: Dequeued object:state-changed:focused [list | Zones] (1,0,None) from [application | Corvex]"),
           (12.4, "SPEECH"),
           (12.5, "EVENT MANAGER: Dequeued object:state-changed:focused [push button | Close] (1,0,None) from [application | Corvex]"),
           (12.6, "SPEECH"),
           (12.7, "SPEECH")]
    causes = Causes()
    got = []
    for t, body in log:
        if body == "SPEECH":
            got.append(causes.of(t))
        else:
            causes.line(t, body)
    if got != [10.0, 10.1, 12.2, 12.2]:
        failed += 1
        print("FAIL causes: %r" % got)
    print("%d passed, %d failed" % (len(cases) + len(unchanged_cases) + len(changed_cases) + 1 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    raise SystemExit(_self_test())
