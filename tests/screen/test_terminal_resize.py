"""The 80x25 screen stands at the top-left of any terminal: a resize redraws
it, a small terminal shows what fits without wrapping and is told once on
standard error that the whole screen needs 80x24."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None
SIZE_WARNING = ("fattoriale: il terminale deve avere almeno 80 colonne e 24 righe per mostrare "
                "tutto lo schermo")


class Resize(unittest.TestCase):
    def test_grow_and_shrink_redraw_the_screen(self):
        with h.Tmux() as tmux:
            h.start(tmux, PROGRAM)
            tmux.type("42")
            expected_first = h.FIRST_PROMPT + "42"
            tmux.wait_for_row(1, expected_first)
            for width, height in ((100, 40), (80, 25), (120, 30), (80, 25)):
                tmux.resize(width, height)
                rows = tmux.wait_for(
                    lambda rows: rows[0] == expected_first and not any(rows[1:]),
                    "the question alone on a %dx%d screen" % (width, height))
                self.assertEqual(len(rows), height)
                tmux.wait_until(lambda: tmux.cursor() == (1, h.ANSWER_COLUMN + 2), "the cursor after the answer")
            # Still answering the same question, in raw mode.
            tmux.keys("BSpace", "BSpace")
            tmux.type("4")
            tmux.keys("Enter")
            tmux.wait_for_row(4, "N! = 24")
            tmux.keys("Enter")
            h.wait_for_exit(tmux, 0)
            self.assertNotIn(SIZE_WARNING, "\n".join(tmux.everything()))

    def test_small_terminal_shows_what_fits_and_warns_once(self):
        with h.Tmux(width=60, height=20) as tmux:
            before = tmux.stty()
            h.start(tmux, PROGRAM, " 2>warning.txt", question=False)
            tmux.wait_for_row(1, h.FIRST_PROMPT[:60])
            tmux.wait_for_row(2, "")
            tmux.type("5")
            tmux.keys("Enter")
            tmux.wait_for_row(4, "N! = 120")
            # The repeat question's 80-character row is cut, not wrapped.
            rows = tmux.wait_for_text(h.REPEAT_LAST_LINE)
            self.assertEqual(rows[6], "se vuoi il fattoriale di un altro numero scrivi SI e quindi")
            tmux.keys("Enter")
            h.wait_for_exit(tmux, 0)
            self.assertEqual(tmux.stty(), before)
            with open(tmux.path("warning.txt")) as f:
                self.assertEqual(f.read(), SIZE_WARNING + "\n")

    def test_small_terminal_warning_on_the_terminal_itself(self):
        with h.Tmux(width=70, height=24) as tmux:
            h.start(tmux, PROGRAM)
            # Written before the first screen: the clear moves it into the
            # scrollback, wrapped at 70 columns.
            seen = re.sub(r"\s", "", "".join(tmux.everything()))
            self.assertEqual(seen.count(re.sub(r"\s", "", SIZE_WARNING)), 1, tmux.describe())
            tmux.type("0")
            tmux.keys("Enter")
            tmux.wait_for_text(h.REPEAT_LAST_LINE)
            tmux.keys("Enter")
            h.wait_for_exit(tmux, 0)


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
