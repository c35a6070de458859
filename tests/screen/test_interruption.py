"""The break key, Ctrl+C, the pause key and SIGTERM in a real terminal: what
the screen shows, the exit status, and the terminal left as it was found."""

import os
import signal
import sys

from tmux_harness import FIRST_PROMPT, KEY_PROMPT, ScreenTest, exited, main, type_answer

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from listing_oracle import digit_groups  # noqa: E402

BREAK_KEY = "C-\\"
PAUSE_KEY = "C-s"


class Interruption(ScreenTest):
    def setUp(self):
        super().setUp()
        self.start_program()
        self.pid = self.program_pid()

    def assert_ended(self, status):
        self.assert_handed_back(status, settings_only=True)
        self.t.wait_until(lambda: exited(self.pid), "the program to exit")

    def row_with(self, rows, text):
        found = [i for i, r in enumerate(rows) if text in r]
        self.assertTrue(found, "%r not on screen\n%s" % (text, self.t.describe()))
        return found[-1]

    def test_break_key_at_a_question_after_typed_characters(self):
        # The break drops the keys not read yet: "12" must be on the screen first.
        type_answer(self.t, "12")
        self.t.keys(BREAK_KEY)
        rows = self.t.wait_for_row(2, KEY_PROMPT)
        self.assertEqual(rows[0], FIRST_PROMPT + "12*Break*")
        self.t.press_until_exit(self.pid, "x")
        self.assert_ended(130)
        self.assertEqual(self.t.screen()[:2], [FIRST_PROMPT + "12*Break*", KEY_PROMPT])

    def test_ctrl_c_moves_to_the_end_of_the_typed_text_first(self):
        self.t.type("123")
        self.t.keys("Home")
        self.t.keys("C-c")
        rows = self.t.wait_for_row(2, KEY_PROMPT)
        self.assertEqual(rows[0], FIRST_PROMPT + "123*Break*")
        self.t.press_until_exit(self.pid, "Enter")
        self.assert_ended(130)

    def to_the_first_pause(self, n):
        """Lists n! in pages; returns the last row of the first page, once it
        is on the screen."""
        self.t.answer(str(n))
        self.t.wait_for_text("digita 222")
        self.t.answer("222")
        page_end = "".join(digit_groups(n)[407:410])  # the 38th row of digits holds 3 groups
        self.t.wait_for(lambda rows: rows[23] == page_end, "the pause after 410 groups")
        return page_end

    def test_break_key_at_a_listing_pause_acts_after_the_key_that_ends_it(self):
        page_end = self.to_the_first_pause(13500)
        self.t.keys(BREAK_KEY)
        self.t.type("q")
        rows = self.t.wait_for_text(KEY_PROMPT)
        where = self.row_with(rows, "*Break*")
        self.assertEqual(rows[where], page_end + "*Break*")
        self.assertEqual(rows[where + 1], KEY_PROMPT)
        self.t.press_until_exit(self.pid, "z")
        self.assert_ended(130)

    def test_pause_key_holds_the_listing_and_the_resume_key_is_never_read(self):
        page_end = self.to_the_first_pause(1200)
        # The pause key, then a key that ends the listing's own wait: the
        # program is held at its next check, before group 411. Neither key
        # shows, so each one waits until the program has taken it: a key that
        # comes before the hold is taken is read like any other.
        self.t.send_and_wait_taken(self.pid, lambda: self.t.keys(PAUSE_KEY))
        self.t.send_and_wait_taken(self.pid, lambda: self.t.type("q"))
        rows = self.t.screen()
        self.assertEqual(rows[23], page_end, self.t.describe())
        self.assertNotIn("FINE", "".join(rows))
        # "S" resumes and is swallowed: were it read, the answer "I" below
        # would become "SI" and the dialogue would start again.
        self.t.type("S")
        self.t.wait_for_text(" ?")
        self.t.answer("I")
        self.assert_ended(0)

    def test_pause_then_break_key_at_a_question_resumes_and_keys_are_swallowed(self):
        # The hold is taken at the program's next check, so each key waits
        # until the program has taken the one before: a break key that came
        # before the hold would be a break.
        def taken(send):
            self.t.send_and_wait_taken(self.pid, send)
        taken(lambda: self.t.keys(PAUSE_KEY))
        taken(lambda: self.t.keys(BREAK_KEY))  # resumes a held program instead of ending it
        taken(lambda: self.t.keys(PAUSE_KEY))
        taken(lambda: self.t.type("7"))  # resumes, and never reaches the answer
        self.t.answer("5")
        rows = self.t.wait_for_text("N! =")
        self.assertEqual(rows[0], FIRST_PROMPT + "5")
        self.assertEqual(rows[3], "N! = 120")
        self.t.keys("Enter")
        self.assert_ended(0)

    def test_sigterm_at_a_question_restores_the_terminal_without_a_prompt(self):
        self.t.type("4")
        os.kill(self.pid, signal.SIGTERM)
        self.assert_ended(128 + signal.SIGTERM)
        self.assertNotIn(KEY_PROMPT, "\n".join(self.t.screen()))

    def test_sigint_from_outside_is_a_break_request(self):
        type_answer(self.t, "9")  # read before the break drops it
        os.kill(self.pid, signal.SIGINT)
        rows = self.t.wait_for_row(2, KEY_PROMPT)
        self.assertEqual(rows[0], FIRST_PROMPT + "9*Break*")
        self.t.press_until_exit(self.pid, "Enter")
        self.assert_ended(130)


if __name__ == "__main__":
    main()
