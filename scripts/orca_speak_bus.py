"""What the program shows a reader over the accessibility bus, for scripts/orca-speak (run that,
not this): the program's windows, the focused control of its active window and what that
control offers a listener (its role, name, value, the line at its caret and its states), which
the walk checks Orca's words against; objects found by role and name, a button's letter."""
import re
import time

_pyatspi = None


def atspi():
    global _pyatspi
    if _pyatspi is None:
        import pyatspi
        _pyatspi = pyatspi
    return _pyatspi


def app():
    desktop = atspi().Registry.getDesktop(0)
    for _ in range(100):
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.name == "Corvex":
                return a
        time.sleep(0.1)
    return None


def focused_within(o):
    """A focused list, tree or table: its focused item (its current one), else itself."""
    p = atspi()
    try:
        if o.getRoleName() not in ("tree", "tree table", "list", "table", "list box"):
            return o
        for j in range(min(o.childCount, 400)):
            c = o.getChildAtIndex(j)
            if c is not None and c.getState().contains(p.STATE_FOCUSED):
                return c
    except Exception:
        pass
    return o


def focused_inside(o, depth=4):
    """The deepest focused object under a focused one (a page tab under its focused tab bar),
    else the object itself. A box's own editor is not looked into: the box is what a reader
    names (an editable combo box, not its unnamed line)."""
    p = atspi()
    for _ in range(depth):
        try:
            if o.getRoleName() in VIEWS + BOXES:
                return o
            inner = None
            for j in range(min(o.childCount, 60)):
                c = o.getChildAtIndex(j)
                if c is not None and c.getState().contains(p.STATE_FOCUSED):
                    inner = c
                    break
        except Exception:
            return o
        if inner is None:
            return o
        o = inner
    return o


VIEWS = ("tree", "tree table", "list", "table", "list box")
# States a listener hears named as a key changes them (Orca's words for them are in
# orca_speak_check.STATE_WORDS).
STATES = ("checked", "expanded", "expandable", "selected", "pressed", "checkable", "editable", "multi line",
          "enabled", "sensitive")
TEXT_MOST = 400   # characters of a control's text kept for the check
BOXES = ("combo box", "spin button", "text", "entry", "password text", "editbar")


# The title of the active window the last focus was found in.
_window_name = ""


def _group_of(o):
    """The title of the nearest titled group around `o` (a group box), or ""."""
    try:
        parent = o.parent
        for _ in range(12):
            if parent is None:
                return ""
            if parent.getRoleName() in ("panel", "grouping", "filler") and parent.name:
                return parent.name
            if parent.getRoleName() in ("dialog", "frame", "window"):
                return ""
            parent = parent.parent
    except Exception:
        pass
    return ""


def _focus_pair():
    """The focused object of the program's active window and the object holding it: (holder,
    item) where the focus is on an item of a list, tree or table, else (object, object). The
    items of a view are looked at for the focus, not searched below: a navigator opened out
    holds thousands of cells, and a search through them ran out before it reached the
    palette beside it."""
    p = atspi()
    a = app()
    if a is None:
        return None
    a.clearCache()
    global _window_name
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is None or not w.getState().contains(p.STATE_ACTIVE):
            continue
        try:
            _window_name = w.name or ""
        except Exception:
            _window_name = ""
        todo = [w]
        seen = 0
        fallback = None
        while todo and seen < 3000:
            o = todo.pop(0)
            seen += 1
            try:
                st = o.getState()
                role = o.getRoleName()
            except Exception:
                continue
            if st.contains(p.STATE_FOCUSED) and o is not w:
                inner = focused_inside(o)
                return (inner, focused_within(inner))
            if not st.contains(p.STATE_SHOWING) and o is not w:
                continue
            if role in VIEWS:
                # A view's current item says it is focused whether the view has the focus or
                # not: taken only when nothing else has the focus.
                if fallback is None:
                    for j in range(min(o.childCount, 400)):
                        c = o.getChildAtIndex(j)
                        try:
                            if c is not None and c.getState().contains(p.STATE_FOCUSED):
                                fallback = (o, c)
                                break
                        except Exception:
                            continue
                continue
            for j in range(min(o.childCount, 400)):
                c = o.getChildAtIndex(j)
                if c is not None:
                    todo.append(c)
        return fallback
    return None


def focused_object():
    """The focused object of the program's active window."""
    pair = _focus_pair()
    return pair[1] if pair else None


def _active_objects(into_views=True):
    """The objects of the program's active window, the window first, breadth first; the items
    of a list, tree or table are left out unless into_views (a navigator opened out holds
    thousands)."""
    p = atspi()
    a = app()
    if a is None:
        return
    a.clearCache()
    for i in range(a.childCount):
        w = a.getChildAtIndex(i)
        if w is None or not w.getState().contains(p.STATE_ACTIVE):
            continue
        todo = [w]
        while todo:
            o = todo.pop(0)
            try:
                yield o
                if into_views or o.getRoleName() not in VIEWS:
                    todo.extend(o.getChildAtIndex(j) for j in range(min(o.childCount, 400)))
            except Exception:
                continue
        return


def find_named(role, name):
    """A showing object of the program's active window by its role and name."""
    for o in _active_objects():
        try:
            if o.getRoleName() == role and o.name == name:
                return o
        except Exception:
            continue
    return None


def focused():
    """The focused object of the program's active window, as (role, name, holder's name):
    the holder is the list, tree or table of a focused item, else the object itself."""
    pair = _focus_pair()
    if pair is None:
        return None
    try:
        return (pair[1].getRoleName(), pair[1].name or "", pair[0].name or "")
    except Exception:
        return None


def button_letter(name):
    """The mnemonic letter of a push button of the active window, by its name."""
    o = find_named("push button", name)
    try:
        binding = o.queryAction().getKeyBinding(0) if o is not None and o.queryAction().nActions else ""
    except Exception:
        return ""
    return binding.split("+")[-1].lower() if binding.startswith("Alt+") else ""


def current_page():
    """The name of the page tab with the focus (Ctrl+Tab leaves it on the tab), else the
    selected page tab of the active window's first page tab list."""
    p = atspi()
    f = focused()
    if f and f[0] == "page tab":
        return f[1]
    for o in _active_objects():
        try:
            if o.getRoleName() == "page tab list" and o.getState().contains(p.STATE_SHOWING):
                for j in range(o.childCount):
                    c = o.getChildAtIndex(j)
                    if c is not None and c.getState().contains(p.STATE_SELECTED):
                        return c.name or ""
        except Exception:
            continue
    return ""


def focus_facts():
    """What the focused control of the program's active window offers a listener, read over
    the bus: {role, name, holder, value, line, caret, count, states}; None when nothing of the
    program has the focus. value: the control's text (a combo box's or spin box's shown
    value, a one-line box's text) or its number; line: for a text of several lines, the line
    at the caret (the line a reader says as an arrow moves the caret)."""
    pair = _focus_pair()
    if pair is None:
        return None
    p = atspi()
    holder, o = pair
    facts = {"role": "", "name": "", "holder": "", "value": "", "line": None, "caret": -1, "count": -1,
             "states": []}
    try:
        facts["role"] = o.getRoleName()
        facts["name"] = o.name or ""
        facts["holder"] = holder.name or ""
        facts["window"] = _window_name
        facts["group"] = _group_of(o)
        st = o.getState()
        facts["states"] = [s for s in STATES if st.contains(getattr(p, "STATE_" + s.upper().replace(" ", "_")))]
    except Exception as e:
        facts["error"] = str(e)
        return facts
    if facts["role"] == "table cell":
        # The cell's column header: an empty cell is known by its column (and row); its row
        # among the rows tells the walk whether Home or Down has anywhere to go.
        try:
            table = holder.queryTable()
            facts["row"] = table.getRowAtIndex(o.getIndexInParent())
            facts["rows"] = table.nRows
            column = table.getColumnAtIndex(o.getIndexInParent())
            header = table.getColumnHeader(column)
            facts["column"] = (header.name if header is not None else "") or table.getColumnDescription(column)
        except Exception:
            pass
    if not facts["name"]:
        # What an unnamed focus holds, for the report of a stop not heard.
        try:
            facts["children"] = ["%s %r" % (c.getRoleName(), c.name) for c in
                                 (o.getChildAtIndex(j) for j in range(min(o.childCount, 8))) if c is not None]
        except Exception:
            pass
    try:
        t = o.queryText()
        facts["count"] = t.characterCount
        facts["caret"] = t.caretOffset
        if "multi line" in facts["states"]:
            line, start, end = t.getTextAtOffset(max(t.caretOffset, 0), p.TEXT_BOUNDARY_LINE_START)
            facts["line"] = line
            facts["line_at"] = [start, end]
            # Whether words follow the line: a text's last line with words may stand before
            # empty ones the caret never takes, and Down there moves nothing.
            facts["words_after"] = bool(t.getText(end, t.characterCount).strip()) if end < t.characterCount else False
        else:
            facts["value"] = t.getText(0, min(t.characterCount, TEXT_MOST))
    except NotImplementedError:
        pass
    except Exception as e:
        facts["text_error"] = str(e)
    if not facts["value"]:
        try:
            v = o.queryValue()
            number = v.currentValue
            facts["value"] = str(int(number)) if float(number).is_integer() else str(number)
        except NotImplementedError:
            pass
        except Exception:
            pass
    return facts


def push_button(pattern):
    """The first push button of the active window whose name matches: (name, enabled,
    showing), else None."""
    p = atspi()
    for o in _active_objects(into_views=False):
        try:
            if o.getRoleName() == "push button" and re.search(pattern, o.name or ""):
                st = o.getState()
                return o.name, st.contains(p.STATE_ENABLED), st.contains(p.STATE_SHOWING)
        except Exception:
            continue
    return None


# The controls a Tab goes to. A label the mouse can select text of is focusable too (by a
# click), but Tab passes it by; the items of a list, tree or table are the view's one stop.
TAB_ROLES = ("push button", "toggle button", "check box", "radio button", "combo box", "text", "password text",
             "spin button", "slider", "list", "tree", "table", "tree table", "page tab")


def focus_stops():
    """How many controls of the active window Tab can reach: showing, enabled and focusable
    controls of the roles a Tab goes to."""
    p = atspi()
    count = 0
    for o in _active_objects(into_views=False):
        try:
            st = o.getState()
            if (st.contains(p.STATE_FOCUSABLE) and st.contains(p.STATE_SHOWING) and st.contains(p.STATE_ENABLED)
                    and o.getRoleName() in TAB_ROLES):
                count += 1
        except Exception:
            continue
    return count


def shown_label(pattern):
    """The text of a showing label of the active window that matches `pattern`, else ""."""
    p = atspi()
    for o in _active_objects(into_views=False):
        try:
            if (o.getRoleName() == "label" and o.getState().contains(p.STATE_SHOWING)
                    and re.search(pattern, o.name or "")):
                return o.name
        except Exception:
            continue
    return ""
