"""SIGTSTP from outside (Ctrl+Z is test_terminal_suspend's): the terminal is
handed back before the stop, and after fg the program takes raw mode again
and redraws its whole screen."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None


class StopAndContinue(unittest.TestCase):
    def test_stop_hands_back_and_fg_takes_over_again(self):
        with h.Tmux() as t:
            before = t.stty()
            # No "; echo" here: the shell would run it as soon as the job stops.
            t.run(PROGRAM)
            t.wait_for_row(1, h.FIRST_PROMPT)
            pid = t.child_pid(os.path.basename(PROGRAM))
            t.type("12")
            t.wait_for_row(1, h.FIRST_PROMPT + "12")
            raw = t.stty()
            self.assertNotEqual(raw, before)

            os.kill(pid, signal.SIGTSTP)
            t.wait_until(lambda: h.process_state(pid) == "T", "the program to stop")
            t.wait_for_text("Stopped")
            self.assertEqual(t.stty(), before, t.describe())
            self.assertTrue(t.wraps())
            self.assertTrue(t.cursor_visible())

            t.run("fg")
            t.wait_for(lambda rows: rows[0] == h.FIRST_PROMPT + "12" and not any(rows[1:]),
                       "the whole screen redrawn")
            t.wait_until(lambda: t.stty() == raw, "raw mode again")
            self.assertFalse(t.wraps())
            # Keys work as before the stop.
            t.keys("BSpace", "BSpace")
            t.type("5")
            t.keys("Enter")
            t.wait_for_row(4, "N! = 120")
            t.wait_for_text(h.REPEAT_LAST_LINE)
            t.keys("Enter")
            t.wait_until(lambda: h.exited(pid), "the program to end")
            t.wait_for(lambda rows: rows[9] == h.PROMPT.strip(), "the shell prompt below the screen")
            self.assertEqual(t.stty(), before)
            self.assertTrue(t.wraps())


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
