"""Reads the program through AT-SPI as a screen reader would: it starts the
program (named by $PROGRAM) once it listens, and from the title screen presses
the title, deals with "carote", takes player 1's turn, and checks the names,
descriptions and announcements it finds on the way.
Exits 0 when everything is found, 1 otherwise, printing what was missing."""

import ctypes
import os
import re
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20.0
heard = []  # (kind, text) of every change announced


def walk(acc, depth=0):
    if acc is None or depth > 12:
        return
    yield acc
    try:
        children = list(acc)
    except Exception:
        return
    for child in children:
        yield from walk(child, depth + 1)


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and "tanabrilla" in (app.name or "").lower():
            return app
    return None


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        pump(0.2)
    sys.exit(f"not found through AT-SPI: {what}")


def named(name):
    def find():
        app = program()
        for acc in walk(app):
            if acc.name == name and acc.getState().contains(pyatspi.STATE_SHOWING):
                return acc
        return None
    return find


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, n in enumerate(names) if n.lower() == "press"), None)
    if index is None:
        sys.exit(f"{acc.name}: no press action among {names}")
    action.doAction(index)


def pump(seconds):
    """Lets the announcements arrive for a while."""
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()


def listen(event):
    kind = event.type.split(":")[-1]
    source = event.source
    heard.append((kind, source.name if kind == "accessible-name" else source.description))


def go_with_the_reader():
    """In the game's process before it starts: a reader stopped by the time
    limit takes the game with it (PR_SET_PDEATHSIG)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)


def main():
    # Listening first, as a screen reader already running when a child starts
    # the game: Qt asks which events are wanted before it subscribes to news of
    # new listeners, so one registered in between would never be served.
    pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name",
                                           "object:property-change:accessible-description")
    game = subprocess.Popen([os.environ["PROGRAM"]], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, preexec_fn=go_with_the_reader)
    try:
        return read()
    finally:
        game.kill()
        game.wait()


def read():
    failures = []

    press(wait_for("the title's click area", named("Titolo TANABRILLA")))
    press(wait_for('"carote"', named("carote")))
    deadline = time.monotonic() + TIMEOUT
    while not any(text.startswith("Colonna 6: ") for kind, text in heard) and time.monotonic() < deadline:
        pump(0.2)
    pump(0.2)

    app = program()
    names = {acc.name: acc for acc in walk(app)}
    for k in range(1, 25):
        name = f"Casella {k}, riga {(k - 1) // 6 + 1}, colonna {(k - 1) % 6 + 1}"
        cell = names.get(name)
        if cell is None:
            failures.append(f"no cell named {name!r}")
        elif cell.description != "coperta":
            failures.append(f"{name}: description {cell.description!r}")
        elif cell.getRole() != pyatspi.ROLE_PUSH_BUTTON:
            failures.append(f"{name}: role {cell.getRoleName()}")
    headers = [n for n in names if re.fullmatch(r"(Colonna [1-6]|Riga [1-4]): (\d|10)", n or "")]
    if len(headers) != 10:
        failures.append(f"headers with their numbers: {sorted(headers)}")
    if not any(kind == "accessible-name" and text.startswith("Colonna ") for kind, text in heard):
        failures.append(f"no header's new number was announced; heard {heard[-20:]}")

    press(wait_for("the red box", named("Giocatore 1, casella rossa")))
    # A busy machine may take a while to deliver it; a lost one never comes.
    deadline = time.monotonic() + TIMEOUT
    while ("accessible-description", "GIOCATORE 1") not in heard and time.monotonic() < deadline:
        pump(0.2)
    if ("accessible-description", "GIOCATORE 1") not in heard:
        failures.append(f"the red box's label was not announced; heard {heard[-20:]}")

    for failure in failures:
        print(failure)
    print(f"{len(names)} objects read, {len(heard)} announcements heard")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
