"""A terminal smaller than 80x24 shows one message in the middle of what is
visible, in Italian and English, with the size needed and the size it has;
the run goes on meanwhile, keys typed are kept, and a resize that makes the
screen fit shows the whole screen again, with the rows that left meanwhile in
the scrollback."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None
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


class SmallTerminal(unittest.TestCase):
    def test_message_at_60x20_then_the_question_at_80x25(self):
        with h.Tmux(width=60, height=20) as t:
            before = t.stty()
            h.start(t, PROGRAM, question=False)
            t.wait_for(lambda rows: rows == message(60, 20), "the size message")
            self.assertFalse(t.cursor_visible())
            t.resize(80, 25)
            t.wait_for(lambda rows: rows == [h.FIRST_PROMPT.rstrip()] + [""] * 24,
                       "the first question on the whole screen")
            t.wait_until(lambda: t.cursor() == (1, h.ANSWER_COLUMN), "the cursor after the prompt")
            self.assertTrue(t.cursor_visible())
            t.type("5")
            t.keys("Enter")
            t.wait_for_row(4, "N! = 120")
            t.wait_for_row(9, h.REPEAT_PROMPT.rstrip())
            t.keys("Enter")
            h.wait_for_exit(t, 0)
            self.assertEqual(t.stty(), before)

    def test_keys_typed_meanwhile_are_kept_and_the_run_goes_on(self):
        with h.Tmux(width=60, height=20) as t:
            h.start(t, PROGRAM, question=False)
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
        with h.Tmux() as t:
            h.start(t, PROGRAM)
            t.type("42")
            t.wait_for_row(1, h.FIRST_PROMPT + "42")
            for width, height in ((79, 25), (80, 23)):
                t.resize(width, height)
                t.wait_for(lambda rows: rows == message(width, height),
                           "the size message at %dx%d" % (width, height))
                t.resize(80, 25)
                t.wait_for(lambda rows: rows[0] == h.FIRST_PROMPT + "42" and not any(rows[1:]),
                           "the question again")
            t.keys("BSpace")
            t.keys("Enter")
            t.wait_for_row(4, "N! = 24")
            t.keys("Enter")
            h.wait_for_exit(t, 0)

    def test_the_end_of_the_run_leaves_what_fits_of_the_last_screen(self):
        with h.Tmux(width=60, height=20) as t:
            h.start(t, PROGRAM, question=False)
            t.wait_for(lambda rows: rows == message(60, 20), "the size message")
            t.type("5")
            t.keys("Enter")
            t.keys("Enter")
            rows = h.wait_for_exit(t, 0)
            self.assertEqual(rows[0], h.FIRST_PROMPT[:60].rstrip())
            self.assertEqual(rows[3], "N! = 120")
            self.assertEqual(rows[6], "se vuoi il fattoriale di un altro numero scrivi SI e quindi")
            self.assertEqual(rows[9], "[exit 0]")


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
