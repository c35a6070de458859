"""On a terminal that cannot move its cursor (TERM=dumb) every line reaches
the terminal ended by CR LF once, whatever the terminal's own output
processing would add, and the terminal's settings are as found at the end.
The program runs on a pseudo-terminal of the test's own, whose master side
reads the bytes as the terminal gets them, after its output processing."""

import os
import select
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pseudo_terminal  # noqa: E402

PROGRAM = None
DEADLINE_SECONDS = 30
FIRST_PROMPT = b"introduci il numero N per calcolare N! e quindi premi tasto Invio: "
REPEAT_PROMPT = b"se vuoi uscire devi premere solo il tasto Invio\r\n ? "


class PseudoTerminal:
    """A pty pair; the program gets the slave as its controlling terminal."""

    def __init__(self, adds_carriage_return):
        self.master, self.slave = pseudo_terminal.open_pair()
        settings = termios.tcgetattr(self.slave)
        settings[1] |= termios.OPOST
        if adds_carriage_return:
            settings[1] |= termios.ONLCR
        else:
            settings[1] &= ~termios.ONLCR
        termios.tcsetattr(self.slave, termios.TCSANOW, settings)
        self.received = b""
        self.process = None

    def start(self, piped_input=None):
        """The keys from the terminal, or the answers from a pipe."""
        self.process = pseudo_terminal.start(PROGRAM, self.slave,
                                             {"TERM": "dumb", "LC_ALL": "C.UTF-8"},
                                             piped_input=piped_input is not None)
        if piped_input is not None:
            self.process.stdin.write(piped_input)
            self.process.stdin.close()

    def settings(self):
        return termios.tcgetattr(self.slave)

    def type(self, keys):
        os.write(self.master, keys)

    def read_until(self, done, what):
        deadline = time.monotonic() + DEADLINE_SECONDS
        while not done():
            if time.monotonic() > deadline:
                raise AssertionError("no %s; the terminal got %r" % (what, self.received))
            readable, _, _ = select.select([self.master], [], [], 0.05)
            if readable:
                self.received += os.read(self.master, 65536)

    def wait_for(self, text):
        self.read_until(lambda: self.received.endswith(text), repr(text))

    def wait_for_exit(self):
        self.read_until(lambda: self.process.poll() is not None, "exit")
        # What the program wrote before it ended is all in the master's queue.
        while select.select([self.master], [], [], 0)[0]:
            self.received += os.read(self.master, 65536)
        return self.process.returncode

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        os.close(self.master)
        os.close(self.slave)


class DumbLineEnds(unittest.TestCase):
    def test_each_line_ends_with_one_carriage_return_and_one_line_feed(self):
        for adds in (True, False):
            with self.subTest(terminal_adds_carriage_return=adds):
                terminal = PseudoTerminal(adds)
                self.addCleanup(terminal.close)
                before = terminal.settings()
                terminal.start()
                terminal.wait_for(FIRST_PROMPT)
                terminal.type(b"5\r")
                terminal.wait_for(b" ? ")
                terminal.type(b"\r")
                self.assertEqual(terminal.wait_for_exit(), 0)
                received = terminal.received
                self.assert_lines(terminal.received)
                self.assertEqual(terminal.settings(), before)

    def test_with_the_answers_from_a_pipe_too(self):
        # The screen still goes to the terminal, which the keys do not come from.
        for adds in (True, False):
            with self.subTest(terminal_adds_carriage_return=adds):
                terminal = PseudoTerminal(adds)
                self.addCleanup(terminal.close)
                before = terminal.settings()
                terminal.start(piped_input=b"5\r\n\r\n")
                self.assertEqual(terminal.wait_for_exit(), 0)
                self.assert_lines(terminal.received)
                self.assertEqual(terminal.settings(), before)

    def assert_lines(self, received):
        self.assertIn(FIRST_PROMPT + b"5\r\n\r\n\r\nN! = 120\r\n     tempo impiegato: ", received)
        self.assertTrue(received.endswith(REPEAT_PROMPT + b"\r\n"), received[-80:])
        lines = received.split(b"\n")
        self.assertEqual(len(lines), 10)
        for line in lines[:-1]:
            self.assertTrue(line.endswith(b"\r") and not line.endswith(b"\r\r"), line)
        self.assertNotIn(b"\r", lines[-1])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: %s path/to/fattoriale [unittest options]" % sys.argv[0])
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
