#!/usr/bin/python3
"""The main window as a screen reader finds it through AT-SPI on the real display.

Runs the program on the X display of scripts/with-display.sh, in a D-Bus session of its own
with the AT-SPI bus, and reads it as Orca would: the grid is a table of the table's rows and
columns with its headers, a cell typed through real keys reads its text, the current cell
is the focused cell and follows the arrow keys, every button, list and field has a name, and
the font and size lists say their names and, as their text, the face and size they show.

    grid_accessibility.py PROGRAM

Exits 77 (skipped) only when the AT-SPI packages are missing; scripts/setup.sh --tests
installs them.
"""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
INSIDE_SESSION = "TABULON_ACCESSIBILITY_SESSION"


def skip(what):
    print(f"SKIP: {what} is not installed; scripts/setup.sh --tests installs it")
    sys.exit(SKIPPED)


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)
    print(f"ok: {what}")


def wait_for(what, probe, seconds=20.0):
    """The first true answer of `probe`, asked until `seconds` have passed."""
    deadline = time.monotonic() + seconds
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise Failed(f"timed out waiting for {what}")
        pump_events(0.1)


def pump_events(seconds):
    """Lets AT-SPI's events arrive for `seconds`."""
    from gi.repository import GLib

    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not context.iteration(False):
            time.sleep(0.01)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def find(node, wanted, into_tables=False, depth=0):
    """Every descendant of `node` for which `wanted` holds, not looking inside tables,
    whose children are their cells."""
    found = []
    if node is None or depth > 40:
        return found
    if wanted(node):
        found.append(node)
    if node.getRoleName() == "table" and not into_tables:
        return found
    for i in range(node.childCount):
        found += find(node.getChildAtIndex(i), wanted, into_tables, depth + 1)
    return found


def shown_text(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def check_font_lists(app, changes):
    """The font and size lists are named by what they are for, not by the face and size they
    show, which they give as their text; choosing another face keeps the name."""
    import pyatspi

    def combo(name):
        found = find(app, lambda n: n.getRoleName() == "combo box" and n.name == name)
        return found[0] if len(found) == 1 else None

    face_box = combo("フォント")
    check(face_box is not None, "one combo box is named フォント")
    size_box = combo("フォント サイズ")
    check(size_box is not None, "one combo box is named フォント サイズ")
    check(shown_text(face_box) == "ＭＳ Ｐゴシック",
          f"the font list's text is the face shown (reads {shown_text(face_box)!r})")
    check(face_box.getChildAtIndex(0).getRoleName() == "list", "its list is its first child")
    actions = face_box.queryAction()
    check("ShowMenu" in [actions.getName(i) for i in range(actions.nActions)],
          "it offers the action that opens its list")
    fields = [size_box.getChildAtIndex(i) for i in range(size_box.childCount)]
    fields = [f for f in fields if f.getRoleName() == "text"]
    check(len(fields) == 1 and fields[0].name == "フォント サイズ",
          "the size list's edit field is named フォント サイズ")
    check(shown_text(fields[0]) == "9",
          f"its text is the size shown (reads {shown_text(fields[0])!r})")

    # Another face chosen through real keys: the text follows it, the name stays.
    face_box.queryComponent().grabFocus()
    wait_for("the focus on the font list",
             lambda: face_box.getState().contains(pyatspi.STATE_FOCUSED))
    listed = face_box.getChildAtIndex(0)
    faces = [listed.getChildAtIndex(i).name for i in range(listed.childCount)]
    check("ＭＳ Ｐゴシック" in faces[1:], f"the face shown is listed after another ({len(faces)} faces)")
    changes.clear()
    xdotool("key", "Up")
    chosen = wait_for("another face in the font list",
                      lambda: (text := shown_text(face_box)) != "ＭＳ Ｐゴシック" and text)
    check(chosen == faces[faces.index("ＭＳ Ｐゴシック") - 1],
          f"Up shows the face listed before it ({chosen!r})")
    def heard():
        return [(e.type, e.any_data) for e in changes if e.source == face_box]

    wait_for("the change told to the reader",
             lambda: any(t.startswith("object:selection-changed") for t, _ in heard()))
    names = [data for t, data in heard() if t.startswith("object:property-change:accessible-name")]
    check(names and all(n == "フォント" for n in names),
          f"the change is told under the name フォント (told {names!r})")
    check(face_box.name == "フォント", f"the list is still named フォント (reads {face_box.name!r})")
    check(shown_text(face_box) == chosen, "and its text is the face chosen")


def run(program):
    import pyatspi

    data = tempfile.mkdtemp(prefix="tabulon-a11y-")
    env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_QPA_PLATFORM="xcb", XDG_DATA_HOME=data, XDG_CONFIG_HOME=data)
    focus_events = []

    def on_focus(event):
        if event.type.startswith("focus") or event.detail1 == 1:
            focus_events.append(event.source)

    pyatspi.Registry.registerEventListener(on_focus, "focus:", "object:state-changed:focused")
    # As a reader listens: Qt tells a list box's changes only to one that asks for value
    # changes, and tells them as a new name and a new selection. Asked for from the start,
    # as the program learns of listeners only in its own time.
    changes = []
    pyatspi.Registry.registerEventListener(
        changes.append, "object:value-changed", "object:property-change:accessible-name",
        "object:selection-changed")
    process = subprocess.Popen([program], env=env)
    try:
        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == process.pid and app.childCount:
                    return app
            return None

        app = wait_for("the program on the AT-SPI bus", application)
        tables = wait_for("the grid as a table",
                          lambda: find(app, lambda n: n.getRoleName() == "table"))
        check(len(tables) == 1, "one table in the window")
        grid = tables[0]
        check(grid.name == "表", f"the table is named 表 (reads {grid.name!r})")
        table = grid.queryTable()
        check((table.nRows, table.nColumns) == (4, 4),
              f"a new table's 4 rows and 4 columns (reads {table.nRows} x {table.nColumns})")
        check(table.getColumnHeader(1).name == "2" and table.getRowHeader(2).name == "3",
              "the heading row and column are the headers")
        check(table.getColumnDescription(0) == "1", "the first column is described as 1")

        # The window takes real keys only while it is the active one.
        window = wait_for("the window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid), "--name",
             "Tabulon"], capture_output=True, text=True).stdout.split())[0]
        xdotool("windowactivate", "--sync", window)

        def focused_cell():
            for source in reversed(focus_events):
                if source is not None and source.getRoleName() == "table cell":
                    return source
            return None

        # The current cell is the first data cell, and it is the focus.
        first = wait_for("the focus on the current cell", focused_cell)
        check(first.getIndexInParent() == grid.queryTable().getIndexAt(0, 0),
              "the focused cell is the first data cell")
        check(first.getState().contains(pyatspi.STATE_FOCUSED), "it says it is focused")

        # Typed into the current cell through real keys; Tab stores it and moves on.
        focus_events.clear()
        xdotool("type", "--delay", "30", "Tokyo")
        xdotool("key", "Tab")
        wait_for("the typed text in its cell",
                 lambda: grid.queryTable().getAccessibleAt(0, 0).name == "Tokyo")
        check(True, "the typed cell reads Tokyo")

        # The focus follows the current cell from the editor and along the arrow keys.
        def place(cell):
            index = cell.getIndexInParent()
            return (table.getRowAtIndex(index), table.getColumnAtIndex(index))

        for key, row, column in (("", 0, 1), ("Right", 0, 2), ("Down", 1, 2)):
            if key:
                focus_events.clear()
                xdotool("key", key)
            moved = wait_for(f"the focus on row {row}, column {column}",
                             lambda: (cell := focused_cell()) and place(cell) == (row, column)
                             and cell)
            check(True, f"{key or 'Tab'} moves the focus to row {row}, column {column}")
            check(moved.getState().contains(pyatspi.STATE_FOCUSED), "that cell says it is focused")
            check(moved.getState().contains(pyatspi.STATE_SELECTED), "and that it is selected")
            check(not table.getAccessibleAt(0, 0).getState().contains(pyatspi.STATE_FOCUSED),
                  "the typed cell is no longer focused")

        roles = {"push button", "toggle button", "check box", "combo box", "text",
                 "spin button", "table"}
        controls = find(app, lambda n: n.getRoleName() in roles)
        unnamed = [f"{n.getRoleName()} in {n.parent.getRoleName() if n.parent else '?'}"
                   for n in controls if not n.name]
        check(len(controls) >= 18, f"the window's {len(controls)} controls are all found")
        check(not unnamed, f"every control has a name (unnamed: {unnamed})")

        check_font_lists(app, changes)
    finally:
        process.terminate()
        process.wait(timeout=30)
        shutil.rmtree(data, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = os.path.abspath(sys.argv[1])
    if not os.environ.get("DISPLAY"):
        print("This test needs an X display; run it through scripts/with-display.sh.",
              file=sys.stderr)
        return 1
    if not os.path.exists(BUS_LAUNCHER):
        skip("at-spi2-core (the AT-SPI bus)")
    if shutil.which("dbus-run-session") is None or shutil.which("dbus-launch") is None:
        skip("dbus-x11 (the D-Bus session)")
    if importlib.util.find_spec("pyatspi") is None:
        skip("python3-pyatspi")
    if not os.environ.get(INSIDE_SESSION):
        # A session bus of its own, ended with the test: no desktop's reader hears it.
        env = dict(os.environ, **{INSIDE_SESSION: "1"})
        return subprocess.run(["dbus-run-session", "--", sys.executable, __file__, program],
                              env=env).returncode

    bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"])
    try:
        # Asked without starting it: the launcher started here owns the name.
        wait_for("the AT-SPI bus", lambda: "true" in subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
            capture_output=True, text=True).stdout)
        run(program)
    except Failed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        bus.terminate()
        bus.wait(timeout=30)
    print("The window reads as a table with named controls.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
