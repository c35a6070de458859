"""The break key, Ctrl+C, the pause key and SIGTERM in a real terminal: what
the screen shows, the exit status, and the terminal left as it was found."""

import os
import signal
import sys
import unittest

from tmux_harness import (FIRST_PROMPT, KEY_PROMPT, Tmux, exited, program_from_argv, start,
                          wait_for_exit)

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from listing_oracle import digit_groups  # noqa: E402

PROGRAM = program_from_argv()

BREAK_KEY = "C-\\"
PAUSE_KEY = "C-s"


class Interruption(unittest.TestCase):
    def setUp(self):
        self.tmux = Tmux()
        self.addCleanup(self.tmux.close)
        self.settings = self.tmux.stty()
        start(self.tmux, PROGRAM)
        self.pid = self.tmux.child_pid(os.path.basename(PROGRAM))

    def assert_ended(self, status):
        wait_for_exit(self.tmux, status)
        self.tmux.wait_until(lambda: exited(self.pid), "the program to exit")
        self.assertEqual(self.tmux.stty(), self.settings)

    def row_with(self, rows, text):
        found = [i for i, r in enumerate(rows) if text in r]
        self.assertTrue(found, "%r not on screen\n%s" % (text, self.tmux.describe()))
        return found[-1]

    def test_break_key_at_a_question_after_typed_characters(self):
        self.tmux.type("12")
        # The break drops the keys not read yet: "12" must be on the screen first.
        self.tmux.wait_for_row(1, FIRST_PROMPT + "12")
        self.tmux.keys(BREAK_KEY)
        rows = self.tmux.wait_for_row(2, KEY_PROMPT)
        self.assertEqual(rows[0], FIRST_PROMPT + "12*Break*")
        self.tmux.press_until_exit(self.pid, "x")
        self.assert_ended(130)
        self.assertEqual(self.tmux.screen()[:2], [FIRST_PROMPT + "12*Break*", KEY_PROMPT])

    def test_ctrl_c_moves_to_the_end_of_the_typed_text_first(self):
        self.tmux.type("123")
        self.tmux.keys("Home")
        self.tmux.keys("C-c")
        rows = self.tmux.wait_for_row(2, KEY_PROMPT)
        self.assertEqual(rows[0], FIRST_PROMPT + "123*Break*")
        self.tmux.press_until_exit(self.pid, "Enter")
        self.assert_ended(130)

    def test_break_key_at_a_listing_pause_acts_after_the_key_that_ends_it(self):
        self.tmux.type("13500")
        self.tmux.keys("Enter")
        self.tmux.wait_for_text("digita 222")
        self.tmux.type("222")
        self.tmux.keys("Enter")
        groups = digit_groups(13500)
        page_end = "".join(groups[407:410])  # the 38th row of digits holds 3 groups
        self.tmux.wait_for(lambda rows: rows[23] == page_end, "the first pause")
        self.tmux.keys(BREAK_KEY)
        self.tmux.type("q")
        rows = self.tmux.wait_for_text(KEY_PROMPT)
        where = self.row_with(rows, "*Break*")
        self.assertEqual(rows[where], page_end + "*Break*")
        self.assertEqual(rows[where + 1], KEY_PROMPT)
        self.tmux.press_until_exit(self.pid, "z")
        self.assert_ended(130)

    def test_pause_key_holds_the_listing_and_the_resume_key_is_never_read(self):
        self.tmux.type("1200")
        self.tmux.keys("Enter")
        self.tmux.wait_for_text("digita 222")
        self.tmux.type("222")
        self.tmux.keys("Enter")
        groups = digit_groups(1200)
        page_end = "".join(groups[407:410])
        self.tmux.wait_for(lambda rows: rows[23] == page_end, "the pause after 410 groups")
        # The pause key, then a key that ends the listing's own wait: the
        # program is held at its next check, before group 411. Neither key
        # shows, so each one waits until the program has taken it: a key that
        # comes before the hold is taken is read like any other.
        self.tmux.send_and_wait_taken(self.pid, lambda: self.tmux.keys(PAUSE_KEY))
        self.tmux.send_and_wait_taken(self.pid, lambda: self.tmux.type("q"))
        rows = self.tmux.screen()
        self.assertEqual(rows[23], page_end, self.tmux.describe())
        self.assertNotIn("FINE", "".join(rows))
        # "S" resumes and is swallowed: were it read, the answer "I" below
        # would become "SI" and the dialogue would start again.
        self.tmux.type("S")
        self.tmux.wait_for_text(" ?")
        self.tmux.type("I")
        self.tmux.keys("Enter")
        self.assert_ended(0)

    def test_pause_then_break_key_at_a_question_resumes_and_keys_are_swallowed(self):
        # The hold is taken at the program's next check, so each key waits
        # until the program has taken the one before: a break key that came
        # before the hold would be a break.
        def taken(send):
            self.tmux.send_and_wait_taken(self.pid, send)
        taken(lambda: self.tmux.keys(PAUSE_KEY))
        taken(lambda: self.tmux.keys(BREAK_KEY))  # resumes a held program instead of ending it
        taken(lambda: self.tmux.keys(PAUSE_KEY))
        taken(lambda: self.tmux.type("7"))  # resumes, and never reaches the answer
        self.tmux.type("5")
        self.tmux.keys("Enter")
        rows = self.tmux.wait_for_text("N! =")
        self.assertEqual(rows[0], FIRST_PROMPT + "5")
        self.assertEqual(rows[3], "N! = 120")
        self.tmux.keys("Enter")
        self.assert_ended(0)

    def test_sigterm_at_a_question_restores_the_terminal_without_a_prompt(self):
        self.tmux.type("4")
        os.kill(self.pid, signal.SIGTERM)
        self.assert_ended(128 + signal.SIGTERM)
        self.assertNotIn(KEY_PROMPT, "\n".join(self.tmux.screen()))

    def test_sigint_from_outside_is_a_break_request(self):
        self.tmux.type("9")
        self.tmux.wait_for_row(1, FIRST_PROMPT + "9")  # read before the break drops it
        os.kill(self.pid, signal.SIGINT)
        rows = self.tmux.wait_for_row(2, KEY_PROMPT)
        self.assertEqual(rows[0], FIRST_PROMPT + "9*Break*")
        self.tmux.press_until_exit(self.pid, "Enter")
        self.assert_ended(130)


if __name__ == "__main__":
    unittest.main()
