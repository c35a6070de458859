"""The dialogue in a real terminal: whole 80x25 screens worked out by hand."""

import tmux_harness as h


class DialogueScreens(h.ScreenTest):
    def setUp(self):
        super().setUp()
        self.start_program()

    def test_first_screen(self):
        rows = self.t.screen()
        self.assertEqual(rows, [h.FIRST_PROMPT.rstrip()] + [""] * 24)
        self.assertEqual(self.t.cursor(), (1, 68))
        self.assertTrue(self.t.cursor_visible())

    def test_small_road_of_5(self):
        self.t.answer("5")
        self.t.wait_for_row(9, " ?")
        expected = [
            h.FIRST_PROMPT + "5",
            "",
            "",
            "N! = 120",
            "     tempo impiegato: T secondi",
            "",
            h.REPEAT_OFFER,
            h.REPEAT_LAST_LINE,
            " ?",
        ] + [""] * 16
        self.assertEqual(h.elapsed_as_t(self.t.screen()), expected)
        # The cursor moves after the prompt once the question waits for its answer.
        self.t.wait_for_cursor(9, 4, "the cursor after ' ? '")
        self.t.keys("Enter")
        rows = self.t.wait_for_row(10, "[exit 0]")
        self.assertEqual(rows[:4], expected[:4])
        self.assertEqual(rows[6:9], expected[6:9])

    def test_large_road_of_25(self):
        self.t.answer("25")
        self.t.wait_for_row(11, " ?")
        expected = [
            "                 il valore di 25! è il seguente:",
            "",
            "  15511210043330985984000000      FINE",
            "",
            "numero di cifre di 25!: 26",
            " numero di cifre 0 finali che compongono 25!: 6",
            "     tempo impiegato: T secondi",
            "",
            h.REPEAT_OFFER,
            h.REPEAT_LAST_LINE,
            " ?",
        ] + [""] * 14
        self.assertEqual(h.elapsed_as_t(self.t.screen()), expected)
        self.t.wait_for_cursor(11, 4, "the cursor after ' ? '")

    def test_si_starts_again_on_a_cleared_screen(self):
        self.t.answer("3")
        self.t.wait_for_row(9, " ?")
        self.t.answer("si")
        rows = self.t.wait_for(lambda r: r[0] == h.FIRST_PROMPT.rstrip() and r[3] == "",
                               "the first question on a cleared screen")
        self.assertEqual(rows, [h.FIRST_PROMPT.rstrip()] + [""] * 24)

    def test_refusal_rows_on_screen(self):
        self.t.answer("13500.5")
        rows = self.t.wait_for_row(4, " N ?")
        self.assertEqual(rows[:4], [
            h.FIRST_PROMPT + "13500.5",
            "",
            "il valore di 13500.5 è troppo grande:introdurre un numero N < 13500",
            " N ?",
        ])
        self.t.wait_for_cursor(4, 6, "the cursor after ' N ? '")

    def test_letters_are_asked_again(self):
        self.t.answer("abc")
        rows = self.t.wait_for_row(4, h.FIRST_PROMPT)
        self.assertEqual(rows[:5], [h.FIRST_PROMPT + "abc", "", "Redo from start",
                                    h.FIRST_PROMPT.rstrip(), ""])


if __name__ == "__main__":
    h.main()
