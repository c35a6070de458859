"""The 80x25 screen stands at the top-left of any terminal large enough for
it: a resize redraws it (a terminal too small for it is
test_terminal_small_size's)."""

import tmux_harness as h


class Resize(h.ScreenTest):
    def test_grow_and_shrink_redraw_the_screen(self):
        t = self.t
        self.start_program()
        h.type_answer(t, "42")
        for width, height in ((100, 40), (80, 25), (120, 30), (80, 25)):
            t.resize(width, height)
            rows = h.wait_for_question_alone(
                t, "42", "the question alone on a %dx%d screen" % (width, height))
            self.assertEqual(len(rows), height)
            t.wait_for_cursor(1, h.ANSWER_COLUMN + 2, "the cursor after the answer")
        # Still answering the same question, in raw mode.
        t.keys("BSpace", "BSpace")
        t.answer("4")
        t.wait_for_row(4, "N! = 24")
        t.keys("Enter")
        h.wait_for_exit(t, 0)


if __name__ == "__main__":
    h.main()
