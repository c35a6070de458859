"""Keys of every group, as a terminal sends them, through the line editor of
the first question: the echoed answer and the result show what each key did."""

import tmux_harness as h


class Keys(h.ScreenTest):
    def setUp(self):
        super().setUp()
        self.start_program()

    def answer_row(self, typed):
        return self.t.wait_for_row(1, h.FIRST_PROMPT + typed)

    def test_cursor_keys_delete_insert_and_their_variant_sequences(self):
        self.t.type("1234")
        self.t.keys("Left", "Left", "DC")  # 12|34 -> 12|4
        self.t.keys("BSpace")  # 1|4
        self.t.keys("IC")
        self.t.type("7")  # insert mode: 17|4
        self.t.bytes(b"\x1b[H")  # Home as xterm sends it
        self.t.type("0")  # 0|174
        self.t.bytes(b"\x1bOF")  # End in application mode
        self.t.keys("BSpace")  # 017|
        self.answer_row("017")
        self.t.wait_for_cursor(1, h.ANSWER_COLUMN + 3, "the cursor after 017")
        h.finish_small_road(self.t, "N! = 355687428096000")

    def test_escape_word_moves_and_erase_to_end(self):
        self.t.type("abc")
        self.answer_row("abc")
        self.t.keys("Escape")  # alone: taken as Esc once no sequence follows
        self.answer_row("")
        self.t.type("12 34")
        self.t.keys("C-Left")  # to the start of "34"
        self.t.keys("C-e")  # erase from there: "12 "
        self.t.keys("Home", "C-Right")  # no next word: the end of the line
        self.t.keys("BSpace")  # "12"
        self.answer_row("12")
        self.t.wait_for_cursor(1, h.ANSWER_COLUMN + 2, "the cursor after 12")
        h.finish_small_road(self.t, "N! = 479001600")

    def test_function_keys_are_ignored_and_other_keys_beep(self):
        self.t.keys("F1", "F5", "F12", "C-j")
        self.t.type("x")
        self.answer_row("x")
        self.assertFalse(self.t.bell_rang(), self.t.describe())
        self.t.keys("Up", "M-a", "PgUp")
        self.t.wait_until(self.t.bell_rang, "a beep")
        self.answer_row("x")
        self.t.keys("BSpace")
        self.t.type("è")  # a letter of code page 437, stored as its byte, shown as its glyph
        rows = self.answer_row("è")
        self.t.keys("Enter")
        rows = self.t.wait_for_row(4, h.FIRST_PROMPT.rstrip())
        self.assertEqual(rows[0], h.FIRST_PROMPT + "è")
        self.assertEqual(rows[2], "Redo from start")
        self.t.type("3")
        self.finish_on_row(4, "3", 7, "N! = 6")

    def finish_on_row(self, question_row, typed, result_row, result):
        self.t.wait_for_row(question_row, h.FIRST_PROMPT + typed)
        self.t.keys("Enter")
        self.t.wait_for_row(result_row, result)
        self.t.wait_for_text(h.REPEAT_LAST_LINE)
        self.t.keys("Enter")
        h.wait_for_exit(self.t, 0)

    def test_keys_typed_during_a_computation_wait_in_order(self):
        self.t.answer("2500")
        self.t.wait_for_text("finché non compare la scritta FINE")
        # The paging answer, then keys that nothing reads until the repeat question.
        self.t.keys("Enter", "n", "o", "Left", "x")
        rows = self.t.wait_for_text(h.REPEAT_LAST_LINE, timeout=60)
        question_row = rows.index(h.REPEAT_LAST_LINE) + 2  # the row below, counted from 1
        self.t.wait_for_row(question_row, h.REPEAT_PROMPT + "nx")
        self.t.keys("Enter")
        h.wait_for_exit(self.t, 0)


if __name__ == "__main__":
    h.main()
