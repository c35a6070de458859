"""A long listing goes into the terminal's own scrollback, every row in order
with its final content, while the last row stays fixed. The oracle is
Python's own factorial, not the program."""

import math
import sys

import tmux_harness as h

sys.set_int_max_str_digits(0)  # 13500! has 49899 digits


def listed_rows(lines, n):
    """The rows from the heading of n! to the row with FINE."""
    heading = "il valore di %d! è il seguente:" % n
    starts = [i for i, line in enumerate(lines) if heading in line]
    if len(starts) != 1:
        raise AssertionError("the heading %r appears %d times" % (heading, len(starts)))
    ends = [i for i, line in enumerate(lines) if "FINE" in line and i > starts[0]]
    if not ends:
        raise AssertionError("no FINE after the heading")
    return lines[starts[0] + 1:ends[0] + 1]


class Scrollback(h.ScreenTest):
    def run_listing(self, n, paging_offer):
        self.start_program()
        self.t.answer(str(n))
        if paging_offer:
            self.t.wait_for_text("finché non compare la scritta FINE")
            self.t.keys("Enter")  # the whole listing, no pauses
        return self.t.wait_for_text(h.REPEAT_LAST_LINE, timeout=120)

    def check_digits(self, rows, n):
        expected = str(math.factorial(n))
        digits = h.digits_only("".join(r.replace("FINE", "") for r in rows))
        self.assertEqual(len(digits), len(expected))
        self.assertEqual(digits[:40], expected[:40])
        self.assertEqual(digits[-40:], expected[-40:])
        self.assertEqual(digits, expected)
        # 11 groups of 7 to a full row, each row once.
        full = [r for r in rows if "FINE" not in r][1:]
        self.assertTrue(all(len(r) == 77 for r in full[1:]), [r for r in full if len(r) != 77][:3])

    def test_13500_factorial_every_row_in_order(self):
        t = self.t
        screen = self.run_listing(13500, paging_offer=True)
        everything = t.history() + screen
        self.check_digits(listed_rows(everything, 13500), 13500)
        self.assertEqual(len(str(math.factorial(13500))), 49899)
        self.assertTrue(any("49899" in line for line in screen), t.describe())
        # Row 25 never moved: nothing of the listing reached it, and no
        # copy of a window row appears twice in a row in the scrollback.
        self.assertEqual(screen[24], "")
        self.assertEqual(t.cursor()[0], 24)
        t.keys("Enter")
        h.wait_for_exit(t, 0)

    @h.pane_size(80, 24)
    def test_80x24_terminal_is_fully_usable(self):
        t = self.t
        screen = self.run_listing(1000, paging_offer=False)
        self.check_digits(listed_rows(t.history() + screen, 1000), 1000)
        self.assertEqual(screen[23], h.REPEAT_PROMPT.rstrip())
        self.assertEqual(screen[22], h.REPEAT_LAST_LINE)
        t.type("no")
        t.wait_for_row(24, h.REPEAT_PROMPT + "no")
        t.keys("Enter")
        rows = h.wait_for_exit(t, 0)
        self.assertEqual(rows[-2], "[exit 0]")


if __name__ == "__main__":
    h.main()
