"""A terminal smaller than 80x24 shows one message in the middle of what is
visible, in Italian and English, with the size needed and the size it has;
the run goes on meanwhile, keys typed are kept, and a resize that makes the
screen fit shows the whole screen again, with the rows that left meanwhile in
the scrollback."""

import math
import sys

import tmux_harness as h

sys.set_int_max_str_digits(0)


def message(width, height):
    """The rows of a width x height pane showing the size message."""
    lines = [
        "Il terminale è troppo piccolo:",
        "servono 80x24, ora è %dx%d." % (width, height),
        "",
        "The terminal is too small:",
        "it needs 80x24, now it is %dx%d." % (width, height),
    ]
    top = (height - len(lines)) // 2
    rows = [""] * height
    for i, line in enumerate(lines):
        if line:
            rows[top + i] = " " * ((width - len(line)) // 2) + line
    return rows


class SmallTerminal(h.ScreenTest):
    @h.pane_size(60, 20)
    def test_message_at_60x20_then_the_question_at_80x25(self):
        t = self.t
        self.start_program(question=False)
        t.wait_for(lambda rows: rows == message(60, 20), "the size message")
        self.assertFalse(t.cursor_visible())
        t.resize(80, 25)
        h.wait_for_question_alone(t, what="the first question on the whole screen")
        t.wait_for_cursor(1, h.ANSWER_COLUMN, "the cursor after the prompt")
        self.assertTrue(t.cursor_visible())
        t.type("5")
        h.finish_small_road(t, "N! = 120", question_row=9)
        self.assert_handed_back(settings_only=True)

    @h.pane_size(60, 20)
    def test_keys_typed_meanwhile_are_kept_and_the_run_goes_on(self):
        t = self.t
        self.start_program(question=False)
        t.wait_for(lambda rows: rows == message(60, 20), "the size message")
        # 1000! lists 2568 digits, 34 rows: most leave the window unseen.
        # Up, read by the repeat question, only beeps: the bell says that
        # the run went on to there behind the message.
        t.type("1000")
        t.keys("Enter", "Up")
        t.wait_until(t.bell_rang, "the beep of the repeat question")
        self.assertEqual(t.screen(), message(60, 20))
        t.resize(80, 25)
        rows = t.wait_for_text(h.REPEAT_LAST_LINE)
        self.assertEqual(rows[23], h.REPEAT_PROMPT.rstrip(), t.describe())
        everything = t.history() + rows
        heading = [i for i, r in enumerate(everything) if "il valore di 1000! è il seguente:" in r]
        self.assertEqual(len(heading), 1, t.describe())
        listed = everything[heading[0] + 1:]
        end = [i for i, r in enumerate(listed) if "FINE" in r][0]
        digits = h.digits_only("".join(listed[:end + 1]).replace("FINE", ""))
        self.assertEqual(digits, str(math.factorial(1000)))
        # Nothing of the message reached the scrollback.
        self.assertNotIn("troppo piccolo", "\n".join(t.history()))
        t.keys("Enter")
        h.wait_for_exit(t, 0)

    def test_a_shrink_shows_the_message_and_a_grow_the_screen_as_it_was(self):
        t = self.t
        self.start_program()
        h.type_answer(t, "42")
        for width, height in ((79, 25), (80, 23)):
            t.resize(width, height)
            t.wait_for(lambda rows: rows == message(width, height),
                       "the size message at %dx%d" % (width, height))
            t.resize(80, 25)
            h.wait_for_question_alone(t, "42", "the question again")
        t.keys("BSpace")
        t.keys("Enter")
        t.wait_for_row(4, "N! = 24")
        t.keys("Enter")
        h.wait_for_exit(t, 0)

    @h.pane_size(60, 20)
    def test_the_end_of_the_run_leaves_what_fits_of_the_last_screen(self):
        t = self.t
        self.start_program(question=False)
        t.wait_for(lambda rows: rows == message(60, 20), "the size message")
        t.answer("5")
        t.keys("Enter")
        rows = h.wait_for_exit(t, 0)
        self.assertEqual(rows[0], h.FIRST_PROMPT[:60].rstrip())
        self.assertEqual(rows[3], "N! = 120")
        self.assertEqual(rows[6], "se vuoi il fattoriale di un altro numero scrivi SI e quindi")
        self.assertEqual(rows[9], "[exit 0]")


if __name__ == "__main__":
    h.main()
