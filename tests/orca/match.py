"""A keyboard match beside Orca: starts the game (named by $PROGRAM) once
Orca runs, presses keys with xdotool as a blind child would, and checks, for
each action of a table, that Orca said the words the game means it to say.
What Orca says is read from the "SPEECH OUTPUT" lines of its debug file
($ORCA_LOG). Exits 0 when every action was heard, 1 otherwise; the whole
transcript is printed either way."""

import ctypes
import os
import re
import signal
import subprocess
import sys
import time

TIMEOUT = 15.0
# The text, then Orca's voice settings: "SPEECH OUTPUT: 'text'{...}".
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(?:voice=\S+\s*)?\{")
# A key that brings another screen guards it against a second press of the
# same key for a child's slow double press: the next key waits that long.
GUARD = 0.8

# What a cell shows, as the game tells it: none of the cells tried is
# answered yet when the highlight reaches it.
STATES = ("coperta.", "vuota.")
RED, BLUE = "Giocatore 1, casella rossa", "Giocatore 2, casella blu"


class Orca:
    """What Orca has said, read as it is written."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self.offset = 0
        self.seen = 0

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                chunk = log.read()
        except FileNotFoundError:
            return
        # Only whole lines: Orca may be writing the last one.
        end = chunk.rfind("\n") + 1
        self.offset += len(chunk[:end].encode("utf-8", errors="replace"))
        for line in chunk[:end].splitlines():
            found = SPOKEN.search(line)
            if found and found.group(1).strip():
                self.lines.append(found.group(1))

    def log_has(self, text):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return text in log.read()
        except FileNotFoundError:
            return False

    def skip(self):
        """What was said before now is not awaited again."""
        time.sleep(0.3)
        self.read()
        self.seen = len(self.lines)

    def expect(self, test, what):
        """The first thing said from now on that passes the test."""
        return self.expect_all([(test, what)])[0]

    def expect_all(self, wanted):
        """For each (test, what), the first thing said from now on that
        passes the test, in whatever order they came."""
        deadline = time.monotonic() + TIMEOUT
        while True:
            self.read()
            found = []
            for test, what in wanted:
                index = next((i for i in range(self.seen, len(self.lines))
                              if test(self.lines[i])), None)
                if index is None:
                    break
                found.append(index)
            if len(found) == len(wanted):
                self.seen = max(found) + 1
                return [self.lines[i] for i in found]
            if time.monotonic() > deadline:
                what = wanted[len(found)][1]
                raise Missing(f"{what}: Orca did not say it; it said last {self.lines[-6:]}")
            time.sleep(0.1)


class Missing(Exception):
    pass


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "120", *names], check=True)


def go_with_the_test():
    """A test stopped by its time limit takes the game with it."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)


def wrong(total):
    """As many digits as the sum, and not the sum."""
    if total < 10:
        return str((total + 1) % 10)
    return "18" if total == 19 else "19"


def main():
    orca = Orca(os.environ["ORCA_LOG"])
    deadline = time.monotonic() + 60
    while not orca.log_has("Startup complete") and time.monotonic() < deadline:
        time.sleep(0.2)
    time.sleep(1.0)
    game = subprocess.Popen([os.environ["PROGRAM"]], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, preexec_fn=go_with_the_test)
    heard = []  # (action, what Orca said for it)
    failures = []
    try:
        play(orca, heard)
    except Missing as missing:
        failures.append(str(missing))
    finally:
        game.kill()
        game.wait()
    print("What Orca said:")
    for line in orca.lines:
        print(f"  {line}")
    print("Actions and what Orca said for them:")
    for action, said in heard:
        print(f"  {action:40} -> {said}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def play(orca, heard):
    def step(action, keys, test, what, *more):
        """Presses the keys; Orca must say what passes the test, and what
        passes each (test, what) of `more`, in any order."""
        orca.skip()
        if keys:
            key(*keys)
        said = orca.expect_all([(test, what), *more])
        heard.append((action, " / ".join(said)))
        return said

    orca.expect(lambda t: "info" in t, "the title window with the focus on info")
    step("Tab to the title", ["Tab"], lambda t: "Titolo TANABRILLA" in t, "the title")
    step("M", ["m"], lambda t: "Musica spenta" in t, "the music turned off")
    step("M again", ["m"], lambda t: "Musica accesa" in t, "the music turned on")
    step("Enter on the title", ["Return"], lambda t: "Gioco delle carote" in t, "the play screen",
         (lambda t: t.startswith("carote push button"), 'the focus on "carote"'))
    time.sleep(GUARD)
    step("Enter on carote", ["Return"], lambda t: t.startswith(RED), "the red box after the deal")

    reveals, player, tried, at_board = 0, 1, set(), None
    while reveals < 6:
        box = RED if player == 1 else BLUE
        if at_board is None:
            for _ in range(12):
                said = step("Tab", ["Tab"], lambda t: t != "tab ", "a focus move")[0]
                if box in said:
                    break
            else:
                raise Missing(f"player {player}'s box: Tab never reached it")
        # The turn goes on at the board, the highlight where it was left.
        said = step(f"Space on {box}", ["space"], lambda t: f"Tocca al giocatore {player}" in t,
                    f"player {player}'s turn",
                    (lambda t: t.startswith("Casella "), "the focus on a cell"))[1]
        place = int(re.match(r"Casella (\d+)", said).group(1))
        target = next(k for k in range(1, 25) if k not in tried)
        tried.add(target)
        if target != place:
            rows = ((target - 1) // 6 - (place - 1) // 6) % 4
            columns = ((target - 1) % 6 - (place - 1) % 6) % 6
            keys = ["Down"] * rows + ["Right"] * columns
            # The cell reached, its place and what it shows; none of those
            # passed over on the way is left unsaid either.
            step(f"arrows to cell {target}", keys,
                 lambda t: t.startswith(f"Casella {target}, riga {(target - 1) // 6 + 1}, "
                                        f"colonna {(target - 1) % 6 + 1}"),
                 f"the highlight on cell {target}",
                 (lambda t: t in STATES, f"what cell {target} shows"))
        said = step(f"Space on cell {target}", ["space"],
                    lambda t: re.search(f"(Germoglio|Nessuna carota) nella casella {target}\\b", t),
                    f"the pick of cell {target}")[0]
        if "Nessuna carota" in said:
            player = 3 - player
            orca.expect(lambda t: (RED if player == 1 else BLUE) in t, "the next player's box")
            at_board = True
            continue
        at_board = None
        found = re.search(rf"Germoglio nella casella {target}: (\d+) più (\d+)", said)
        if not found:
            raise Missing(f"a reveal said {said!r}")
        row, column = int(found.group(1)), int(found.group(2))
        orca.expect(lambda t: f"Somma di {row} e {column}" in t, "the answer box")
        reveals += 1
        total = row + column
        if reveals % 2:
            step(f"the right sum {total}", list(str(total)),
                 lambda t: f"Giusto: {row} più {column} fa {total}" in t, "the right answer")
        else:
            step(f"a wrong sum {wrong(total)}", list(wrong(total)),
                 lambda t: "Sbagliato" in t, "the wrong answer")
        player = 3 - player
    box = RED if player == 1 else BLUE
    for _ in range(12):
        said = step("Tab", ["Tab"], lambda t: t != "tab ", "a focus move")[0]
        if box in said:
            break
    step(f"Space on {box}, the end", ["space"], lambda t: "Partita finita" in t, "the end")
    for _ in range(20):
        said = step("Tab", ["Tab"], lambda t: t != "tab ", "a focus move")[0]
        if "Torna al titolo" in said:
            break
    step("Enter on the back hare", ["Return"], lambda t: "notification Titolo" in t,
         "the title again")
    time.sleep(GUARD)
    for _ in range(8):
        said = step("Tab", ["Tab"], lambda t: t != "tab ", "a focus move")[0]
        if "Vai alle istruzioni" in said:
            break
    step("Enter on the forward hare", ["Return"],
         lambda t: "Istruzioni. Numero dei giocatori: 2." in t and "maggior numero di carote" in t,
         "the instructions")


if __name__ == "__main__":
    sys.exit(main())
