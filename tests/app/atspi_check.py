#!/usr/bin/python3
"""The desktop program as a screen reader finds it, read through the real
AT-SPI bus.

Starts lumivale (simulated receiver) and walks every window it can open:
the start-up window, the control panel, and every window behind an entry
of the panel's menus (entries that end the program, switch or reset the
receiver or start another program are left alone). A window that appears
on its own (a message box) is read too. In each window it fails on
  - a focusable control without a name,
  - a control that is pressed (button, toggle, menu entry, ...) without
    an action,
  - a table whose columns have no names.
Run by run_atspi_check.sh, which gives it its own X server, D-Bus session
and accessibility bus.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

PROGRAM = sys.argv[1]
WORKDIR = sys.argv[2]
VERBOSE = os.environ.get("ATSPI_CHECK_VERBOSE") == "1"

# Menu entries that would end the run, talk to the receiver for no window,
# or start a program outside this one.
LEAVE_ALONE = {
    "Exit", "Power On", "Power Off", "Reset Rx", "Update", "English",
    "Nederlands", "Set PC Clock",
}

# Dialogs that open from a button inside a window: (window title, button).
IN_WINDOWS = [("Spectrum", "Start")]

PRESSED = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
    pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_LINK,
}
TABLES = {pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE}
WINDOWS = {pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW, pyatspi.ROLE_ALERT}

faults = []


def log(*a):
    if VERBOSE:
        print(*a, flush=True)


def wait_for(what, predicate, seconds=20.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            v = predicate()
        except GLib.Error:
            v = None
        if v:
            return v
        time.sleep(0.1)
    raise SystemExit("atspi_check: timed out waiting for " + what)


def path_of(node):
    parts = []
    n = node
    while n is not None and n.getRole() != pyatspi.ROLE_APPLICATION and len(parts) < 12:
        parts.append("%s '%s'" % (n.getRoleName(), (n.name or "")[:30]))
        n = n.parent
    return " < ".join(parts)


def states(node):
    return node.getState()


def name_of(node):
    name = (node.name or "").strip()
    if name:
        return name
    # A control named by a label beside it.
    for rel in node.getRelationSet():
        if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(rel.getNTargets()):
                t = rel.getTarget(i)
                if t is not None and (t.name or "").strip():
                    return t.name.strip()
    return ""


def action_names(node):
    try:
        a = node.queryAction()
    except NotImplementedError:
        return []
    return [a.getName(i) for i in range(a.nActions)]


def check_table(node, where):
    try:
        t = node.queryTable()
    except NotImplementedError:
        faults.append("%s: a table without a table interface" % where)
        return
    for c in range(t.nColumns):
        header = t.getColumnHeader(c)
        text = (header.name if header is not None else "") or t.getColumnDescription(c) or ""
        text = text.strip()
        # An item view numbers its columns when the model names none.
        if not text or text == str(c + 1):
            faults.append("%s: column %d has no name" % (where, c + 1))
            return


def check(node, window_name, seen, in_menu=False):
    """Checks node and everything below it."""
    try:
        role = node.getRole()
        st = states(node)
    except GLib.Error:
        return
    if st.contains(pyatspi.STATE_DEFUNCT):
        return
    menu_like = in_menu or role in (pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_MENU, pyatspi.ROLE_POPUP_MENU)
    # Hidden parts (a menu not open is the exception) are not there to use.
    if not menu_like and not st.contains(pyatspi.STATE_SHOWING) and role not in WINDOWS:
        return
    key = (window_name, path_of(node))
    enabled = st.contains(pyatspi.STATE_ENABLED) or st.contains(pyatspi.STATE_SENSITIVE)
    where = "%s: %s" % (window_name, path_of(node))
    if role == pyatspi.ROLE_SEPARATOR:
        return
    if key not in seen:
        seen.add(key)
        if st.contains(pyatspi.STATE_FOCUSABLE) and not name_of(node):
            faults.append("%s: focusable, no name" % where)
        if role in PRESSED and not name_of(node):
            faults.append("%s: pressable, no name" % where)
        if role in PRESSED and enabled and not action_names(node):
            faults.append("%s: pressable, no action" % where)
        if role in TABLES:
            check_table(node, where)
    if role in TABLES:
        return  # the cells are the table's, checked by its headers
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except GLib.Error:
            continue
        if child is not None:
            check(child, window_name, seen, menu_like)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass
    return None


def windows(app):
    out = []
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is None:
            continue
        try:
            if w.getState().contains(pyatspi.STATE_SHOWING) or w.getState().contains(pyatspi.STATE_VISIBLE):
                out.append(w)
        except GLib.Error:
            pass
    return out


def find(node, role, name=None, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.getRole() == role and (name is None or (node.name or "").strip() == name):
            return node
        for i in range(node.childCount):
            hit = find(node.getChildAtIndex(i), role, name, depth + 1)
            if hit is not None:
                return hit
    except GLib.Error:
        return None
    return None


def find_reading(node, prefix, unset, depth=0):
    """A control whose name starts with prefix and says more than unset."""
    if node is None or depth > 40:
        return None
    name = (node.name or "")
    if name.startswith(prefix) and name[len(prefix):].strip() not in ("", unset):
        return node
    for i in range(node.childCount):
        hit = find_reading(node.getChildAtIndex(i), prefix, unset, depth + 1)
        if hit is not None:
            return hit
    return None


def press(node):
    a = node.queryAction()
    for i in range(a.nActions):
        if a.getName(i) in ("Press", "press", "click", "Toggle", "toggle"):
            try:
                a.doAction(i)
            except GLib.Error as e:
                # An entry that opens a modal dialog answers once the
                # dialog closes; the program serves the bus meanwhile.
                log("  (no answer yet: %s)" % e)
            return True
    return False


checked_windows = []


def check_new_windows(app, seen):
    """Reads every window not read before; closes message boxes."""
    for w in windows(app):
        # The same window, whatever its title says now (a clock in it).
        if any(w == c for c in checked_windows):
            continue
        checked_windows.append(w)
        ident = (w.getRoleName(), (w.name or "").strip())
        log("window: %s '%s'" % ident)
        check(w, "%s '%s'" % ident, seen)


def close_dialogs(app):
    """Presses the way out of every dialog left open."""
    for _ in range(5):
        left = False
        for w in windows(app):
            if w.getRole() not in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
                continue
            for name in ("Cancel", "Close", "OK", "Ok", "Exit"):
                b = find(w, pyatspi.ROLE_PUSH_BUTTON, name)
                if b is not None:
                    log("  closing '%s' with %s" % (w.name, name))
                    press(b)
                    left = True
                    break
        if not left:
            return
        time.sleep(0.5)


def menu_entries(node, out, depth=0):
    if node is None or depth > 6:
        return
    for i in range(node.childCount):
        c = node.getChildAtIndex(i)
        if c is None:
            continue
        if c.childCount > 0:
            menu_entries(c, out, depth + 1)  # a menu, or the entry that opens it
        elif c.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM):
            out.append(c)


def main():
    env = dict(os.environ)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["QT_ACCESSIBILITY"] = "1"
    env["QT_QPA_PLATFORM"] = "xcb"
    proc = subprocess.Popen([PROGRAM, "--simulate"], cwd=WORKDIR, env=env)
    try:
        app = wait_for("the program on the accessibility bus", lambda: find_app(proc.pid))
        seen = set()
        # The start-up: a first run tells where its data folder is.
        wait_for("the start-up window", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "GO"))
        time.sleep(0.5)
        check_new_windows(app, seen)
        close_dialogs(app)
        go = find(app, pyatspi.ROLE_PUSH_BUTTON, "GO")
        if go is None or not press(go):
            faults.append("start-up window: GO cannot be pressed")
            return
        frame = wait_for("the control panel",
                         lambda: find(app, pyatspi.ROLE_TABLE, "IF keys"))
        time.sleep(1.0)
        check_new_windows(app, seen)
        close_dialogs(app)
        # A reading says its value on the bus, and follows it.
        wait_for("the UTC clock's reading", lambda: find_reading(app, "UTC, ", "--"), 15)
        bar = wait_for("the menu bar", lambda: find(app, pyatspi.ROLE_MENU_BAR))
        entries = []
        menu_entries(bar, entries)
        log("menu entries:", [e.name for e in entries])
        for entry in entries:
            name = (entry.name or "").strip()
            if name in LEAVE_ALONE or not entry.getState().contains(pyatspi.STATE_ENABLED):
                continue
            log("entry:", name)
            press(entry)
            time.sleep(1.0)
            check_new_windows(app, seen)
            close_dialogs(app)
            for title, button in IN_WINDOWS:
                if name != title:
                    continue
                w = next((w for w in windows(app) if (w.name or "").strip() == title), None)
                b = find(w, pyatspi.ROLE_PUSH_BUTTON, button) if w is not None else None
                if b is None:
                    faults.append("%s: no button %s to open its dialog" % (title, button))
                    continue
                log("  %s: %s" % (title, button))
                press(b)
                time.sleep(1.0)
                check_new_windows(app, seen)
                close_dialogs(app)
        del frame
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()


if __name__ == "__main__":
    Atspi.set_timeout(2000, 15000)
    main()
    for f in faults:
        print("FAULT", f)
    if faults:
        print("atspi_check: %d faults in %d windows" % (len(faults), len(checked_windows)))
        sys.exit(1)
    print("atspi_check: %d windows read, no faults" % len(checked_windows))
