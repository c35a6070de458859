"""A terminal that cannot move its cursor (TERM=dumb, or no TERM at all) gets
the dialogue as plain lines: no escape byte at all, the typed answer edited
at its end with backspace-blank-backspace, a beep for the keys that would
move the cursor, and the break key and exit statuses as anywhere else."""

import math
import sys

import tmux_harness as h

sys.set_int_max_str_digits(0)


class DumbTerminal(h.ScreenTest):
    def setUp(self):
        super().setUp()
        self.t.record()

    def start(self, environment="TERM=dumb"):
        self.start_program(environment + " ", question=False)
        self.t.wait_for_row(2, h.FIRST_PROMPT.rstrip())
        self.pid = self.program_pid()
        self.wait_for_raw_mode()

    def assert_ended(self, status):
        rows = self.assert_handed_back(status, settings_only=True)
        written = h.program_bytes(self.t)
        self.assertNotIn(b"\x1b", written)
        return rows, written

    def test_5_gives_120_as_lines(self):
        self.start()
        self.t.answer("5")
        self.t.wait_for_row(10, h.REPEAT_PROMPT.rstrip())
        self.t.keys("Enter")
        rows, written = self.assert_ended(0)
        self.assertEqual(rows[1:12], [
            h.FIRST_PROMPT + "5",
            "",
            "",
            "N! = 120",
            rows[5],
            "",
            h.REPEAT_OFFER,
            h.REPEAT_LAST_LINE,
            h.REPEAT_PROMPT.rstrip(),
            "[exit 0]",
            h.PROMPT.strip(),
        ])
        self.assertTrue(rows[5].startswith("     tempo impiegato: "), rows[5])
        self.assertIn(b"\nN! = 120\r", written)

    def test_backspace_takes_back_and_cursor_keys_beep(self):
        self.start()
        h.type_answer(self.t, "12", row=2)
        self.t.keys("BSpace")
        self.t.wait_for_row(2, h.FIRST_PROMPT + "1")
        self.assertIn(b"12\b \b", self.t.recorded())
        for key in ("Left", "Home", "C-b"):
            self.t.keys(key)
        self.t.type("5")
        self.t.wait_for_row(2, h.FIRST_PROMPT + "15")
        self.t.wait_until(lambda: self.t.recorded().count(b"\a") == 3, "three beeps")
        self.assertTrue(self.t.bell_rang())
        self.t.keys("Enter")
        self.t.wait_for_text("N! = 1307674368000")
        self.t.keys("Enter")
        self.assert_ended(0)

    def test_no_term_at_all_and_the_break_key(self):
        self.start("env -u TERM")
        h.type_answer(self.t, "12", row=2)  # the break key drops keys not yet read
        self.t.keys("C-\\")
        self.t.wait_for_text(h.KEY_PROMPT)
        self.t.press_until_exit(self.pid, "x")
        rows, written = self.assert_ended(130)
        self.assertEqual(rows[1:3], [h.FIRST_PROMPT + "12*Break*", h.KEY_PROMPT])

    def test_a_paged_listing_and_a_second_pass_follow_as_lines(self):
        self.start()
        self.t.answer("1200")
        self.t.wait_for_text("digita 222")
        self.t.answer("222")
        # The first page ends with 3 groups on its 38th row; a key shows the rest.
        digits = str(math.factorial(1200))
        head = len(digits) % 7 or 7
        groups = [digits[:head].rjust(7)] + [digits[i:i + 7] for i in range(head, len(digits), 7)]
        self.t.wait_for_recorded(("\n" + "".join(groups[407:410])).encode())
        self.assertNotIn(b"      FINE", self.t.recorded())
        self.t.type("q")
        self.t.wait_for_text(h.REPEAT_LAST_LINE)
        self.t.answer("si")
        self.t.wait_for_row(25, h.FIRST_PROMPT.rstrip())
        self.t.answer("3")
        self.t.wait_for_text("N! = 6")
        self.t.keys("Enter")
        rows, written = self.assert_ended(0)
        text = written.decode()
        self.assertEqual(text.count(h.FIRST_PROMPT), 2)
        self.assertEqual(text.count("il valore di 1200! è il seguente:"), 1)
        self.assertEqual(text.count("      FINE"), 1)


if __name__ == "__main__":
    h.main()
