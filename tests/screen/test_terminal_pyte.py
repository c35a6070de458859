"""The program on a pseudo-terminal of 80x25 whose output goes to pyte, a
terminal emulator that, like GNU screen and the Linux console, takes a DCS
string it does not know for text. With TERM=xterm-256color the program asks
for the cursor style; the query must come before the first clear of the
screen, so that nothing of it stays visible: the first screen is the prompt
on row 1 alone. pyte answers no query, and the dialogue goes on anyway.

pyte is Debian's python3-pyte, installed for the system's Python; when the
Python running this file lacks it, the file runs itself again under the
system's one."""

import os
import select
import subprocess
import sys
import time
import unittest

import tmux_harness as h
import pseudo_terminal  # noqa: E402 (tests/, on the path through the harness)

SYSTEM_PYTHON = "/usr/bin/python3"

try:
    import pyte
except ImportError:
    here = os.path.realpath(sys.executable)
    if (os.path.realpath(SYSTEM_PYTHON) != here and os.access(SYSTEM_PYTHON, os.X_OK)
            and subprocess.run([SYSTEM_PYTHON, "-c", "import pyte"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__), *sys.argv[1:]])
    sys.exit("pyte is needed for this test, in %s or %s (Debian's package python3-pyte; "
             "scripts/deps.sh installs it)" % (sys.executable, SYSTEM_PYTHON))

QUERY = b"\x1bP$q q\x1b\\"
QUERY_PIECES = ("$q", "q q", "P$q")


class PyteTerminal:
    """The program on a pseudo-terminal; everything it writes goes to a
    pyte screen of 80x25 (and is kept as bytes)."""

    def __init__(self):
        self.screen = pyte.Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)
        self.output = b""
        self.master, slave = pseudo_terminal.open_pair()
        self.process = pseudo_terminal.start(h.PROGRAM, slave,
                                             {"TERM": "xterm-256color", "LC_ALL": "C.UTF-8"})
        os.close(slave)
        self.closed = False

    def rows(self):
        return [row.rstrip() for row in self.screen.display]

    def cursor(self):
        """(row, column), both from 1."""
        return self.screen.cursor.y + 1, self.screen.cursor.x + 1

    def describe(self):
        lines = ["--- pyte screen 80x25 (row: text) ---"]
        lines += ["%2d|%s" % (i, row) for i, row in enumerate(self.rows(), 1)]
        lines.append("cursor row %d column %d" % self.cursor())
        lines.append("--- the last bytes written ---")
        lines.append(repr(self.output[-400:]))
        return "\n".join(lines)

    def read_some(self, timeout):
        """Feeds pyte what the program writes within `timeout`; False once
        the program has closed its end."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            chunk = os.read(self.master, 65536)
        except OSError:  # EIO: no process has the terminal open any more
            chunk = b""
        if not chunk:
            return False
        self.output += chunk
        self.stream.feed(chunk)
        return True

    def wait_for(self, predicate, what, timeout=30):
        """Reads until predicate(rows) holds; returns the rows."""
        deadline = time.monotonic() + timeout
        while not predicate(self.rows()):
            left = deadline - time.monotonic()
            if left <= 0 or not self.read_some(min(left, 0.5)):
                raise AssertionError("waited for %s\n%s" % (what, self.describe()))
        return self.rows()

    def send(self, data):
        os.write(self.master, data)

    def finish(self, timeout=30):
        """The exit status, once the program has ended and everything it
        wrote has been read."""
        status = self.process.wait(timeout=timeout)
        while select.select([self.master], [], [], 0.2)[0] and self.read_some(0):
            pass
        return status

    def close(self):
        if self.closed:
            return
        self.closed = True
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=30)
        os.close(self.master)


class InPyte(unittest.TestCase):
    def test_the_first_screen_holds_the_prompt_and_nothing_of_the_query(self):
        terminal = PyteTerminal()
        self.addCleanup(terminal.close)
        # The prompt comes after the clear: once it is on row 1, the rest of
        # the first screen is there too.
        rows = terminal.wait_for(lambda rows: h.FIRST_PROMPT.rstrip() in rows[0],
                                 "the first prompt on row 1")
        self.assertEqual(rows, [h.FIRST_PROMPT.rstrip()] + [""] * 24, terminal.describe())
        # Asked, and before anything of the dialogue.
        self.assertIn(QUERY, terminal.output)
        self.assertLess(terminal.output.find(QUERY), terminal.output.find(b"introduci"))

        terminal.wait_for(lambda rows: terminal.cursor() == (1, h.ANSWER_COLUMN),
                          "the cursor after the first prompt")
        terminal.send(b"5")
        terminal.wait_for(lambda rows: rows[0] == h.FIRST_PROMPT + "5", "the answer 5")
        terminal.send(b"\r")
        rows = terminal.wait_for(lambda rows: h.REPEAT_LAST_LINE in rows, "the repeat question")
        self.assertEqual(rows[3], "N! = 120")
        terminal.send(b"\r")
        self.assertEqual(terminal.finish(), 0)
        for row in terminal.rows():
            for piece in QUERY_PIECES:
                self.assertNotIn(piece, row, terminal.describe())


if __name__ == "__main__":
    h.main()
