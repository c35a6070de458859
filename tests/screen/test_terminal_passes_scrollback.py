"""Every clear of the screen (the next pass after "si", the listing's) first
sends the rows in use into the terminal's scrollback, so earlier results can
be read again above the screen; the shell's lines above the first screen are
kept once, with no blank rows pushed for the program's first clear."""

import tmux_harness as h


class EarlierPasses(h.ScreenTest):
    def test_25_si_30_leaves_25_in_the_scrollback(self):
        t = self.t
        self.start_program()
        command = t.history()
        t.answer("25")
        t.wait_for_row(11, h.REPEAT_PROMPT.rstrip())
        t.answer("si")
        t.wait_for_row(1, h.FIRST_PROMPT)
        t.answer("30")
        rows = t.wait_for_row(11, h.REPEAT_PROMPT.rstrip())
        self.assertEqual(rows[2], "  265252859812191058636308480000000      FINE")
        self.assertEqual(h.elapsed_as_t(t.history()), [
            "$ %s; echo \"[exit $?]\"" % h.PROGRAM,
            h.FIRST_PROMPT + "25",
            "",
            "",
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
            " ? si",
            h.FIRST_PROMPT + "30",
            "",
            "",
        ], t.describe())
        # The shell's line went into the scrollback once, at the start.
        self.assertEqual(command, ["$ %s; echo \"[exit $?]\"" % h.PROGRAM])
        t.keys("Enter")
        h.wait_for_exit(t, 0)

    def test_a_refused_answer_and_a_paging_offer_are_kept_too(self):
        t = self.t
        self.start_program()
        t.answer("13501")
        t.wait_for_row(4, " N ?")
        t.answer("1140")
        t.wait_for_text("digita 222")
        t.keys("Enter")
        rows = t.wait_for_text(h.REPEAT_LAST_LINE)
        history = t.history()
        offer = [i for i, r in enumerate(history) if r.startswith("ATTENZIONE")]
        self.assertEqual(len(offer), 1, t.describe())
        self.assertEqual(history[offer[0] - 4:offer[0]], [
            h.FIRST_PROMPT + "13501",
            "",
            "il valore di 13501 è troppo grande:introdurre un numero N < 13500",
            " N ? 1140",
        ])
        self.assertEqual(history[offer[0] + 10:offer[0] + 12],
                         ["    finché non compare la scritta FINE", ""])  # then the answer
        self.assertIn("                 il valore di 1140! è il seguente:", history)
        self.assertEqual(rows[23], h.REPEAT_PROMPT.rstrip())
        t.keys("Enter")
        h.wait_for_exit(t, 0)


if __name__ == "__main__":
    h.main()
