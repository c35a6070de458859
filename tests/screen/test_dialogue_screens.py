"""The dialogue in a real terminal: whole 80x25 screens worked out by hand."""

import unittest

from tmux_harness import (FIRST_PROMPT, REPEAT_LAST_LINE, REPEAT_OFFER, Tmux, program_from_argv,
                          start)

PROGRAM = program_from_argv()



def elapsed_row(rows, row):
    """The elapsed-time row, with its number replaced by T."""
    text = rows[row - 1]
    head, tail = "     tempo impiegato: ", " secondi"
    if text.startswith(head) and text.endswith(tail):
        return head + "T" + tail
    return text


class DialogueScreens(unittest.TestCase):
    def setUp(self):
        self.tmux = Tmux()
        self.addCleanup(self.tmux.close)
        start(self.tmux, PROGRAM)

    def screen_with_time(self, row):
        rows = self.tmux.screen()
        rows[row - 1] = elapsed_row(rows, row)
        return rows

    def test_first_screen(self):
        rows = self.tmux.screen()
        self.assertEqual(rows, [FIRST_PROMPT.rstrip()] + [""] * 24)
        self.assertEqual(self.tmux.cursor(), (1, 68))
        self.assertTrue(self.tmux.cursor_visible())

    def test_small_road_of_5(self):
        self.tmux.type("5")
        self.tmux.keys("Enter")
        self.tmux.wait_for_row(9, " ?")
        expected = [
            FIRST_PROMPT + "5",
            "",
            "",
            "N! = 120",
            "     tempo impiegato: T secondi",
            "",
            REPEAT_OFFER,
            REPEAT_LAST_LINE,
            " ?",
        ] + [""] * 16
        self.assertEqual(self.screen_with_time(5), expected)
        # The cursor moves after the prompt once the question waits for its answer.
        self.tmux.wait_until(lambda: self.tmux.cursor() == (9, 4), "the cursor after ' ? '")
        self.tmux.keys("Enter")
        rows = self.tmux.wait_for_row(10, "[exit 0]")
        self.assertEqual(rows[:4], expected[:4])
        self.assertEqual(rows[6:9], expected[6:9])

    def test_large_road_of_25(self):
        self.tmux.type("25")
        self.tmux.keys("Enter")
        self.tmux.wait_for_row(11, " ?")
        expected = [
            "                 il valore di 25! è il seguente:",
            "",
            "  15511210043330985984000000      FINE",
            "",
            "numero di cifre di 25!: 26",
            " numero di cifre 0 finali che compongono 25!: 6",
            "     tempo impiegato: T secondi",
            "",
            REPEAT_OFFER,
            REPEAT_LAST_LINE,
            " ?",
        ] + [""] * 14
        self.assertEqual(self.screen_with_time(7), expected)
        self.tmux.wait_until(lambda: self.tmux.cursor() == (11, 4), "the cursor after ' ? '")

    def test_si_starts_again_on_a_cleared_screen(self):
        self.tmux.type("3")
        self.tmux.keys("Enter")
        self.tmux.wait_for_row(9, " ?")
        self.tmux.type("si")
        self.tmux.keys("Enter")
        rows = self.tmux.wait_for(lambda r: r[0] == FIRST_PROMPT.rstrip() and r[3] == "",
                                  "the first question on a cleared screen")
        self.assertEqual(rows, [FIRST_PROMPT.rstrip()] + [""] * 24)

    def test_refusal_rows_on_screen(self):
        self.tmux.type("13500.5")
        self.tmux.keys("Enter")
        rows = self.tmux.wait_for_row(4, " N ?")
        self.assertEqual(rows[:4], [
            FIRST_PROMPT + "13500.5",
            "",
            "il valore di 13500.5 è troppo grande:introdurre un numero N < 13500",
            " N ?",
        ])
        self.tmux.wait_until(lambda: self.tmux.cursor() == (4, 6), "the cursor after ' N ? '")

    def test_letters_are_asked_again(self):
        self.tmux.type("abc")
        self.tmux.keys("Enter")
        rows = self.tmux.wait_for_row(4, FIRST_PROMPT)
        self.assertEqual(rows[:5], [FIRST_PROMPT + "abc", "", "Redo from start",
                                    FIRST_PROMPT.rstrip(), ""])


if __name__ == "__main__":
    unittest.main()
