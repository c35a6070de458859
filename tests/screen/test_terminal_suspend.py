"""Ctrl+Z stops the job as in any terminal program: the terminal is handed
back in its own settings first, the shell says so, and fg brings back the
screen (or, on a terminal without cursor moves, the line) with the answer
being typed. A job of several processes stops whole."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None


class Suspend(unittest.TestCase):
    def setUp(self):
        self.t = h.Tmux()
        self.addCleanup(self.t.close)
        self.before = self.t.stty()

    def stop_with_ctrl_z(self, pid):
        self.t.keys("C-z")
        self.t.wait_until(lambda: h.process_state(pid) == "T", "the program to stop")
        self.t.wait_for_text("Stopped")
        self.assertEqual(self.t.stty(), self.before, self.t.describe())
        self.assertTrue(self.t.wraps())
        self.assertTrue(self.t.cursor_visible())

    def test_ctrl_z_stops_and_fg_continues_the_answer(self):
        # No "; echo" here: the shell would run it as soon as the job stops.
        self.t.run(PROGRAM)
        self.t.wait_for_row(1, h.FIRST_PROMPT)
        pid = self.t.child_pid(os.path.basename(PROGRAM))
        self.t.type("12")
        self.t.wait_for_row(1, h.FIRST_PROMPT + "12")
        raw = self.t.stty()
        self.stop_with_ctrl_z(pid)
        self.t.run("fg")
        self.t.wait_for(lambda rows: rows[0] == h.FIRST_PROMPT + "12" and not any(rows[1:]),
                        "the whole screen redrawn")
        self.t.wait_until(lambda: self.t.stty() == raw, "raw mode again")
        self.t.wait_until(lambda: self.t.cursor() == (1, h.ANSWER_COLUMN + 2), "the cursor after 12")
        # Ctrl+Z typed nothing: the answer is still 12, and goes on.
        self.t.keys("BSpace")
        self.t.type("5")
        self.t.keys("Enter")
        self.t.wait_for_row(4, "N! = 1307674368000")
        self.t.wait_for_text(h.REPEAT_LAST_LINE)
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.exited(pid), "the program to end")
        self.assertEqual(self.t.stty(), self.before)

    def test_the_whole_job_stops(self):
        self.t.run(PROGRAM + " | cat > out.txt")
        self.t.wait_until(lambda: self.t.stty() != self.before, "raw mode")
        pid = self.t.child_pid(os.path.basename(PROGRAM))
        cat = self.t.child_pid("cat")
        self.t.type("7")
        self.t.wait_for_row(1, "7")  # the echo: the rest goes to the file
        self.stop_with_ctrl_z(pid)
        self.t.wait_until(lambda: h.process_state(cat) == "T", "the rest of the job to stop")
        self.t.run("fg")
        self.t.wait_until(lambda: self.t.stty() != self.before, "raw mode again")
        self.t.keys("Enter")
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.exited(pid) and h.exited(cat), "the job to end")
        with open(self.t.path("out.txt"), "rb") as f:
            self.assertIn(b"N! = 5040 \r\n", f.read())

    def test_on_a_dumb_terminal_fg_shows_the_line_again(self):
        self.t.run("TERM=dumb " + PROGRAM)
        self.t.wait_for_row(2, h.FIRST_PROMPT.rstrip())
        pid = self.t.child_pid(os.path.basename(PROGRAM))
        self.t.wait_until(lambda: self.t.stty() != self.before, "raw mode")
        self.t.type("12")
        self.t.wait_for_row(2, h.FIRST_PROMPT + "12")
        self.stop_with_ctrl_z(pid)
        self.t.run("fg")
        self.t.wait_for(lambda rows: rows.count(h.FIRST_PROMPT + "12") == 2, "the line shown again")
        self.t.keys("BSpace")
        self.t.type("3")
        self.t.keys("Enter")
        self.t.wait_for_text("N! = 6227020800")
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.exited(pid), "the program to end")
        self.assertEqual(self.t.stty(), self.before)


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
