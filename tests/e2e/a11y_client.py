#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A screen reader's view of the program: walks the AT-SPI tree of a
running velmora (desktop backend) and checks what a screen reader relies
on. Run inside a session bus under an X server:

    a11y_client.py VELMORA

Prints one line per failed check and exits 1 if any failed, 0 when all
passed, 77 when the AT-SPI client libraries are missing (a skip).
"""
import os
import re
import subprocess
import sys
import time

from checks import check, end_program, failures

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    import pyatspi
except (ImportError, ValueError):
    sys.exit(77)

VELMORA = sys.argv[1]
events = []


# For each object that gained the focus, whether it said so itself when
# the event came (a screen reader asks at once).
focused_when_told = []


def on_event(event):
    events.append((event.type, event.source, event.detail1))
    if event.type == "object:state-changed:focused" and event.detail1 == 1:
        focused_when_told.append((event.source.name, event.source.getState().contains(pyatspi.STATE_FOCUSED)))


def pump(seconds):
    """Lets events arrive for a while."""
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(predicate, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        value = predicate()
        if value:
            return value
        pump(0.05)
    return None


def focus_events():
    """The objects that gained the focus, in order."""
    return [s for t, s, v in events if t == "object:state-changed:focused" and v == 1]


def press(key, focus_moves=True):
    """Presses a key; when it moves the focus, waits for the event."""
    before = len(focus_events())
    subprocess.run(["xdotool", "key", key], check=False)
    if focus_moves:
        wait_for(lambda: len(focus_events()) > before, 5)


def inserted_at(node):
    return [d for t, s, d in events if t.startswith("object:text-changed:insert") and s == node]


def find(node, role, name=None, depth=0):
    """The first descendant with the role (and name), depth first."""
    if node is None or depth > 12:
        return None
    if node.getRole() == role and (name is None or node.name == name):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, name, depth + 1)
        if found is not None:
            return found
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Velmora":
            return app
    return None


def page_text(document):
    text = document.queryText()
    return text.getText(0, text.characterCount)


def words(text):
    return re.sub(r"\s+", " ", text).strip()


def do_action(node):
    action = node.queryAction()
    return action.nActions > 0 and action.doAction(0)


def printed(article):
    out = subprocess.run([VELMORA, "--print", str(article)], capture_output=True, check=True)
    return out.stdout.decode("utf-8")


def dialog_named(app, name):
    return wait_for(lambda: find(app, pyatspi.ROLE_DIALOG, name))


def main():
    env = dict(os.environ)
    env.pop("NO_AT_BRIDGE", None)
    program = subprocess.Popen([VELMORA, "--backend", "x11", "--today"], env=env)
    try:
        run(program)
    finally:
        end_program(program)
    check(program.returncode == 0, "the program ended with %s" % program.returncode)
    return 1 if failures else 0


pages = {}


def run(program):
    for kind in ("object:text-changed", "object:state-changed:focused", "object:children-changed"):
        pyatspi.Registry.registerEventListener(on_event, kind)
    app = wait_for(application, 20)
    if not check(app is not None, 'no application "Velmora" on the bus'):
        return
    frame = wait_for(lambda: find(app, pyatspi.ROLE_FRAME, "Velmora"))
    if not check(frame is not None, 'no frame "Velmora"'):
        return
    check(frame.getRoleName() == "frame", "the main window's role")
    # Positions are the desktop's: the main window lies inside the program's
    # desktop window (below the taskbar strip), as wide as it.
    extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    geometry = subprocess.run(
        ["xdotool", "search", "--name", "Velmora$", "getwindowgeometry"], capture_output=True, text=True
    ).stdout
    place = re.search(r"Position: (\d+),(\d+).*\n.*Geometry: (\d+)x(\d+)", geometry)
    if check(place is not None, "no desktop window named Velmora"):
        x, y, width, height = (int(v) for v in place.groups())
        check(
            extents.x == x and y < extents.y < y + height and extents.width == width,
            "the frame at %s, the desktop window at %s" % ((extents.x, extents.y, extents.width), (x, y, width)),
        )

    document = find(frame, pyatspi.ROLE_DOCUMENT_TEXT)
    if not check(document is not None, "no document in the frame"):
        return
    first = wait_for(lambda: page_text(document))
    check(bool(first), "the page has no text")
    check(document.queryText().caretOffset == 0, "the caret is not at the start of the page")
    # Points at the ends of the coordinates' range lie outside every window.
    for far in (-(2**31), 2**31 - 1):
        offset = document.queryText().getOffsetAtPoint(far, far, pyatspi.DESKTOP_COORDS)
        check(offset == -1, "the offset at (%d, %d) is %d" % (far, far, offset))
        under = frame.queryComponent().getAccessibleAtPoint(far, far, pyatspi.WINDOW_COORDS)
        check(under is None, "an object at (%d, %d): %s" % (far, far, under))
    pages["first"] = first
    # Hebrew lines say their language, for the screen reader's Hebrew voice.
    hebrew = next((i for i, c in enumerate(first or "") if "\u05d0" <= c <= "\u05ea"), None)
    if check(hebrew is not None, "no Hebrew on the first page"):
        attributes, start, end = document.queryText().getAttributes(hebrew)
        check("language:he" in attributes and start <= hebrew < end, "run attributes %r" % attributes)

    # Next Article through the bar button's action: the page changes and
    # says so.
    button = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Next Article")
    if not check(button is not None, 'no bar button "Next Article"'):
        return
    check(button.queryAction().getName(0) == "click", "the button's action name")
    # Point to read: the button is what lies under its own centre.
    box = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    under = frame.queryComponent().getAccessibleAtPoint(
        box.x + box.width // 2, box.y + box.height // 2, pyatspi.DESKTOP_COORDS
    )
    while under is not None and under.getRole() != pyatspi.ROLE_PUSH_BUTTON and under.childCount:
        under = under.queryComponent().getAccessibleAtPoint(
            box.x + box.width // 2, box.y + box.height // 2, pyatspi.DESKTOP_COORDS
        )
    check(under is not None and under.name == "Next Article", "the object under the button is %s" % under)
    del events[:]
    check(do_action(button), "Next Article's action failed")
    second = wait_for(lambda: page_text(document) != first and page_text(document))
    check(bool(second), "the page did not change after Next Article")
    pages["second"] = second
    check(wait_for(lambda: inserted_at(document)), "no text-changed event for the new page")

    # Search from the Go menu item: the dialog, its edit box and OK button.
    go = find(frame, pyatspi.ROLE_MENU, "Go")
    item = go and find(go, pyatspi.ROLE_MENU_ITEM, "Search")
    if not check(item is not None, 'no menu item "Search" in the Go menu'):
        return
    # Mnemonic and shortcut, in the form screen readers parse.
    check(item.queryAction().getKeyBinding(0) == "s;;<Alt>F3",
          "the Search item's key binding %r" % item.queryAction().getKeyBinding(0))
    do_action(item)
    dialog = wait_for(lambda: find(app, pyatspi.ROLE_DIALOG))
    if not check(dialog is not None, "no search dialog after the Search item's action"):
        return
    entry = find(dialog, pyatspi.ROLE_ENTRY)
    check(entry is not None and entry.name == "Search", "the search dialog's edit box")
    ok = find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK")
    check(ok is not None, "the search dialog's OK button")
    if entry is not None:
        check(
            wait_for(lambda: entry.getState().contains(pyatspi.STATE_FOCUSED)),
            "the edit box does not have the focus",
        )
    # Typing: the edit box's text and caret, and an event for each change.
    if entry is not None:
        del events[:]
        subprocess.run(["xdotool", "type", "--delay", "50", "ab"], check=False)
        # The search box keeps its text as the screen shows it, right to
        # left: each letter goes in where the caret is, which may be the
        # left end.
        typed = wait_for(lambda: entry.queryText().characterCount == 2 and entry.queryText())
        check(bool(typed) and sorted(typed.getText(0, -1)) == ["a", "b"], "the edit box after typing")
        wait_for(lambda: len(inserted_at(entry)) >= 2, 5)
        check(len(inserted_at(entry)) == 2, "insert events at %s" % inserted_at(entry))
        check(typed and typed.caretOffset in (0, 2), "the caret at %s" % (typed and typed.caretOffset))
    # The on-screen keyboard: a group of push buttons named by what they
    # type, each pressed through its action.
    keyboard = find(dialog, pyatspi.ROLE_PANEL)
    keys = [keyboard.getChildAtIndex(i) for i in range(keyboard.childCount)] if keyboard else []
    names = [k.name for k in keys if k.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    check(all(n in names for n in ("\u05d0", "\u05ea", "?", "*", "space", "delete")),
          "the keyboard's keys: %r" % names)
    alef = next((k for k in keys if k.name == "\u05d0"), None)
    if entry is not None and alef is not None:
        before = entry.queryText().characterCount
        do_action(alef)
        check(wait_for(lambda: "\u05d0" in entry.queryText().getText(0, -1)),
              "the alef key typed nothing: %r (had %d)" % (entry.queryText().getText(0, -1), before))
        # The delete key takes it back, as Backspace would.
        delete = next((k for k in keys if k.name == "delete"), None)
        if check(delete is not None, "no delete key"):
            do_action(delete)
            check(wait_for(lambda: "\u05d0" not in entry.queryText().getText(0, -1)),
                  "the delete key left %r" % entry.queryText().getText(0, -1))
    # Cancelled by Escape (the keyboard), back to the page.
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    check(wait_for(lambda: find(app, pyatspi.ROLE_DIALOG) is None), "the dialog stays open")

    # Go To Verse (Ctrl+G): its keyboard's keys are push buttons too, all
    # but the wildcards, which mean nothing in a reference.
    subprocess.run(["xdotool", "key", "ctrl+g"], check=False)
    dialog = wait_for(lambda: find(app, pyatspi.ROLE_DIALOG))
    if check(dialog is not None, "no Go To dialog after Ctrl+G"):
        entry = find(dialog, pyatspi.ROLE_ENTRY)
        keyboard = find(dialog, pyatspi.ROLE_PANEL)
        keys = [keyboard.getChildAtIndex(i) for i in range(keyboard.childCount)] if keyboard else []
        names = [k.name for k in keys]
        check("delete" in names and "space" in names and "?" not in names and "*" not in names,
              "the Go To keyboard's keys: %r" % names)
        alef = next((k for k in keys if k.name == "\u05d0"), None)
        delete = next((k for k in keys if k.name == "delete"), None)
        if entry is not None and alef is not None and delete is not None:
            do_action(alef)
            check(wait_for(lambda: entry.queryText().getText(0, -1).endswith("\u05d0")),
                  "Go To's alef typed nothing: %r" % entry.queryText().getText(0, -1))
            do_action(delete)
            check(wait_for(lambda: "\u05d0" not in entry.queryText().getText(0, -1)),
                  "Go To's delete key left %r" % entry.queryText().getText(0, -1))
        subprocess.run(["xdotool", "key", "Escape"], check=False)
        check(wait_for(lambda: find(app, pyatspi.ROLE_DIALOG) is None), "Go To stays open")

    # The index: a list the dialog draws itself; a row's action opens its article.
    index = go and find(go, pyatspi.ROLE_MENU_ITEM, "Index")
    if check(index is not None, 'no menu item "Index"'):
        do_action(index)
        dialog = wait_for(lambda: find(app, pyatspi.ROLE_DIALOG, "Choose Article"))
        row = dialog and wait_for(lambda: find(dialog, pyatspi.ROLE_LIST_ITEM, "איך לקרוא"))
        if check(row is not None, "no row for the article How to read in the index"):
            # The rows are told once, at the list's final size: a move of
            # the mark neither adds nor takes rows.
            rows = row.parent
            shown = rows.childCount
            press("Down", focus_moves=False)
            pump(0.5)
            check(rows.childCount == shown, "the index had %d rows, %d after Down" % (shown, rows.childCount))
            press("Up", focus_moves=False)
            row = wait_for(lambda: find(dialog, pyatspi.ROLE_LIST_ITEM, "איך לקרוא"))
        if check(row is not None, "the index lost the row How to read after Down and Up"):
            do_action(row)
            check(wait_for(lambda: find(app, pyatspi.ROLE_DIALOG) is None), "the index stays open")
            check(
                wait_for(lambda: page_text(document).startswith("איך לקרוא")),
                "the index row did not open its article: %r" % page_text(document)[:40],
            )

    # Links: back to the title page by Previous Article, then its link to the
    # contents is followed by its action.
    previous = find(frame, pyatspi.ROLE_PUSH_BUTTON, "Previous Article")
    if check(previous is not None, 'no bar button "Previous Article"'):
        do_action(previous)
        link = wait_for(lambda: find(document, pyatspi.ROLE_LINK, "תוכן העניינים"))
        if check(link is not None, "no link to the contents on the title page"):
            check(link.queryAction().getName(0) == "jump", "the link's action name")
            do_action(link)
            check(
                wait_for(lambda: page_text(document).startswith("תוכן העניינים")),
                "the link did not open the contents: %r" % page_text(document)[:40],
            )

    # The font dialog: Tab moves the focus from control to control.
    font = go and find(go, pyatspi.ROLE_MENU_ITEM, "Font")
    if not check(font is not None, 'no menu item "Font"'):
        return
    do_action(font)
    dialog = wait_for(lambda: find(app, pyatspi.ROLE_DIALOG))
    if not check(dialog is not None, "no font dialog"):
        return
    radio = find(dialog, pyatspi.ROLE_RADIO_BUTTON)
    check(radio is not None, "no radio button in the font dialog")
    pump(0.3)
    del events[:]
    for _ in range(3):
        press("Tab")
    focused = {s.getRoleName() for s in focus_events()}
    check(len(focused) >= 2, "Tab gave focus events on %s" % sorted(focused))
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    check(wait_for(lambda: find(app, pyatspi.ROLE_DIALOG) is None), "the font dialog stays open")

    # F6 takes the keys to the bar; the focus follows its buttons.
    wait_for(lambda: focus_events() and focus_events()[-1] == document, 5)
    del events[:]
    for key in ("F6", "Right", "Escape"):
        press(key)
    focused = [(s.getRoleName(), s.name) for s in focus_events()]
    check(
        focused[:2] == [("menu", "Go"), ("push button", "Previous Article")],
        "F6 and Right gave focus to %s" % focused,
    )

    # The Go menu dropped by its key (F10 marks its first row): its rows take
    # the focus, in their place.
    del events[:]
    press("F10")
    wait_for(lambda: any(s.name == "About" for s in focus_events()), 5)
    about = [s for s in focus_events() if s.name == "About"]
    if check(about and about[-1].getRoleName() == "menu item", "F10 on the Go menu focused %s" % about):
        box = about[-1].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(box.width > 0 and box.height > 0, "the menu item About has no place while shown")
        check(("About", True) in focused_when_told and ("About", False) not in focused_when_told,
              "the menu item About was not focused when its focus was told: %s" % focused_when_told)
        # Its keys as a screen reader reads them: the mnemonic and F1.
        check(about[-1].queryAction().getKeyBinding(0) == "a;;F1",
              "About's key binding %r" % about[-1].queryAction().getKeyBinding(0))
    del events[:]
    press("Escape")
    wait_for(lambda: focus_events() and focus_events()[-1] == document, 5)
    back = focus_events()
    check(back and back[-1] == document, "after Escape the focus went to %s" % back)


# The aliyot that the page marks in its margin: the reader hears them
# beside their verses, and --print has none.
NOTE_NAMES = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Maftir",
              "ראשון", "שני", "שלישי", "רביעי", "חמישי", "שישי", "שביעי", "מפטיר"}


def without_notes(text):
    """The words of `text` less the names of the margin's notes (taken from
    both sides of a comparison alike)."""
    return " ".join(w for w in text.split(" ") if w not in NOTE_NAMES)


def printed_lines(text):
    """--print's text without its rule lines (dashes), as words."""
    lines = [l for l in text.splitlines() if l.strip() and l.strip("-")]
    return without_notes(words(" ".join(lines)))


def page_of(page, whole, titles):
    """Whether the lines of a page read come in order in the article's
    --print text, the first at its start: --print may hold more between
    them (a back link the page leaves out). A link the text does not hold
    must be the title of the article it leads to. The line that does not
    fit, or None."""
    at, matched = 0, 0
    for line in (without_notes(words(l)) for l in page.splitlines()):
        if not line.strip("-"):
            continue  # a blank line or a rule, which --print's words leave out
        found = whole.find(line, at)
        if found >= 0 and (matched or found == 0):
            at = found + len(line)
            matched += 1
        elif line not in titles:
            return line
    return None if matched else "(none of its lines)"


def compare_with_print():
    """After the run: the text of the first page read is one article (this
    week's) in --print's order, the page after Next Article the next one."""
    articles = {n: printed(n) for n in range(1, 57)}
    titles = {words(text.splitlines()[0]) for text in articles.values()}
    found = {}
    for name in ("first", "second"):
        if name not in pages:
            continue
        fits = [n for n in articles if page_of(pages[name], printed_lines(articles[n]), titles) is None]
        if check(len(fits) == 1, "page %s fits articles %s: %r" % (name, fits, pages[name][:80])):
            found[name] = fits[0]
    if "first" in found and "second" in found:
        check(found["second"] == found["first"] % 56 + 1, "Next Article went from %s" % found)


if __name__ == "__main__":
    status = main()
    compare_with_print()
    sys.exit(1 if failures else status)
