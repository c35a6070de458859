"""Output that cannot be written ends the run with a one-line message on the
standard error and the status 74, the terminal given back, whether the
device is full or the pipe's reader has gone with SIGPIPE ignored."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None
MESSAGE = "fattoriale: errore di scrittura sull'uscita standard: "
# Error texts in the C locale, so that they can be compared.
C_MESSAGES = "LC_ALL= LC_MESSAGES=C "


class LostOutput(unittest.TestCase):
    def setUp(self):
        self.t = h.Tmux()
        self.addCleanup(self.t.close)
        self.before = self.t.stty()

    def assert_ended_with_message(self, error_text):
        rows = h.wait_for_exit(self.t, 74)
        self.assertEqual(self.t.stty(), self.before, self.t.describe())
        self.assertTrue(self.t.wraps())
        self.assertTrue(self.t.cursor_visible())
        message = [i for i, r in enumerate(rows) if r.startswith("fattoriale:")]
        self.assertEqual(len(message), 1, self.t.describe())
        self.assertEqual(rows[message[0]], MESSAGE + error_text)
        self.assertEqual(rows[message[0] + 1], "[exit 74]")
        return rows

    def test_a_full_device_with_the_keys_from_the_terminal(self):
        # The first prompt cannot be written: the run ends before any key.
        h.start(self.t, C_MESSAGES + PROGRAM, " >/dev/full", question=False)
        self.assert_ended_with_message("No space left on device")

    def test_a_reader_that_goes_away_with_sigpipe_ignored(self):
        fifo = self.t.path("out.fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            self.t.run("trap '' PIPE")
            h.start(self.t, C_MESSAGES + PROGRAM, " >out.fifo", question=False)
            self.t.wait_until(lambda: self.t.stty() != self.before, "raw mode")
        finally:
            os.close(reader)
        self.t.type("5")
        self.t.keys("Enter")
        rows = self.assert_ended_with_message("Broken pipe")
        self.assertIn("5", rows[0])  # the echo of the answer


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
