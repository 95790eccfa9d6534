"""The two halves of scripts/orca-speak (run that, not this): `drive` gives the program its
keys and writes down when each was given (following Orca's log as it goes, in
orca_speak_follow.py); `report` (in orca_speak_report.py) reads Orca's debug log against those
times.
The folder of the run is in the RUN environment variable."""
import os
import re
import subprocess
import sys
import time

from orca_speak_bus import (VIEWS, app, atspi, button_letter, current_page, find_named, focus_facts, focus_stops,
                            focused, focused_object, push_button, shown_label)
from orca_speak_follow import _read_speech, _spoken, drain, mark, settle, words_since
from orca_speak_desk import active_title, at_end, hand_key, shown_titles, text_probe, wait_showing, wait_title
from orca_speak_report import report

RUN = os.environ["RUN"]
MARKS = os.path.join(RUN, "marks.jsonl")
PROJECT = os.path.join(RUN, "site.qsn")
# The walk's second project, holding what the windows that edit a site's entries need: an entry
# of every cause-and-effect kind, devices with a base sounder, I/O modules (tests/app/shell/
# WalkSite_test.cpp keeps it current). Copied under the same file name, so titles match alike.
FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca-site.qsn")
FIXTURE_COPY = os.path.join(RUN, "fixture", "site.qsn")
# Windows walked in that project; a walk of only these starts the program on it.
FIXTURE_WINDOWS = ("Disablement wizard", "Test mode wizard", "Group wizard", "Area wizard",
                   "Mode change wizard", "Sensor modes", "I/O module editor", "I/O channel editor",
                   "Base sounder hosts", "Modem", "Information", "Dial-up", "Please wait")
# Walked in the walk's own project as well: in the whole walk, their sections of the shipped
# site are named apart.
WALKED_IN_BOTH = ("Disablement wizard", "Test mode wizard", "I/O module editor", "I/O channel editor")
# The single-panel transfer, walked in a project of its own: the program started on a single
# panel's text configuration (scripts/orca-single.vkq, which the program imports as a new
# single-panel project beside it), the simulated panel a single panel of protocol 1.9.
SINGLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca-single.vkq")
SINGLE_WINDOWS = ("Single-panel transfer", "Single-panel send", "Single-panel retrieve")
# The cause-and-effect summary's title, which a wizard's closing goes back to: "Cause and
# Effect ..." alone matched the wizards' own titles too, and a wizard taken for closed stayed
# open under the next step's keys.
SUMMARY_TITLE = r"^Cause and Effect Useage"
TABS = 8          # Tab stops walked in a window unless its step says otherwise
SETTLE = 2.5      # seconds a window is left alone after its opening key


# Seconds the walk of one window may take, from its first key (ORCA_WINDOW_LIMIT sets it): a
# window past it is written down as timed out by name, closed by Escape, and the walk goes on
# with the next window, so one slow window no longer leaves every later one unwalked.
WINDOW_LIMIT = float(os.environ.get("ORCA_WINDOW_LIMIT", "300"))
_window_clock = {"name": "", "since": 0.0, "over": set()}


def window_time_left(window):
    """False when `window`'s walk has had its time: the first key past it writes the time-out
    down and closes the window; the window's later keys are not given."""
    if not window:
        return True
    clock = _window_clock
    if window in clock["over"]:
        return False
    if window != clock["name"]:
        clock["name"], clock["since"] = window, time.time()
        return True
    spent = time.time() - clock["since"]
    if spent <= WINDOW_LIMIT:
        return True
    clock["over"].add(window)
    mark("timeout", window, "its walk took more than %d s" % WINDOW_LIMIT)
    for _ in range(3):
        subprocess.run(["xdotool", "key", "Escape"], check=False, timeout=10)
        time.sleep(0.5)
    return False


# ---- Driving --------------------------------------------------------------------------------

def key(k, window="", kind="key", pause=None, may_stay=False):
    """Gives a key and waits for Orca's words of it (pause: a fixed wait instead). A key that
    opens a window is given once Orca is idle. A stop (kind "tab") returns what has the focus
    after it (orca_speak_bus.focus_facts), written down for the check of Orca's words.
    may_stay: a stop where the walk feels for an end (Home on what may be the first row, Down
    on what may be the last). A key that moves nothing brings no words, and a silent stop is
    not heard: where the bus says the row is already the first (Home) or the last (Down), the
    key is not given and the focus as it stands is returned."""
    if not window_time_left(window):
        return None
    if may_stay and kind == "tab" and at_end(focus_facts(), k):
        return focus_facts()
    if kind == "open":
        drain()
    elif kind == "tab":
        # What the last key brought is said before this one is given: words Orca is late with
        # are not taken for this stop's.
        drain(3.0, 0.3)
    # A stop: the focus before the key too, so that a key that moved nothing (Home on the
    # first row) is known when Orca says nothing of it.
    before = focus_facts() if kind == "tab" else None
    _read_speech()
    if may_stay:
        mark(kind, window, k, may_stay=True)
    else:
        mark(kind, window, k)
    hand_key(k)
    if pause is None:
        settle()
    else:
        time.sleep(pause)
    if kind == "tab":
        # A stop: what has the focus now, read over the bus, is what Orca's words must name.
        facts = focus_facts()
        mark("focus", window, k, facts=facts, before=before)
        return facts
    return None


def paste_text(text, window=""):
    """Puts `text` into the focused text box in one piece: the clipboard holds it (xclip,
    serving it until the paste is done) and Ctrl+V pastes it. Typed a character at a time,
    a file name box answered each character with a handful of events (the text, the caret,
    the completion list and its selection), and Orca fell half a minute behind (its FLOOD
    warnings): the windows walked next were measured against that backlog. Pasted, the box
    changes once. Still keys: the program gets no text any other way than a person's."""
    holder = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    holder.stdin.write(text.encode())
    holder.stdin.close()
    time.sleep(0.3)
    try:
        key("ctrl+v", window)
        drain(15.0, 0.4)
    finally:
        holder.terminate()
        try:
            holder.wait(timeout=5)
        except subprocess.TimeoutExpired:
            holder.kill()


def menu(window, *path, opens=True):
    """Opens a menu item by its mnemonic letters, each read from the menu once it is open (the
    program gives a menu's letters as it opens). opens: the item opens the window (its letter
    is the window's opening key)."""
    a = app()
    a.clearCache()
    bar = None
    # The active window's own menu bar (Quick Config has one), else the main window's.
    for want_active in (True, False):
        for i in range(a.childCount):
            w = a.getChildAtIndex(i)
            if w is None or bar is not None:
                continue
            if want_active != w.getState().contains(atspi().STATE_ACTIVE):
                continue
            if not want_active and w.getRoleName() != "frame":
                continue
            for j in range(w.childCount):
                c = w.getChildAtIndex(j)
                if c is not None and c.getRoleName() == "menu bar":
                    bar = c
    if bar is None:
        raise RuntimeError("no menu bar")
    node = bar
    for depth, name in enumerate(path):
        a.clearCache()
        container = node if depth == 0 else next(
            (node.getChildAtIndex(j) for j in range(node.childCount)
             if node.getChildAtIndex(j) is not None and node.getChildAtIndex(j).getRoleName() == "popup menu"), node)
        found = None
        for j in range(container.childCount):
            c = container.getChildAtIndex(j)
            if c is not None and c.name == name:
                found = c
        if found is None:
            raise RuntimeError("no menu item %r" % name)
        binding = found.queryAction().getKeyBinding(0) if found.queryAction().nActions else ""
        letter = binding.split("+")[-1] if binding.startswith("Alt+") else ""
        if not letter:
            raise RuntimeError("menu item %r has no letter (%r)" % (name, binding))
        last = depth == len(path) - 1
        # A menu opens after the key's round trip through the window manager and the reader:
        # the next letter must find it open, so its popup is waited for, and the menu bar's
        # letter is given again (after Escape) when its menu did not open.
        for attempt in range(3):
            if depth == 0:
                if last:
                    drain()
                mark("open" if last and opens else "key", window, "alt+" + letter.lower())
                # Alt held down on its own first: a letter that reaches the window with Alt
                # not yet down is a letter typed into the control with the focus.
                for args in (["keydown", "Alt_L"], ["key", letter.lower()], ["keyup", "Alt_L"]):
                    subprocess.run(["xdotool"] + args, check=False, timeout=10)
                    time.sleep(0.08)
            else:
                key(letter.lower(), window, "open" if last and opens else "key", pause=0.05)
            if last or wait_showing(found, "popup menu", 3.0):
                break
            mark("note", window, "menu %r not seen open (attempt %d)" % (name, attempt + 1))
            if depth > 0:
                break
            for _ in range(2):
                subprocess.run(["xdotool", "key", "Escape"], check=False, timeout=10)
                time.sleep(0.3)
            settle(1.5)
        node = found


_focus = {"listening": False, "events": []}


def _on_focused(event):
    if event.detail1 == 1:
        _focus["events"].append(event.source)


def pump(seconds):
    """Lets the bus deliver what it holds for this process (the focus events listened to)."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.time() >= end:
            return
        time.sleep(0.02)


def focused_menu_item(since, timeout=3.0):
    """The last menu item to take the focus after the first `since` focus events: a pop-up
    menu is a window of its own that the program's tree over the bus does not hold (its items
    say -1 for their place in it), so it is known by its items' focus events only."""
    end = time.time() + timeout
    while time.time() < end:
        pump(0.05)
        for o in reversed(_focus["events"][since:]):
            try:
                if o.getRoleName() == "menu item":
                    return o
            except Exception:
                continue
    return None


def popup(window, *path):
    """The focused item's pop-up menu (Shift+F10), then an item of it by the letters each menu
    gives as it opens, read over the bus like the menu bar's (the menu found as the parent of
    its first item, focused by Down); each letter given once its menu shows. Arrows given
    until Orca named the item wanted missed it: Orca's log comes late, so a Down was matched by
    the words of the Down before it and the walk went on from the item after the one wanted
    (Right on "Edit Settings...", never "Change Address...")."""
    if not _focus["listening"]:
        atspi().Registry.registerEventListener(_on_focused, "object:state-changed:focused")
        _focus["listening"] = True
    pump(0.2)
    since = len(_focus["events"])
    key("shift+F10", window, pause=0.3)
    # The menu's first item takes the focus by Down; the menu is that item's parent.
    item = None
    for _ in range(3):
        key("Down", window, pause=0.1)
        item = focused_menu_item(since)
        if item is not None:
            break
    try:
        node = item.parent if item is not None else None
        if node is None:
            raise RuntimeError("no pop-up menu after Shift+F10")
        for depth, name in enumerate(path):
            node.clearCache()
            found = None
            for j in range(node.childCount):
                c = node.getChildAtIndex(j)
                if c is not None and c.name == name:
                    found = c
            if found is None:
                raise RuntimeError("no pop-up item %r (items %r)" % (
                    name, [node.getChildAtIndex(j).name for j in range(node.childCount) if node.getChildAtIndex(j)]))
            binding = found.queryAction().getKeyBinding(0) if found.queryAction().nActions else ""
            letter = binding.split("+")[-1] if binding.startswith("Alt+") else ""
            if not letter:
                raise RuntimeError("pop-up item %r has no letter (%r)" % (name, binding))
            last = depth == len(path) - 1
            key(letter.lower(), window, "open" if last else "key", pause=0.05)
            if last:
                return
            if not wait_showing(found, "popup menu", 5.0):
                raise RuntimeError("pop-up item %r did not open" % name)
            node = next(found.getChildAtIndex(j) for j in range(found.childCount)
                        if found.getChildAtIndex(j) is not None
                        and found.getChildAtIndex(j).getRoleName() == "popup menu")
    except RuntimeError:
        # The menus closed again, so that the walk goes on from the navigator.
        for _ in range(len(path) + 1):
            subprocess.run(["xdotool", "key", "Escape"], check=False, timeout=10)
            time.sleep(0.3)
        raise


def full_expand(window):
    """Explore > Full Expand on the navigator's current item, until the bus reports the item
    expanded: a menu item greyed, or a letter that reached no open menu, is written down and
    the menu given once more rather than the walk going on in a closed tree."""
    for attempt in range(2):
        try:
            menu(window, "Explore", "Full Expand", opens=False)
        except RuntimeError as e:
            mark("note", window, "Full Expand: %s" % e)
        end = time.time() + 5.0
        while time.time() < end:
            o = focused_object()
            try:
                if o is not None and o.getState().contains(atspi().STATE_EXPANDED):
                    settle(1.5)
                    return True
            except Exception:
                pass
            time.sleep(0.2)
        mark("note", window, "Full Expand left %r not expanded (attempt %d)" % (focused(), attempt + 1))
        subprocess.run(["xdotool", "key", "Escape"], check=False, timeout=10)
        tab_to("Main window", "navigator", back=True)
    return False


def tab_to(window, part, limit=25, back=False):
    for _ in range(limit):
        f = focused()
        if f and (part.lower() in f[1].lower() or part.lower() in f[2].lower()):
            return True
        key("shift+Tab" if back else "Tab", window)
    return False


def tab_to_row(window, list_name, limit=25):
    """Tab until a row (a cell) of the list named `list_name` has the focus."""
    for _ in range(limit):
        f = focused()
        if f and f[0] in ("table cell", "tree item", "list item") and f[2] == list_name:
            return True
        key("Tab", window)
    return False


ROWS = ("table cell", "tree item", "list item")


def tab_to_list_row(window, limit=16):
    """Tab (each a stop) until a row of a list has the focus; its facts, else None."""
    for _ in range(limit):
        facts = focus_facts()
        if facts and facts["role"] in ROWS and facts["holder"] not in ("Navigator", ""):
            return facts
        if facts and facts["role"] in VIEWS and facts["name"] != "Navigator":
            # A list with no current row takes the focus itself: Down enters its first row;
            # a list that stays there is empty.
            facts = key("Down", window, "tab", may_stay=True)
            return facts if facts and facts["role"] in ROWS else None
        key("Tab", window, "tab")
    return None


def find_rows(window, pages=5):
    """A row of the page's list; where the list is empty (no outputs on the loop), the list of
    the next inner page: Shift+Tab back to its page tab, Right to the next tab."""
    for _ in range(pages):
        row = tab_to_list_row(window)
        if row is not None:
            return row
        for _ in range(4):
            f = key("shift+Tab", window, "tab") or {}
            if f.get("role") == "page tab":
                break
        else:
            return None
        f = key("Right", window, "tab") or {}
        mark("note", window, "an empty list: the inner page %r" % f.get("name"))
    return None


def walk_rows(window, most=60):
    """Down through the focused list's rows from its first (Home), each row a stop whose words
    must name the row, until Down leaves the row where it was (the last row)."""
    facts = key("Home", window, "tab", may_stay=True)
    for _ in range(most):
        before = (facts or {}).get("name"), (facts or {}).get("holder")
        facts = key("Down", window, "tab", may_stay=True)
        if facts is None or (facts.get("name"), facts.get("holder")) == before:
            return
    mark("note", window, "the rows walked stopped at %d (the list goes on)" % most)


def offer_next(window, page):
    """Does what the page says Next still needs (the line beside a grey Next, read over the
    bus): a choice of how the inputs combine or of the output type (the first of its radio
    buttons, then the next by Right while Next stays grey), or one more row ticked. Returns
    whether Next is offered."""
    radio = False
    for _ in range(6):
        nxt = push_button(r"^Next")
        if nxt and nxt[1]:
            mark("note", window, "page %d: Next offered" % (page + 1))
            return True
        needs = shown_label(r"(?i)tick|choose|needs|untick")
        mark("note", window, "page %d: Next grey: %r" % (page + 1, needs))
        f = focus_facts() or {}
        if re.search(r"(?i)^choose", needs) or (radio and f.get("role") == "radio button"):
            if radio and f.get("role") == "radio button":
                # The group's next choice (AND needs two inputs: OR needs one).
                key("Right", window, "tab")
                continue
            # The group with nothing chosen: Tab to a radio button not checked (past a group
            # that has its choice, the zones' Global/By Node), then Space.
            for _ in range(14):
                f = key("Tab", window, "tab") or {}
                if f.get("role") == "radio button" and "checked" not in f.get("states", []):
                    break
            else:
                return False
            radio = True
            key("space", window, "tab")
        elif re.search(r"(?i)tick", needs) and f.get("role") in ROWS:
            before = f.get("name")
            f = key("Down", window, "tab", may_stay=True) or {}
            if f.get("name") == before:
                return False
            space_tick(window)
        else:
            return False
    return False


def finish_wizard(window, pages=4):
    """A wizard to Finish by keys, as a listener goes: on each page with a list, Tab to the
    list, Down through every row (each row's words must name it), then the first row ticked
    by Space, more rows until Next is offered, and Next by its letter (a stop: the focus in the
    new page must be named); on the last page a name pasted into its box, its stops walked,
    and Finish by its letter. Returns whether the wizard closed back to the summary."""
    for page in range(pages):
        # Next becomes Finish on the last page.
        if push_button(r"^Finish"):
            break
        row = find_rows(window)
        if row is None:
            mark("note", window, "page %d: no list row (at %r)" % (page + 1, focused()))
            return False
        mark("note", window, "page %d: list %r" % (page + 1, row["holder"]))
        walk_rows(window)
        key("Home", window, "tab", may_stay=True)
        space_tick(window)
        if not offer_next(window, page):
            return False
        key("alt+n", window, "tab", pause=1.0)
    finish = push_button(r"^Finish")
    mark("note", window, "last page: focus %r, Finish %r" % (focused(), finish))
    if not finish:
        return False
    # The name box (the focus after Next, else found by Tab): Finish waits for a name.
    for _ in range(10):
        f = focus_facts() or {}
        if f.get("role") in ("text", "combo box") and "editable" in f.get("states", []):
            key("ctrl+a", window)
            paste_text("Walk action", window)
            break
        key("Tab", window, "tab")
    walk_tabs(window, 6)
    mark("note", window, "Finish %r" % (push_button(r"^Finish"),))
    key("alt+f", window, "close", pause=1.0)
    for _ in range(3):
        if wait_title(SUMMARY_TITLE, 4):
            return True
        # A question of the wizard's (the title of the program alone): its default.
        if re.match(r"^Corvex$", active_title() or ""):
            mark("note", window, "a question after Finish; Return")
            key("Return", window, "close", pause=0.5)
    mark("note", window, "Finish left %r active" % active_title())
    return False


def read_to_end(window, most=3000):
    """The report read by Down from its first line to its last, each line a stop whose words
    must be the line at the caret (the report's own text, read over the bus), whole and alone:
    from the report's text (Tab until it has the focus), Ctrl+Home, then Down until the caret's
    line is the last or Down leaves the caret where it was."""
    for _ in range(6):
        f = focus_facts() or {}
        if f.get("line") is not None:
            break
        key("Tab", window, "tab")
    else:
        mark("note", window, "no text of several lines took the focus")
        return
    facts = key("ctrl+Home", window, "tab", may_stay=True)
    lines = 1
    for _ in range(most):
        if not facts or facts.get("line") is None:
            mark("note", window, "the report's text lost the focus after %d lines (%r)" % (lines, focused()))
            return
        if facts.get("line_at", [0, 0])[1] >= facts.get("count", 0) or facts.get("words_after") is False:
            break
        caret = facts.get("caret")
        # The last line with words may stand before empty ones the caret never takes: Down
        # there moves nothing, and is the walk feeling for the end.
        facts = key("Down", window, "tab", may_stay=True)
        if facts and facts.get("caret") == caret:
            break
        lines += 1
    mark("note", window, "read to the end: %d lines, caret %s of %s" % (
        lines, (facts or {}).get("caret"), (facts or {}).get("count")))


def space_tick(window):
    """Space on the focused row of a list of check boxes, given as a stop of the window (its
    words reported); the row's checked state read over the bus before and after is written
    down beside it."""
    def checked():
        o = focused_object()
        try:
            return o is not None and o.getState().contains(atspi().STATE_CHECKED)
        except Exception:
            return None
    was = checked()
    key("space", window, "tab")
    drain(3.0, 0.3)
    mark("note", window, "Space on %r: checked %s -> %s" % (focused(), was, checked()))


def key_until(window, k, heard, limit=10, kind="key"):
    """Gives `k` until Orca's words of it contain `heard` (a regular expression): the key a
    listener gives while listening for the item they want."""
    for _ in range(limit):
        _read_speech()
        before = _spoken["count"]
        key(k, window, kind)
        drain(3.0, 0.3)
        if any(re.search(heard, w) for w in words_since(before)):
            return True
    mark("note", window, "%s never brought %r" % (k, heard))
    return False


def turn_page(window, heard, limit=9, kind="open"):
    """Ctrl+Tab through a window's pages until Orca names the page wanted; the page's turn is
    its opening key (kind "key": a turn back, no opening)."""
    for _ in range(limit):
        _read_speech()
        before = _spoken["count"]
        drain()
        mark(kind, window, "ctrl+Tab")
        subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+Tab"], check=False, timeout=10)
        settle()
        drain(3.0, 0.3)
        # The page reached, read over the bus: Orca's words of it may come late.
        if re.search(heard, current_page()) or any(re.search(heard, w) for w in words_since(before)):
            return True
    mark("note", window, "no page like %r (at %r)" % (heard, current_page()))
    return False


def turn_to(window, name, limit=9):
    """Ctrl+Tab until the page named `name` is the current one (read over the bus, not from
    Orca's words, which come late under load); no key when it already is."""
    for _ in range(limit):
        if current_page() == name:
            return True
        key("ctrl+Tab", window, pause=0.6)
    mark("note", window, "no page %r (at %r)" % (name, current_page()))
    return current_page() == name


def walk_tabs(window, count):
    # The window's opening said in full before the first Tab, so that none of it is taken for
    # that stop's words.
    time.sleep(SETTLE)
    drain(15.0, 0.8)
    for i in range(count):
        key("Tab", window, "tab")


# The keys that change a choice box's choice, each a stop: the new choice must be heard whole.
# End first: a choice box most often opens on its first entry, where a Home would move nothing
# and a reader rightly say nothing, a silent stop.
CHOICE_KEYS = ("End", "Home", "End", "Home", "Down", "Up")


def choice_keys(window, facts=None):
    """End, Home, End, Home again, Down and Up on the focused choice box (not editable), each a
    stop: a key that changed the choice is heard only with the new choice, whole. The keys end
    on the first entry."""
    facts = facts or focus_facts() or {}
    if facts.get("role") != "combo box" or "editable" in facts.get("states", []):
        return False
    for k in CHOICE_KEYS:
        key(k, window, "tab", may_stay=True)
    return True


def walk_choice_boxes(window, tabs):
    """Tab through the window (at most `tabs` stops) and give the choice keys on each choice box
    met, once each."""
    done = set()
    for _ in range(tabs):
        facts = key("Tab", window, "tab") or {}
        name = facts.get("name")
        if name not in done and choice_keys(window, facts):
            done.add(name)


def close(window, main_pattern=r"site\.qsn"):
    for _ in range(3):
        if re.search(main_pattern, active_title() or ""):
            return True
        key("Escape", window, "close", pause=0.05)
        wait_title(main_pattern, 4)
    if not re.search(main_pattern, active_title() or ""):
        # Escape did not close it: written down, and the window closed by the window manager's
        # key so that the walk goes on.
        mark("note", window, "Escape left %r open; Alt+F4" % active_title())
        key("alt+F4", window, "close", pause=0.05)
        wait_title(main_pattern, 4)
    return bool(re.search(main_pattern, active_title() or ""))


def opened(window, pattern, timeout=8.0):
    title = wait_title(pattern, timeout)
    if title is None:
        mark("missing", window, active_title())
        print("%s: did not open (active: %r)" % (window, active_title()), file=sys.stderr)
        return False
    return True


def drive(only):
    failures = 0
    want = lambda name: not only or name in only

    # The set-up by keys (a panel and two devices) runs whenever a window after it is walked.
    setup = not only or any(name not in FIXTURE_WINDOWS for name in only)

    def step(name, open_keys, pattern, tabs=TABS, after=None, shut=True, always=False):
        """always: a step of the set-up, run (and walked) even when its window is not asked for."""
        nonlocal failures
        if not want(name) and not (always and setup):
            return
        def attempt():
            # A menu not found (the keys came late and another window is still active): that
            # window closed, once more; then the walk goes on with the next window.
            try:
                open_keys()
                return True
            except RuntimeError as e:
                mark("note", name, str(e))
                return False
        if not attempt():
            close(name)
            if not attempt():
                mark("missing", name, active_title())
                failures += 1
                close(name)
                return
        # A question first (the project saved before the window opens): Return, its default.
        if wait_title(r"^Corvex$", 1.5):
            mark("note", name, "a question came first; Return")
            key("Return", name, pause=0.1)
        if not opened(name, pattern):
            # Once more: a menu letter can reach the menu before it is open.
            close(name)
            attempt()
            if not opened(name, pattern):
                failures += 1
                close(name)
                return
        walk_tabs(name, tabs)
        if after:
            after(name)
        if shut and not close(name):
            failures += 1

    if only and all(n in SINGLE_WINDOWS for n in only):
        return drive_single(only)
    if not setup:
        # The program was started on the shipped project (see fixture-only below).
        with open(os.path.join(RUN, "started")) as f:
            mark("open", "Main window", "program start@" + f.read().strip())
        return drive_fixture(only)
    # The start page shows as the program starts.
    if not opened("Start dialog", r"Velmora", 30):
        return 1
    with open(os.path.join(RUN, "started")) as f:
        mark("open", "Start dialog", "program start@" + f.read().strip())
    walk_tabs("Start dialog", 5)
    # Blank network project: Home on the first choice, Return, the file's name, Return.
    key("Home", "Start dialog")
    key("Return", "Start dialog")
    if not wait_title(r"New Project", 10):
        return 1
    key("ctrl+a")
    paste_text(PROJECT)
    key("Return", "Main window", "open")
    if not opened("Main window", r"site\.qsn"):
        return 1
    walk_tabs("Main window", 6)
    tab_to("Main window", "navigator", back=True)
    # The site's node closed and opened again by the arrows.
    for k in ("Left", "Right"):
        key(k, "Main window", "tab")

    # A panel: File > New > New Panel..., the protocol chosen by Return, the panel window.
    step("Select protocol", lambda: menu("Select protocol", "File", "New", "New Panel..."), r"Protocol|Select", 3,
         after=lambda w: key("Return", "Panel editor", "open"), shut=False, always=True)
    if opened("Panel editor", r"Configure|Node"):
        time.sleep(SETTLE)
        text_probe("Panel editor", "Name")
        # The first stop is the address box: its choice changed by the arrows, and back.
        walk_tabs("Panel editor", 1)
        key("Down", "Panel editor", "tab")
        key("Up", "Panel editor", "tab")
        for _ in range(11):
            key("Tab", "Panel editor", "tab")
        key("Return", "Panel editor", "close", pause=1.5)
    close("Panel editor")
    tab_to("Main window", "navigator", back=True)

    # Two panels more, of the other kinds the protocol window offers: an Apollo panel and an
    # LCD repeater (its editor is a window of its own kind), each chosen by Down on the
    # protocol buttons; with them the report asks which panel first.
    def add_panel(window, downs):
        menu(window, "File", "New", "New Panel...", opens=False)
        if not wait_title(r"Protocol|Select", 8):
            mark("note", window, "no protocol window")
            close(window)
            return
        time.sleep(1.0)
        for _ in range(downs):
            key("Down", window, pause=0.3)
        mark("note", window, "protocol: %r" % (focused(),))
        key("Return", window, "open", pause=0.2)
        if opened(window, r"Configure|Node"):
            walk_tabs(window, 8)
            key("Return", window, "close", pause=1.5)
        close(window)
        tab_to("Main window", "navigator", back=True)
    for window, downs in (("Apollo panel editor", 1), ("LCD repeater editor", 3)):
        if want(window) or want("Select panel"):
            add_panel(window, downs)

    # Two devices on the panel's first loop: the tree opened out (Explore > Full Expand), the
    # loop found by typing its name, File > New > New Device..., the type, zone and quantity.
    tab_to("Main window", "navigator", back=True)
    full_expand("Main window")
    # The first loop: Home, then Down until the current item is a loop.
    key("Home", "Main window")
    for _ in range(12):
        f = focused() or ("", "", "")
        if f[1].startswith("Loop"):
            break
        key("Down", "Main window")
    mark("note", "Main window", "navigator at %r before New Device" % (focused(),))

    def add_devices(w):
        """The type list's next type, a quantity of two, zone 3, then OK (Return)."""
        done = set()
        heard = []
        for _ in range(20):
            f = focused() or ("", "", "")
            name = f[1].lower()
            mark("note", w, "at %r" % (f,))
            # The type list, known by what Orca said of the stop ("Ostara tree") or by its own
            # focused state.
            types = find_named("tree", "Ostara")
            on_types = types is not None and types.getState().contains(atspi().STATE_FOCUSED)
            if (on_types or any(word.endswith(" tree") for word in heard)) and "list" not in done:
                done.add("list")
                key("Down", w, "tab")
            elif "zone" in name and "zone" not in done:
                done.add("zone")
                key("ctrl+a", w)
                key("3", w, "tab")
            elif "quantity" in name and "qty" not in done:
                done.add("qty")
                # The choice keys end on the first quantity; Down then chooses two.
                choice_keys(w)
                key("Down", w, "tab")
            if len(done) == 3:
                break
            _read_speech()
            before = _spoken["count"]
            key("Tab", w, "tab")
            heard = words_since(before)
        mark("note", w, "set: %s; focus %r" % (", ".join(sorted(done)), focused()))
        key("Return", w, "tab")
        if not wait_title(r"site\.qsn", 6):
            mark("note", w, "OK left %r open" % active_title())
    step("New device", lambda: menu("New device", "File", "New", "New Device..."), r"Device|Add", 3,
         after=add_devices, shut=True, always=True)
    tab_to("Main window", "navigator", back=True)
    # A device of the loop: Down from the loop to the first item that is no loop or panel.
    for _ in range(6):
        f = focused() or ("", "", "")
        if f[1] and not f[1].startswith(("Loop", "01 -", "site", "Cause")) and f[2] == "Navigator":
            break
        key("Down", "Main window")
    mark("note", "Main window", "navigator at %r before the device editor" % (focused(),))
    step("Device editor", lambda: key("ctrl+e", "Device editor", "open"), r"^(?!.*site\.qsn)", 10,
         after=lambda w: walk_choice_boxes(w, 16))

    # The two devices' input functions: disablement and test mode, so that the summary offers
    # those entries. Each device by the arrows, its editor by Ctrl+E, the function by Down on
    # the Input Action buttons until it is the focused one, then OK by Return.
    def set_input_function(nth, function):
        tab_to("Main window", "navigator", back=True)
        key("Home", "Main window", pause=0.3)
        seen = 0
        for _ in range(30):
            f = focused() or ("", "", "")
            if re.match(r"^00\d - ", f[1] or ""):
                seen += 1
                if seen == nth:
                    break
            key("Down", "Main window", pause=0.25)
        else:
            mark("note", "Main window", "no device %d for %s" % (nth, function))
            return
        key("ctrl+e", "Main window", pause=0.3)
        if not wait_title(r"^(?!.*site\.qsn).", 8):
            mark("note", "Main window", "no device editor for %s" % function)
            return
        # The Input Action buttons: Tab until a radio button has the focus (the editor keeps
        # the focus its last use left), then Down until the function's button has it.
        time.sleep(1.0)
        for _ in range(16):
            f = focused() or ("", "", "")
            if f[0] == "radio button":
                break
            key("Tab", "Main window", pause=0.2)
        # Down steps through the buttons in their order (each chosen as it takes the focus),
        # until Orca names the function's. Known by Orca's words, not by the focused state over
        # the bus: the first button still said it was focused after the focus had left it.
        heard = []
        if function != (focused() or ("", ""))[1]:
            for _ in range(24):
                _read_speech()
                before = _spoken["count"]
                key("Down", "Main window")
                heard = words_since(before)
                if "%s." % function in heard:
                    break
        mark("note", "Main window", "device %d input function: %r" % (nth, heard))
        key("Return", "Main window", pause=0.5)
        if not wait_title(r"site\.qsn", 6):
            close("Main window")
    if any(want(n) for n in ("Entry wizards", "Disablement wizard", "Test mode wizard")):
        set_input_function(1, "Disablement")
        set_input_function(2, "Test Mode")

    # The panel again for the windows of a panel: its name typed in the navigator.
    tab_to("Main window", "navigator", back=True)
    key("Home", "Main window")
    for _ in range(6):
        f = focused() or ("", "", "")
        if f[1].startswith("01") or "Ostara" in f[1]:
            break
        key("Down", "Main window")
    mark("note", "Main window", "navigator at %r before Ctrl+E" % (focused(),))
    def panel_pages(w):
        for window, heard in (("Panel editor, times page", r"Times"),):
            if want(window) and turn_page(window, heard):
                walk_tabs(window, 8)
    step("Panel editor (Ctrl+E)", lambda: key("ctrl+e", "Panel editor (Ctrl+E)", "open"), r"Configure|Node", 12,
         after=panel_pages)

    def grid_keys(w):
        # The Tabs left the cursor on the last row of two: Up and Down move it between the
        # rows; Right and Left move the caret in the cell's editor.
        for k in ("Up", "Down", "Right", "Left"):
            key(k, w, "tab")
        # Its Replace window, from its own Edit menu.
        if want("Quick config replace"):
            menu("Quick config replace", "Edit", "Replace...")
            if opened("Quick config replace", r"^Replace"):
                walk_tabs("Quick config replace", 6)
                close("Quick config replace", r"Quick")
    step("Quick config", lambda: menu("Quick config", "Edit", "Quick Config..."), r"Quick", 3, after=grid_keys)
    # Each control met twice by Tab (the window holds five stops), the choice box's keys between.
    step("Zone manager", lambda: menu("Zone manager", "Edit", "Zone Manager..."), r"Zone", 12,
         after=lambda w: walk_choice_boxes(w, 6))
    step("Sensitivity manager", lambda: menu("Sensitivity manager", "Edit", "Sensitivity Manager..."), r"Sensitiv")
    step("Site details", lambda: menu("Site details", "Edit", "Site Details..."), r"Site")
    step("Action messages", lambda: menu("Action messages", "Edit", "Action Messages..."), r"Message")

    def start_action(w):
        if tab_to(w, "Action"):
            key("Return", "Action wizard", "open", pause=0.2)
            if opened("Action wizard", r"Action|Wizard"):
                walk_tabs("Action wizard", 4)
                if not finish_wizard("Action wizard"):
                    close("Action wizard", SUMMARY_TITLE)
    step("Cause and effect summary", lambda: menu("Cause and effect summary", "Edit", "Cause and Effect Summary..."),
         r"Cause|Summary", 6, after=start_action)

    # Each kind of entry the summary offers: its wizard opened from the New Entries list by the
    # arrows and Return, walked, and closed back to the summary.
    def entry_names():
        o = find_named("list", "New Entries")
        if o is None:
            return []
        return [o.getChildAtIndex(j).name for j in range(o.childCount) if o.getChildAtIndex(j) is not None]

    def start_entry(w, item):
        if not tab_to(w, "New Entries"):
            mark("note", w, "no New Entries list")
            return
        key("Home", w)
        for _ in range(12):
            f = focused() or ("", "", "")
            if f[1] == item:
                break
            key("Right", w)
        key("Return", w, "open", pause=0.2)
        if opened(w, r"^(?!.*(site\.qsn|Summary)).", 10):
            walk_tabs(w, 10)
            close(w, SUMMARY_TITLE)

    if any(want(n) for n in ("Entry wizards", "Disablement wizard", "Test mode wizard", "Group wizard",
                             "Area wizard", "Mode change wizard")):
        menu("Entry wizards", "Edit", "Cause and Effect Summary...", opens=False)
        if opened("Entry wizards", r"Cause|Summary"):
            names = entry_names()
            mark("note", "Entry wizards", "the summary offers %r" % (names,))
            for item, window in (("Disablement", "Disablement wizard"), ("Test", "Test mode wizard"),
                                 ("Group", "Group wizard"), ("Area", "Area wizard"), ("Mode", "Mode change wizard")):
                match = next((n for n in names if n.startswith(item)), None)
                if match and want(window):
                    start_entry(window, match)
                elif want(window):
                    mark("note", "Entry wizards", "no entry named %s..." % item)
        close("Entry wizards")

    # The windows of a navigator item: the item found by the arrows, then its editor by Ctrl+E
    # or its command from a menu.
    def nav_to(window, pattern, limit=60):
        tab_to("Main window", "navigator", back=True)
        key("Home", "Main window", pause=0.3)
        for _ in range(limit):
            f = focused() or ("", "", "")
            if re.search(pattern, f[1] or ""):
                mark("note", window, "navigator at %r" % (f,))
                return True
            key("Down", "Main window", pause=0.25)
        mark("note", window, "no navigator item like %r" % pattern)
        return False

    not_main = r"^(?!.*site\.qsn)."
    if want("Change address") and nav_to("Change address", r"^00\d - "):
        step("Change address", lambda: popup("Change address", "Device Operations", "Change Address..."), not_main, 6)
    if want("Change device type") and nav_to("Change device type", r"^00\d - "):
        step("Change device type", lambda: menu("Change device type", "Edit", "Change Device Type..."), not_main, 6)
    if want("Loop manager") and nav_to("Loop manager", r"^Loop 1"):
        step("Loop manager", lambda: menu("Loop manager", "Edit", "Loop Manager..."), not_main, 8)
    if want("New I/O module") and nav_to("New I/O module", r"^01 - "):
        def accept(w):
            key("Return", w, "tab")
            wait_title(r"site\.qsn", 6)
        step("New I/O module", lambda: menu("New I/O module", "File", "New", "New I/O Module..."), not_main, 6,
             after=accept, shut=True)
        full_expand("New I/O module")
    for window, pattern, tabs in (("I/O module editor", r"(?i)module|^0?1 - .*I/?O", 8),
                                  ("I/O channel editor", r"(?i)channel|^Ch", 8),
                                  ("Local I/O editor", r"(?i)panel i/?o|local", 8),
                                  ("Panel point editor", r"(?i)^(input|output|relay|sounder) ?\d", 8)):
        if want(window) and nav_to(window, pattern):
            step(window, lambda window=window: key("ctrl+e", window, "open"), not_main, tabs)
    step("Firmware flash", lambda: menu("Firmware flash", "Tools", "Flash..."), not_main, 8)
    step("What's new", lambda: menu("What's new", "Help", "Whats New?"), not_main, 3)

    step("Options", lambda: menu("Options", "File", "Options..."), r"Options", 10)
    if want("Options closed by OK"):
        menu("Options closed by OK", "File", "Options...")
        if opened("Options closed by OK", r"Options"):
            time.sleep(1.5)
            key("Return", "Options closed by OK", "tab", pause=2.0)
            f = focused()
            mark("note", "Options closed by OK", "focus after OK: %r" % (f,))
            key("Down", "Options closed by OK", "tab")
            close("Options closed by OK")
    step("About", lambda: menu("About", "Help", "About..."), r"About", 3)
    step("Search for files", lambda: menu("Search for files", "File", "Search for Files..."), r"Search|File Manager")

    if want("Report") or want("Select panel"):
        key("ctrl+p", "Select panel", "open")
        # With more than one panel the report asks which first.
        if wait_title(r"Select", 5):
            walk_tabs("Select panel", 4)
            tab_to("Select panel", "OK")
            key("Return", "Report", "open", pause=0.3)
        else:
            mark("note", "Select panel", "the report asked for no panel")
            mark("open", "Report", "ctrl+p")
        if opened("Report", r"Report|Print|Pre"):
            walk_tabs("Report", 3)
            read_to_end("Report")
        close("Report")

    if want("Communications") or want("Panel search"):
        # The menu's key opens the search window (after the dial-up question, answered No):
        # the keys are the search window's, so that its showing and its stops fall in its
        # report; the connection window's opening is the search's end.
        menu("Panel search", "File", "P.C. Connect...")
        if wait_title(r"^Corvex", 5):
            key("Tab", "Panel search", pause=0.3)
            key("Return", "Panel search", pause=0.1)
        if opened("Panel search", r"Searching|Communications", 20):
            time.sleep(SETTLE)
            # The search window has the keys, on Stop Search (its default): Space stops the scan.
            mark("note", "Panel search", "focus before Space: %r in %r" % (focused(), active_title()))
            # Orca's Where Am I (the keypad's Enter): the address and the time left are
            # Stop Search's description, said when asked.
            key("KP_Enter", "Panel search", "tab")
            # The connection window, open under the search window, is met as the search ends:
            # Space on Stop Search is its opening key.
            key("space", "Communications", "open", pause=1.5)
            end = time.time() + 40
            while time.time() < end and any(t.startswith("Searching") for t in shown_titles()):
                time.sleep(0.5)
            if any(t.startswith("Searching") for t in shown_titles()):
                mark("note", "Panel search", "Space did not stop the search; Escape")
                key("Escape", "Panel search", "close", pause=2)
                while any(t.startswith("Searching") for t in shown_titles()) and time.time() < end + 60:
                    time.sleep(0.5)
            mark("note", "Communications", "search ended")
            walk_tabs("Communications", 10)
            for page in ("Virtual Panel", "Event Log", "Analogue Values", "Monitor Mode"):
                window = "Communications, %s page" % page.lower()
                if want(window) and turn_page(window, page):
                    walk_tabs(window, 6)
            turn_to("Communications", "Transfer")
            # The full scan: Full Compare by its letter, its search window, then Stop Search.
            if want("Full compare"):
                letter = button_letter("Full Compare")
                if letter:
                    key("alt+" + letter, "Full compare", "open", pause=0.1)
                    if opened("Full compare", r"Searching", 20):
                        time.sleep(SETTLE)
                        mark("note", "Full compare", "focus before Space: %r in %r" % (focused(), active_title()))
                        key("KP_Enter", "Full compare", "tab")
                        key("space", "Full compare", "tab")
                        end = time.time() + 60
                        while time.time() < end and any(t.startswith("Searching") for t in shown_titles()):
                            time.sleep(0.3)
                        mark("note", "Full compare", "search window %s" % (
                            "closed" if not any(t.startswith("Searching") for t in shown_titles()) else "still open"))
                        time.sleep(1.0)
                        mark("note", "Full compare", "focus after the search: %r in %r" % (focused(), active_title()))
                else:
                    mark("note", "Communications", "no letter for Full Compare")
            # A synchronisation of what the scan found: its progress window, then whatever it
            # asks (Return, the default) until the connection window is back.
            if want("Transfer progress"):
                # A panel to synchronise: the first row of the transfer list ticked by Space
                # (without one the button only searches the network again).
                turn_to("Transfer progress", "Transfer")
                if tab_to_row("Transfer progress", "Transfer", 16):
                    key("Home", "Transfer progress")
                    space_tick("Transfer progress")
                else:
                    mark("note", "Transfer progress", "no row of the transfer list (at %r)" % (focused(),))
                letter = button_letter("Synchronize")
                if letter:
                    key("alt+" + letter, "Transfer progress", "open", pause=0.1)
                    end = time.time() + 90
                    seen = False
                    while time.time() < end:
                        title = active_title()
                        if re.search(r"Syncron|Processing", title) and not seen:
                            seen = True
                            mark("note", "Transfer progress", "shown: %r" % title)
                            time.sleep(SETTLE)
                            mark("note", "Transfer progress", "focus: %r" % (focused(),))
                        elif title.startswith("Communications") and time.time() > end - 80:
                            break
                        elif re.match(r"^Corvex$", title):
                            # A question of the synchronisation: its default.
                            mark("note", "Transfer progress", "%r: Return" % title)
                            key("Return", "Transfer progress", "tab", pause=1.0)
                        elif not re.search(r"Syncron|Processing|Searching|Communications", title):
                            mark("note", "Transfer progress", "%r: Escape" % title)
                            key("Escape", "Transfer progress", "close", pause=1.0)
                        time.sleep(0.3)
                    if not seen:
                        mark("missing", "Transfer progress", active_title())
                else:
                    mark("note", "Communications", "no letter for Synchronize")
        close("Communications")
    if any(want(n) for n in FIXTURE_WINDOWS):
        failures += drive_fixture(only, opened_by_keys=True)
    return 1 if failures else 0


def navigator_captions():
    """The navigator's item names, as the walk sees them over the bus (written down once, so
    that a missing item's caption can be looked up)."""
    o = find_named("tree", "Navigator")
    names = []
    if o is None:
        return names
    todo = [o]
    while todo and len(names) < 300:
        n = todo.pop(0)
        try:
            for j in range(min(n.childCount, 400)):
                c = n.getChildAtIndex(j)
                if c is None:
                    continue
                if c.getRoleName() in ("tree item", "table cell") and c.name:
                    names.append(c.name)
                todo.append(c)
        except Exception:
            continue
    return names


def drive_fixture(only, opened_by_keys=False):
    """The windows that edit what a site holds, in the shipped project: opened by File > Open
    (typed into the file window) after the walk, or given to the program as it starts."""
    failures = 0
    want = lambda name: not only or name in only
    if opened_by_keys:
        tab_to("Main window", "navigator", back=True)
        menu("Open project", "File", "Open Network Project...")
        if wait_title(r"^Corvex$", 2.0):
            mark("note", "Open project", "a question came first; Return")
            key("Return", "Open project", pause=0.5)
        if not wait_title(r"^Open", 8):
            mark("missing", "Open project", active_title())
            return 1
        time.sleep(0.8)
        key("ctrl+a", "Open project")
        paste_text(FIXTURE_COPY, "Open project")
        # The open itself, a step of its own: the project before it closes and this one opens
        # in the main window.
        key("Return", "Project opened over another", "open", pause=1.0)
    if not wait_title(re.escape(FIXTURE_COPY) + "|fixture/site\\.qsn", 20):
        mark("missing", "Open project", active_title())
        return 1
    time.sleep(1.5)
    tab_to("Main window", "navigator", back=True)
    # The please-wait window: a loop the project left unloaded (the navigator's "Click to Load
    # Loop 1", as a project given to the program as it starts is opened) loads as the arrow key
    # lands on it. Before the full expand, which loads every loop. A project opened by File >
    # Open loads every loop: after the walk's own project the step comes later, as it was.
    if want("Please wait") and not opened_by_keys:
        site = (focused() or ("", "", ""))[1]
        key("Home", "Main window", pause=0.3)
        for _ in range(12):
            f = focused() or ("", "", "")
            if f[1].startswith("01 - Main Panel"):
                break
            key("Down", "Main window", pause=0.3)
        # The panel opened; its first item is its first loop.
        key("Right", "Main window", pause=0.5)
        f = focused() or ("", "", "")
        mark("note", "Please wait", "navigator at %r" % (f,))
        key("Down", "Please wait", "open", pause=3.0)
        mark("note", "Please wait", "from %r to %r" % (f[1], (focused() or ("", "", ""))[1]))
        # Full Expand opens the current item's branch: the site's again, as without this step.
        key("Home", "Main window", pause=0.3)
        for _ in range(6 if site else 0):
            if (focused() or ("", "", ""))[1] == site:
                break
            key("Down", "Main window", pause=0.3)
    full_expand("Main window")
    mark("note", "Main window", "navigator: %r" % (navigator_captions(),))

    def nav_to(window, pattern, typed, limit=12):
        """The navigator's item by typing the start of its name (the tree's own search: typed
        again after a pause it goes on to the next item of that start), then Down until the
        item is the one wanted. Typed without spaces: a space in the tree opens or closes the
        current item."""
        tab_to("Main window", "navigator", back=True)
        key("Home", "Main window", pause=0.3)
        whole, typed = typed, typed.split(" ")[0]
        for _ in range(8):
            subprocess.run(["xdotool", "type", "--delay", "40", typed], check=False, timeout=30)
            time.sleep(0.7)
            f = focused() or ("", "", "")
            if re.search(pattern, f[1] or ""):
                mark("note", window, "navigator at %r" % (f,))
                return True
            # On the item named by the whole start (the panel above the loop wanted), Down
            # goes on from there; typed again, the search would leave it for the next "01".
            if not f[1].startswith(typed) or f[1].startswith(whole):
                break
        for _ in range(limit):
            f = focused() or ("", "", "")
            if re.search(pattern, f[1] or ""):
                mark("note", window, "navigator at %r" % (f,))
                return True
            key("Down", "Main window", pause=0.2)
        mark("note", window, "no navigator item like %r" % pattern)
        return False

    def edit(window, pattern, typed, tabs=10, after=None):
        nonlocal failures
        if not want(window) and not (window == "Mode change wizard" and want("Sensor modes")):
            return
        # After the walk's own project, a window it walked there too is reported apart.
        if opened_by_keys and window in WALKED_IN_BOTH:
            window += " (shipped site)"
        if not nav_to(window, pattern, typed):
            mark("missing", window, "no navigator item")
            failures += 1
            return
        key("ctrl+e", window, "open", pause=0.2)
        if not opened(window, r"^(?!.*site\.qsn)."):
            failures += 1
            return
        walk_tabs(window, tabs)
        if after:
            after(window)
        if not close(window):
            failures += 1

    def sensor_range(w):
        """The sensor's mode window: Next to the sensors page, a sensor of the Available
        Sensors list made current by Tab, then Add Sensor Address / Range by its letter."""
        if not want("Sensor modes"):
            return
        # Next waits for a ticked input: a row of the Loop Inputs list ticked by Space. The
        # list's tab bar above it bears the same name, so the stop wanted is a row (a cell) of
        # the list itself; Space on the tab bar ticks nothing.
        if not tab_to_row(w, "Loop Inputs", 12):
            mark("note", "Mode change wizard", "no row of Loop Inputs (at %r)" % (focused(),))
            return
        space_tick(w)
        if not tab_to(w, "Next >", 12):
            mark("note", "Mode change wizard", "no Next button (at %r)" % (focused(),))
            return
        key("space", w, pause=1.0)
        if not tab_to(w, "Available Sensors", 12):
            mark("note", "Mode change wizard", "no Available Sensors list (at %r)" % (focused(),))
            return
        letter = button_letter("Add Sensor Address / Range")
        if not letter:
            # No letter: Tab to the button and Space.
            if not tab_to(w, "Add Sensor Address", 12):
                mark("note", "Mode change wizard", "no Add Sensor Address / Range button")
                return
            key("space", "Sensor modes", "open", pause=0.2)
        else:
            key("alt+" + letter, "Sensor modes", "open", pause=0.2)
        if opened("Sensor modes", r"Sensor Address|Range"):
            walk_tabs("Sensor modes", 8)
            close("Sensor modes", r"Mode Change")

    for window, name in (("Disablement wizard", "Night works"), ("Test mode wizard", "Weekly test"),
                         ("Group wizard", "Stairs"), ("Area wizard", "East wing"), ("Mode change wizard", "Day mode")):
        edit(window, "^" + name, name, after=sensor_range if window == "Mode change wizard" else None)
    edit("I/O module editor", r"^08 - Module", "08 -", 8)
    edit("I/O channel editor", r"^Channel +01", "Channel", 8)

    def palette_entry(window, tree_pattern, typed, entry_pattern, entry_typed):
        """The navigator's item, then the Items to Add palette reached by Shift+Tab (past the
        task pane when it shows), its entry found by typing the start of its name (the list's
        own search); Right until it is the current one when the search missed. The palette
        lays its entries out in a row: Down moves nowhere. Return then adds it to the item."""
        if not nav_to(window, tree_pattern, typed):
            return False
        # Known by Orca's words or by the bus's focused state, whichever comes first: either
        # can lag behind the keys here.
        for _ in range(40):
            f = focused() or ("", "", "")
            if "Items to Add" in (f[1], f[2]):
                break
            _read_speech()
            before = _spoken["count"]
            key("shift+Tab", window)
            drain(3.0, 0.3)
            if any(re.search(r"^Items to Add", w) for w in words_since(before)):
                break
        else:
            mark("note", window, "shift+Tab never reached the palette")
            return False
        key("Home", window)
        _read_speech()
        before = _spoken["count"]
        subprocess.run(["xdotool", "type", "--delay", "80", entry_typed], check=False, timeout=30)
        settle()
        drain(3.0, 0.3)
        f = focused() or ("", "", "")
        if re.search(entry_pattern, f[1] or "") or any(re.search(entry_pattern, w) for w in words_since(before)):
            mark("note", window, "palette at %r" % (f,))
            return True
        key("Home", window)
        return key_until(window, "Right", entry_pattern, 12)

    def walk_and_close(window, pattern, tabs, after=None):
        nonlocal failures
        if not opened(window, pattern):
            failures += 1
            return
        walk_tabs(window, tabs)
        if after:
            after(window)
        if not close(window):
            failures += 1

    # Where a channel is used in the cause and effect (Ctrl+W): the Information window.
    # The first module's first channel: the site's entries use it.
    # The channel is found below its module: a loaded loop's devices have points named "01"
    # too, which the entries do not use.
    if want("Information") and nav_to("Information", r"^01 - Module", "01 - Mod"):
        key("Down", "Information", pause=0.4)
        mark("note", "Information", "navigator at %r" % (focused(),))
        key("ctrl+w", "Information", "open", pause=0.2)
        walk_and_close("Information", r"Information|^Corvex$", 4)
    if want("Please wait") and opened_by_keys and nav_to("Please wait", r"^01 - Main Panel", "01 - M"):
        f = focused() or ("", "", "")
        key("Down", "Please wait", "open", pause=3.0)
        mark("note", "Please wait", "from %r to %r" % (f[1], (focused() or ("", "", ""))[1]))
    # A base sounder added from the palette: the palette offers one on a device that can carry
    # it (the heat sensor, which has none yet), and asks in a window of its own which of the
    # loop's devices get one; closed by Escape (nothing added). On a loop the palette offers
    # the loop's devices, and "B" added a base of them.
    if want("Base sounder hosts") and palette_entry("Base sounder hosts", r"^002 - ", "002", r"^QSX-BS Base",
                                                    "Q"):
        def tick_host(w):
            # A host ticked and unticked by Space: heard, and nothing added (Escape).
            if tab_to_row(w, "Select Host Devices for Base Sounders", 6):
                space_tick(w)
                space_tick(w)
            else:
                mark("note", w, "no row of the hosts (at %r)" % (focused(),))
        key("Return", "Base sounder hosts", "open", pause=0.2)
        walk_and_close("Base sounder hosts", r"Host|^Corvex$", 6, after=tick_host)
    # A modem added to the panel from the palette, then its settings by Ctrl+E.
    if want("Modem") and palette_entry("Modem", r"^01 - Main Panel", "01 - M", r"^Modem\b", "Mod"):
        key("Return", "Modem", pause=1.5)
        if nav_to("Modem", r"(?i)^modem", "Modem"):
            key("ctrl+e", "Modem", "open", pause=0.2)
            walk_and_close("Modem", r"Modem", 6)
    # The dial-up connection from the File menu: its window (the modem's port is the
    # simulated panels' line, where no modem answers), walked and closed.
    if want("Dial-up") and nav_to("Dial-up", r"^01 - Main Panel", "01 - M"):
        menu("Dial-up", "File", "Dial-Up Connect...")
        walk_and_close("Dial-up", r"^(?!.*site\.qsn).", 8)
    return failures


def drive_single(only):
    """The single-panel transfer window: its pages walked, then a send to the simulated single
    panel and a retrieval of what it was sent, each answered by its message; where the focus
    is after each written down."""
    failures = 0
    want = lambda name: not only or name in only
    main = r"site\.(prm|vkq)"
    if not opened("Main window", main, 30):
        return 1
    with open(os.path.join(RUN, "started")) as f:
        mark("open", "Main window", "program start@" + f.read().strip())
    time.sleep(2.0)

    def open_transfer(window, opens):
        tab_to("Main window", "navigator", back=True)
        try:
            menu(window, "File", "P.C. Connect...", opens=opens)
        except RuntimeError as e:
            mark("missing", window, str(e))
            return False
        if not opened(window, r"Primo"):
            return False
        if not opens:
            time.sleep(1.5)
        return True

    def press(window, name):
        """A button of the transfer window by its letter, else by Tab and Space: the window's
        opening key."""
        letter = button_letter(name)
        if letter:
            key("alt+" + letter, window, "open", pause=0.2)
            return True
        if not tab_to(window, name, 12):
            mark("missing", window, "no button %r (at %r)" % (name, focused()))
            return False
        key("space", window, "open", pause=0.2)
        return True

    def answer(window, most=90.0):
        """Waits for the transfer's message (a window of its own over the transfer window),
        walks it once and answers it with Return; the focus after it written down."""
        end = time.time() + most
        while time.time() < end:
            title = active_title()
            if title and not re.search(r"Primo", title) and not re.search(main, title):
                time.sleep(1.0)
                mark("note", window, "message %r, focus %r" % (title, focused()))
                # A message of one button keeps the focus on it (heard as it opens): a Tab there
                # moves nothing and is silent, so it is given only where there is more to reach.
                if focus_stops() > 1:
                    key("Tab", window, "tab")
                else:
                    mark("note", window, "the message holds one control: no Tab")
                key("Return", window, "tab", pause=1.5)
                mark("note", window, "after the message: %r in %r" % (focused(), active_title()))
                return True
            time.sleep(0.2)
        mark("missing", window, "no message (active %r)" % active_title())
        return False

    if want("Single-panel transfer") and open_transfer("Single-panel transfer", True):
        walk_tabs("Single-panel transfer", 6)
        for page in ("Monitor Mode", "Help With Transfer"):
            window = "Single-panel transfer, %s page" % page.lower()
            if turn_page(window, page):
                walk_tabs(window, 4)
        turn_to("Single-panel transfer", "Transfer")
        if not close("Single-panel transfer", main):
            failures += 1
        mark("note", "Single-panel transfer", "focus after the close: %r" % (focused(),))
    # The send first: the simulated panel hands out what it was last sent.
    for window, button in (("Single-panel send", "Send Configuration to Primo"),
                           ("Single-panel retrieve", "Retrieve Configuration from Primo")):
        if not want(window):
            continue
        if not open_transfer(window, False) or not press(window, button):
            failures += 1
            close(window, main)
            continue
        if not answer(window):
            failures += 1
        if re.search(r"Primo", active_title() or ""):
            mark("note", window, "the transfer window again: focus %r" % (focused(),))
        if not close(window, main):
            failures += 1
        mark("note", window, "focus in the main window: %r" % (focused(),))
    return failures


if __name__ == "__main__":
    if sys.argv[1] == "single-only":
        # Exit 0 when every window asked for is one of the single-panel transfer's.
        sys.exit(0 if sys.argv[2:] and all(n in SINGLE_WINDOWS for n in sys.argv[2:]) else 1)
    if sys.argv[1] == "fixture-only":
        # Exit 0 when every window asked for is one of the shipped project's.
        sys.exit(0 if sys.argv[2:] and all(n in FIXTURE_WINDOWS for n in sys.argv[2:]) else 1)
    if sys.argv[1] == "drive":
        # 1 when a window did not open, whatever the count (4 and above tell time-outs).
        sys.exit(1 if drive(set(sys.argv[2:])) else 0)
    sys.exit(report())
