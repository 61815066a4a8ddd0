"""Reads the program through AT-SPI as a screen reader would: it starts the
program (named by $PROGRAM) once it listens, checks the names and roles it
finds, and plays a whole match with the keyboard alone, as a blind child with
a screen reader would: from the title to the play screen, a deal, turns until
six carrots are revealed (odd ones answered right, even ones wrong), the end,
and back to the title. Every step is checked from what the reader hears: the
focus moves (the board's highlighted cell among them), the names that
change, and the announcements (notifications that show).
Exits 0 when everything is found, 1 otherwise, printing what was missing; the
announcements heard are printed as a transcript."""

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
# A key that brings another screen guards it against a second press of the
# same key for a child's slow double press: the next key waits that long.
GUARD = 0.8
heard = []  # (kind, text) of every change announced

# The names the keys find their way by.
TITLE = "Titolo TANABRILLA"
RED, BLUE = "Giocatore 1, casella rossa", "Giocatore 2, casella blu"
BACK_TO_TITLE = "Torna al titolo"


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
    try:
        if kind == "showing":
            if event.detail1 and source.getRole() == pyatspi.ROLE_NOTIFICATION:
                heard.append(("alert", source.name))
        elif kind == "focused":
            if event.detail1:
                heard.append(("focus", source.name))
        else:
            heard.append((kind, source.name if kind == "accessible-name" else source.description))
    except Exception:  # an object gone before its event was read
        pass


def go_with_the_reader():
    """In the game's process before it starts: a reader stopped by the time
    limit takes the game with it (PR_SET_PDEATHSIG)."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)


def main():
    # Listening first, as a screen reader already running when a child starts
    # the game: Qt asks which events are wanted before it subscribes to news of
    # new listeners, so one registered in between would never be served.
    pyatspi.Registry.registerEventListener(listen, "object:property-change:accessible-name",
                                           "object:property-change:accessible-description",
                                           "object:state-changed:showing",
                                           "object:state-changed:focused")
    game = subprocess.Popen([os.environ["PROGRAM"]], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, preexec_fn=go_with_the_reader)
    try:
        return read()
    finally:
        game.kill()
        game.wait()


def read():
    failures = []

    wait_for("the title's click area", named(TITLE))
    # The keyboard alone from here on: Tab from "info" to the title, Enter.
    reader = Reader()
    reader.key("Tab")
    reader.expect("focus", lambda t: t == TITLE, "the focus on the title")
    reader.key("Return")
    reader.expect("focus", lambda t: t == "carote", 'the focus on "carote"')
    time.sleep(GUARD)
    reader.key("Return")
    reader.expect("focus", lambda t: t == RED, "the focus on the red box after the deal")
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
        elif cell.getRole() != pyatspi.ROLE_TABLE_CELL:
            failures.append(f"{name}: role {cell.getRoleName()}")
    headers = [n for n in names if re.fullmatch(r"(Colonna [1-6]|Riga [1-4]): (\d|10)", n or "")]
    if len(headers) != 10:
        failures.append(f"headers with their numbers: {sorted(headers)}")
    if not any(kind == "accessible-name" and text.startswith("Colonna ") for kind, text in heard):
        failures.append(f"no header's new number was announced; heard {heard[-20:]}")

    numbers = {}
    for n in names:
        found = re.fullmatch(r"(Colonna|Riga) (\d): (\d+)", n or "")
        if found:
            numbers[(found.group(1), int(found.group(2)))] = int(found.group(3))
    if not failures:
        failures += reader.play_a_match(numbers)

    print("Transcript of the announcements:")
    for kind, text in heard:
        if kind == "alert":
            print(f"  {text}")
    for failure in failures:
        print(failure)
    print(f"{len(names)} objects read, {len(heard)} announcements heard")
    return 1 if failures else 0


class Reader:
    """The keys a child presses, and what the screen reader says back."""

    def __init__(self):
        self.seen = len(heard)  # what has been heard before is not awaited again

    def key(self, *names):
        subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)

    def expect(self, kind, test, what):
        """The next thing of this kind heard that passes the test: its text."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            for index in range(self.seen, len(heard)):
                if heard[index][0] == kind and test(heard[index][1] or ""):
                    self.seen = index + 1
                    return heard[index][1]
            if time.monotonic() > deadline:
                raise Missing(f"{what}: not heard; last heard {heard[-8:]}")
            pump(0.1)

    def tab_to(self, test, what):
        for _ in range(12):
            pump(0.1)
            self.seen = len(heard)  # a focus move before this Tab is not its own
            self.key("Tab")
            reached = self.expect("focus", lambda t: True, f"{what}: a focus move")
            if test(reached):
                return reached
        raise Missing(f"{what}: Tab never reached it")

    def play_a_match(self, numbers):
        try:
            self.match(numbers)
            return []
        except Missing as missing:
            return [str(missing)]

    def match(self, numbers):
        reveals, player, tried, at_the_box = 0, 1, set(), True  # the deal left it there
        while reveals < 6:
            box = RED if player == 1 else BLUE
            if not at_the_box:
                self.tab_to(lambda t: t == box, f"player {player}'s box")
            self.key("space")
            self.expect("alert", lambda t: t == f"Tocca al giocatore {player}", f"player {player}'s turn")
            # The turn goes on at the board: the highlight where it was left.
            shown = self.expect("focus", lambda t: t.startswith("Casella "), "the focus on the board")
            place = int(shown.split()[1].rstrip(","))
            target = next(k for k in range(1, 25) if k not in tried)
            tried.add(target)
            self.move(place, target)
            self.key("space")
            said = self.expect("alert", lambda t: f"casella {target}" in t, f"the pick of cell {target}")
            if said.startswith("Nessuna carota"):
                # Nothing to answer: the keys go on to the next player's box.
                player = 3 - player
                self.expect("focus", lambda t: t == (RED if player == 1 else BLUE), "the next player's box")
                at_the_box = True
                continue
            at_the_box = False
            reveal = re.fullmatch(rf"Germoglio nella casella {target}: (\d+) più (\d+)", said)
            if not reveal:
                raise Missing(f"a reveal said {said!r}")
            row, column = int(reveal.group(1)), int(reveal.group(2))
            if (row, column) != (numbers.get(("Riga", (target - 1) // 6 + 1)),
                                 numbers.get(("Colonna", (target - 1) % 6 + 1))):
                raise Missing(f"cell {target}: {said!r} against the headers {numbers}")
            self.expect("focus", lambda t: t == f"Somma di {row} e {column}", "the answer box")
            if reveals == 0:
                # The music's key works in the answer box too, and says what it did.
                self.key("m")
                self.expect("alert", lambda t: t == "Musica spenta", "the music turned off")
                self.key("m")
                self.expect("alert", lambda t: t == "Musica accesa", "the music turned on")
            reveals += 1
            total = row + column
            answer = str(total) if reveals % 2 else wrong(total)
            self.key(*list(answer))
            verdict = (f"Giusto: {row} più {column} fa {total}, carota del giocatore {player}"
                       if reveals % 2 else "Sbagliato")
            self.expect("alert", lambda t: t == verdict, f"the judgement of {answer!r}")
            player = 3 - player
        box = RED if player == 1 else BLUE
        self.tab_to(lambda t: t == box, f"player {player}'s box to end the match")
        self.key("space")
        self.expect("alert", lambda t: t == "Partita finita: premi carote per continuare", "the end")
        self.expect("focus", lambda t: t == "carote", 'the focus on "carote" at the end')
        self.tab_to(lambda t: t == BACK_TO_TITLE, "the hare back to the title")
        self.key("Return")
        self.expect("focus", lambda t: t == "info", "the title again")

    def move(self, place, target):
        """Right and Down go round the board's edges."""
        rows = ((target - 1) // 6 - (place - 1) // 6) % 4
        columns = ((target - 1) % 6 - (place - 1) % 6) % 6
        keys = ["Down"] * rows + ["Right"] * columns
        if keys:
            self.key(*keys)
            self.expect("focus", lambda t: t.startswith(f"Casella {target},"),
                        f"the highlight on cell {target}")


class Missing(Exception):
    pass


def wrong(total):
    """As many digits as the sum, and not the sum."""
    if total < 10:
        return str((total + 1) % 10)
    return "18" if total == 19 else "19"


if __name__ == "__main__":
    sys.exit(main())
