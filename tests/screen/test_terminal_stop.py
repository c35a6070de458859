"""SIGTSTP from outside (Ctrl+Z is test_terminal_suspend's): the terminal is
handed back before the stop, and after fg the program takes raw mode again
and redraws its whole screen."""

import os
import signal

import tmux_harness as h


class StopAndContinue(h.ScreenTest):
    def test_stop_hands_back_and_fg_takes_over_again(self):
        t = self.t
        self.start_program(echo_status=False)
        pid = self.program_pid()
        h.type_answer(t, "12")
        raw = t.stty()
        self.assertNotEqual(raw, self.before)

        os.kill(pid, signal.SIGTSTP)
        self.assert_stopped(pid)

        self.resume_with_fg("12", raw)
        self.assertFalse(t.wraps())
        # Keys work as before the stop.
        t.keys("BSpace", "BSpace")
        t.answer("5")
        t.wait_for_row(4, "N! = 120")
        t.wait_for_text(h.REPEAT_LAST_LINE)
        t.keys("Enter")
        t.wait_until(lambda: h.exited(pid), "the program to end")
        t.wait_for(lambda rows: rows[9] == h.PROMPT.strip(), "the shell prompt below the screen")
        self.assert_handed_back()


if __name__ == "__main__":
    h.main()
