"""The real program on a pseudo-terminal whose other end is played here, as a
terminal would: it reads every byte the program writes, answers the
program's queries when and how a case says, and types the user's keys.

One thread: a poll loop reads the program's output, notes when the query
and the first prompt came and when the program ended, and runs the case's
steps in order, so that no write of the test can overtake another. A small
model of the screen (the codes the program sends: cursor position, erase,
scroll region, line feed) lets the steps wait for what a user would see."""

import fcntl
import os
import re
import select
import struct
import termios
import time

from transcript import FIRST_PROMPT, PROGRAM, TIME_SCALE
import pseudo_terminal  # noqa: E402 (tests/, on the path through transcript)

ROWS, COLUMNS = 25, 80

CURSOR_STYLE_QUERY = b"\x1bP$q q\x1b\\"
ATTRIBUTES_QUERY = b"\x1b[c"
QUERY = CURSOR_STYLE_QUERY + ATTRIBUTES_QUERY
CLEAR = b"\x1b[H\x1b[2J"
# Every cursor style the program sets (DECSCUSR), the hand-back's last.
CURSOR_STYLE = re.compile(rb"\x1b\[([0-9]*) q")
WRAP_ON = b"\x1b[?7h"  # sent only when the terminal is handed back

PROMPT_ROW = FIRST_PROMPT.decode().rstrip()
REPEAT_ROW = "se vuoi uscire devi premere solo il tasto Invio"
REPEAT_PROMPT_ROW = " ?"
REFUSAL = "Redo from start"

# How long a wait for a screen may take before the case fails.
SCREEN_DEADLINE = 15.0 * TIME_SCALE
# How long after the query the program may wait at its end for answers
# still outstanding: the program's own limit, no slower on a slow build.
REPLY_LIMIT = 2.0


class Screen:
    """The 80x25 cells as the program's codes leave them."""

    TOKEN = re.compile(r"\x1b\[([0-?]*)[ -/]*([@-~])"       # CSI
                       r"|\x1b[P\]X^_][\s\S]*?(?:\x1b\\|\x07|\Z)"  # a string, to its end
                       r"|\x1b[\s\S]?"                        # ESC and one byte
                       r"|[\x00-\x1f]"                        # a control
                       r"|[^\x00-\x1f\x1b]+")                 # text

    def __init__(self, output: bytes, encoding: str):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row, self.column = 1, 1
        self.top, self.bottom = 1, ROWS
        for token in self.TOKEN.finditer(output.decode(encoding, "replace")):
            self.apply(token)

    def rows(self):
        return ["".join(cells).rstrip() for cells in self.cells]

    def has_row(self, text):
        return text in self.rows()

    def contains(self, text):
        return any(text in row for row in self.rows())

    def apply(self, token):
        text = token.group(0)
        if token.group(2) is not None:
            self.control_sequence(token.group(1), token.group(2))
        elif text == "\r":
            self.column = 1
        elif text == "\n":
            if self.row == self.bottom:
                del self.cells[self.top - 1]
                self.cells.insert(self.bottom - 1, [" "] * COLUMNS)
            elif self.row < ROWS:
                self.row += 1
        elif text == "\b":
            self.column = max(1, self.column - 1)
        elif text[0] >= " ":
            for character in text:
                # No automatic wrap: the last column takes what comes there.
                self.column = min(self.column, COLUMNS)
                self.cells[self.row - 1][self.column - 1] = character
                self.column += 1

    def control_sequence(self, parameters, final):
        numbers = [int(p) if p.isdigit() else 0 for p in parameters.split(";")]
        first = numbers[0] if numbers else 0
        if final == "H":
            self.row = min(max(first, 1), ROWS)
            self.column = min(max(numbers[1] if len(numbers) > 1 else 1, 1), COLUMNS)
        elif final == "J" and first in (0, 2) and not parameters.startswith("?"):
            if first == 0:  # from the cursor to the end of the screen
                self.erase_row(self.column)
            for r in range(0 if first == 2 else self.row, ROWS):
                self.cells[r] = [" "] * COLUMNS
        elif final == "K" and not parameters.startswith("?"):
            self.erase_row(self.column if first == 0 else 1)
        elif final == "r" and not parameters.startswith("?"):
            self.top = first if first >= 1 else 1
            self.bottom = numbers[1] if len(numbers) > 1 and numbers[1] >= 1 else ROWS
            self.row, self.column = 1, 1

    def erase_row(self, from_column):
        cells = self.cells[self.row - 1]
        for c in range(from_column - 1, COLUMNS):
            cells[c] = " "


# The steps of a case, run in order.

class Wait:
    """Until the screen satisfies `test` (a function of a Screen)."""

    def __init__(self, what, test):
        self.what, self.test = what, test


class At:
    """Until `seconds` after the query came (at once if that has passed)."""

    def __init__(self, seconds):
        self.seconds = seconds


class Pause:
    """For `seconds` from now."""

    def __init__(self, seconds):
        self.seconds = seconds


class Send:
    """Bytes written on the terminal's side at once, as one write. `answers`:
    they hold (the last of) the terminal's answers; `last`: the Enter that
    ends the run."""

    def __init__(self, data, answers=False, last=False):
        self.data, self.answers, self.last = data, answers, last


FIRST_PROMPT_SHOWN = Wait("the first prompt", lambda s: s.has_row(PROMPT_ROW))


def typed_shown(text):
    return Wait("the first answer as %r" % text, lambda s: s.has_row(PROMPT_ROW + " " + text))


def repeat_shown():
    def test(screen):
        rows = screen.rows()
        return any(rows[r] == REPEAT_ROW and rows[r + 1] == REPEAT_PROMPT_ROW
                   for r in range(ROWS - 1))
    return Wait("the repeat question", test)


def line_erased():
    return Wait("the first answer erased", lambda s: s.has_row(PROMPT_ROW))


class Failed(AssertionError):
    pass


def readable(fd, timeout):
    """Whether `fd` has bytes to read within `timeout` seconds."""
    watch = select.poll()
    watch.register(fd, select.POLLIN)
    return bool(watch.poll(timeout * 1000))


def queued(fd):
    """How many bytes the terminal's input queue holds for a reader (in
    canonical mode, those of whole lines)."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0)))[0]


class Play:
    """One run of the program, with its own pseudo-terminal of 80x25.
    `typed_before` is typed on the terminal (in the cooked mode a shell
    leaves it in) before the program starts; `command` and `output` are
    those of pseudo_terminal.start."""

    def __init__(self, environment: dict, encoding: str, typed_before=b"", command=None,
                 output=None):
        self.encoding = encoding
        self.output = bytearray()
        self.process = None
        self.master, self.slave = pseudo_terminal.open_pair(ROWS, COLUMNS)
        try:
            self.settings_before = termios.tcgetattr(self.slave)
            if typed_before:
                self.type_before_start(typed_before)
            self.started_at = time.monotonic()
            self.process = pseudo_terminal.start(PROGRAM, self.slave,
                                                 dict({"TERM": "xterm-256color"}, **environment),
                                                 command=command, output=output)
        except BaseException:
            self.close()
            raise
        self.query_at = None
        self.prompt_at = None
        self.exited_at = None
        self.answers_at = None        # when the last bytes of the answers were written
        self.answers_offset = 0       # how much output had come by then
        self.last_enter_at = None
        self.last_write_at = None

    def type_before_start(self, data):
        """Types whole lines and waits until the terminal has taken them in
        (its echo read), so that all of them passed its cooked mode."""
        self.send(data)
        deadline = time.monotonic() + SCREEN_DEADLINE
        while queued(self.slave) < len(data):
            if time.monotonic() > deadline:
                raise Failed("the terminal took in %d of the %d bytes typed"
                             % (queued(self.slave), len(data)))
            if readable(self.master, 0.01):
                self.output += os.read(self.master, 65536)

    # Reading.

    def pump(self, timeout):
        """Reads what the program wrote, for up to `timeout` seconds if
        nothing comes, and notes what happened."""
        timeout = max(0.0, min(timeout, 0.02))  # an end is seen within 20 ms
        ready = readable(self.master, timeout)
        now = time.monotonic()
        while ready:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            self.output += chunk
            ready = readable(self.master, 0)
        if self.query_at is None and QUERY in self.output:
            self.query_at = now
        if self.prompt_at is None and self.screen().has_row(PROMPT_ROW):
            self.prompt_at = now
        if self.exited_at is None and self.process.poll() is not None:
            self.exited_at = now

    def screen(self):
        return Screen(bytes(self.output), self.encoding)

    def until(self, done, what, deadline=SCREEN_DEADLINE):
        limit = time.monotonic() + deadline
        while not done():
            if self.exited_at is not None:
                self.pump(0)  # whatever came before the end
                if done():
                    return
                raise Failed("the program ended (status %s) before %s; screen:\n%s"
                             % (self.process.returncode, what, self.shown()))
            if self.screen().contains(REFUSAL):
                raise Failed("the answer was refused before %s; screen:\n%s"
                             % (what, self.shown()))
            left = limit - time.monotonic()
            if left <= 0:
                raise Failed("no %s within %.1f s; screen:\n%s" % (what, deadline, self.shown()))
            self.pump(left)

    def sleep_until(self, moment):
        while True:
            left = moment - time.monotonic()
            if left <= 0:
                return
            self.pump(left)

    def shown(self):
        rows = self.screen().rows()
        while rows and not rows[-1]:
            rows.pop()
        return "\n".join("|%s|" % row for row in rows)

    # Writing.

    def send(self, data):
        view = memoryview(data)
        while view:
            written = os.write(self.master, view)
            view = view[written:]
        self.last_write_at = time.monotonic()

    def run(self, steps):
        """Waits for the query, then runs the steps, then waits for the end."""
        self.play_steps(steps)
        self.until(lambda: self.exited_at is not None, "the end", SCREEN_DEADLINE + REPLY_LIMIT)
        self.pump(0)

    def play_steps(self, steps):
        """Waits for the query, then runs the steps."""
        self.until(lambda: self.query_at is not None, "the query")
        for step in steps:
            if isinstance(step, Wait):
                self.until(lambda: step.test(self.screen()), step.what)
            elif isinstance(step, At):
                self.sleep_until(self.query_at + step.seconds)
            elif isinstance(step, Pause):
                self.sleep_until(time.monotonic() + step.seconds)
            else:
                self.pump(0)
                self.send(step.data)
                if step.answers:
                    self.answers_at = time.monotonic()
                    self.answers_offset = len(self.output)
                if step.last:
                    self.last_enter_at = time.monotonic()

    def left_in_input(self, settle):
        """What the terminal's input queue holds for the shell once the
        program has gone. The queue is read in non-canonical mode, where
        every byte counts (canonical mode reports whole lines only), once
        `settle` seconds have passed since the last write, for bytes still
        on their way through the pty."""
        settings = termios.tcgetattr(self.slave)
        settings[3] &= ~(termios.ICANON | termios.ECHO)
        settings[6][termios.VMIN] = 0
        settings[6][termios.VTIME] = 0
        termios.tcsetattr(self.slave, termios.TCSANOW, settings)
        wait = self.last_write_at + settle - time.monotonic() if self.last_write_at else 0
        readable(self.slave, max(0.0, wait))
        count = queued(self.slave)
        left = b""
        while count > 0 and len(left) < count:
            chunk = os.read(self.slave, count - len(left))
            if not chunk:
                break
            left += chunk
        return count, left

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for fd in (self.master, self.slave):
            try:
                os.close(fd)
            except OSError:
                pass
