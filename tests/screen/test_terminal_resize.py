"""The 80x25 screen stands at the top-left of any terminal large enough for
it: a resize redraws it (a terminal too small for it is
test_terminal_small_size's)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None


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


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
