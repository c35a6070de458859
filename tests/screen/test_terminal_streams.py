"""Redirected standard streams: with the output in a file and the keys from
the terminal, the typed line is echoed on the terminal; with the input from a
pipe the screen is still drawn; with no terminal at all nothing but the
program's bytes comes out."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None


class Streams(unittest.TestCase):
    def setUp(self):
        self.t = h.Tmux()
        self.addCleanup(self.t.close)
        self.before = self.t.stty()

    def read(self, name):
        with open(self.t.path(name), "rb") as f:
            return f.read()

    def test_output_to_a_file_keys_from_the_terminal(self):
        h.start(self.t, PROGRAM, " >out.txt", question=False)
        self.t.wait_until(lambda: self.t.stty() != self.before, "raw mode")
        self.t.type("25")
        # The echo of the line being typed, a row of its own (not the command line).
        self.t.wait_for(lambda rows: "25" in rows, "the echo of 25")
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.REPEAT_LAST_LINE.encode() in self.read("out.txt"),
                          "the repeat question in the file")
        self.t.keys("Enter")
        h.wait_for_exit(self.t, 0)
        self.assertEqual(self.t.stty(), self.before)
        self.assertTrue(self.t.wraps())
        output = self.read("out.txt")
        self.assertTrue(output.startswith(h.FIRST_PROMPT.encode() + b"25\r\n"), output[:120])
        self.assertIn(b"15511210043330985984000000", output.replace(b" ", b"").replace(b"\r\n", b""))
        self.assertNotIn(b"\x1b", output)

    def test_input_from_a_pipe_screen_on_the_terminal(self):
        h.start(self.t, "printf '5\\r\\n\\r\\n' | " + PROGRAM, question=False)
        rows = h.wait_for_exit(self.t, 0)
        self.assertEqual(rows[0], h.FIRST_PROMPT + "5")
        self.assertEqual(rows[3], "N! = 120")
        self.assertEqual(self.t.stty(), self.before)
        self.assertTrue(self.t.wraps())
        self.assertTrue(self.t.cursor_visible())

    def test_no_terminal_at_all_is_a_plain_filter(self):
        h.start(self.t, "printf '5\\r\\n\\r\\n' | " + PROGRAM, " >out.txt 2>err.txt", question=False)
        h.wait_for_exit(self.t, 0)
        output = self.read("out.txt")
        self.assertTrue(output.startswith(h.FIRST_PROMPT.encode() + b"5\r\n"), output[:120])
        self.assertIn(b"N! = 120 \r\n", output)
        self.assertNotIn(b"\x1b", output)
        self.assertEqual(self.read("err.txt"), b"")
        self.assertEqual(self.t.stty(), self.before)


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
