"""The large road with redirected streams: heading, every digit, FINE, the
figures, the paging offer and the pauses of a paged listing."""

import math
import unittest

from transcript import (CRLF, first_question, large_road, listing, masked, paging_offer, run,
                        small_road_tail)

WAIT = b"attendere, prego" + CRLF


def listed_digits(output: bytes) -> bytes:
    """The digits of an unpaged listing, from its heading to FINE."""
    body = output.split(b"! \x8a il seguente:\r\n\r\n", 1)[1].split(b"      FINE ")[0]
    return body.replace(CRLF, b"").lstrip(b" ")


class LargeRoad(unittest.TestCase):
    def test_25_follows_the_worked_road(self):
        output, status, _ = run(b"25\r\n\r\n")
        expected = (first_question(b"25") + CRLF + CRLF
                    + b"                 il valore di 25! \x8a il seguente:" + CRLF + CRLF
                    + b"  15511210043330985984000000      FINE " + CRLF + CRLF
                    + b"numero di cifre di 25!: 26 " + CRLF
                    + b" numero di cifre 0 finali che compongono 25!: 6 " + CRLF
                    + b"     tempo impiegato: T secondi" + CRLF + CRLF)
        self.assertTrue(masked(output).startswith(expected), masked(output)[:600])
        self.assertEqual(status, 0)

    def test_small_results_by_hand(self):
        cases = [
            ("19", b"   1216" b"4510040" b"8832000" b"      FINE "),
            ("18.5", b"640237370" b"5728000" b"      FINE "),
            ("20.5", b"  24329" b"0200817" b"6640000" b"      FINE "),
        ]
        for typed, row in cases:
            with self.subTest(typed):
                output, _, _ = run(typed.encode() + b"\r\n\r\n")
                self.assertIn(CRLF + CRLF + row + CRLF, output)

    def test_fractional_n_is_labelled_with_its_own_text(self):
        output, _, _ = run(b"18.5\r\n\r\n")
        self.assertIn(b"il valore di 18.5! \x8a il seguente:", output)
        self.assertIn(b"numero di cifre di 18.5!: 16 \r\n", output)
        self.assertIn(b"che compongono 18.5!: 3 \r\n", output)

    def test_results_against_an_independent_factorial(self):
        cases = [(19, 18, 3), (100, 158, 24), (125, 210, 31), (1000, 2568, 249)]
        for n, digits, zeros in cases:
            with self.subTest(n):
                output, status, _ = run(b"%d\r\n\r\n" % n)
                self.assertEqual(masked(output),
                                 first_question(b"%d" % n) + CRLF + CRLF
                                 + large_road(n, digits=digits, zeros=zeros))
                self.assertEqual(status, 0)

    def test_1139_gets_no_offer_and_1140_does(self):
        output, _, _ = run(b"1139\r\n\r\n")
        self.assertEqual(masked(output), first_question(b"1139") + CRLF + CRLF
                         + large_road(1139))
        output, _, _ = run(b"1140\r\n\r\n\r\n")
        self.assertEqual(masked(output), first_question(b"1140") + CRLF
                         + paging_offer(1140, b"") + CRLF + large_road(1140))

    def test_a_long_fractional_text_pushes_offer_items_to_the_next_row(self):
        output, _, _ = run(b"1140.123456789012\r\n\r\n\r\n")
        offer = paging_offer(1140.123456789012, b"")
        self.assertIn(b"cifre di 1140.123456789012!" + CRLF + b" digita 222" + CRLF, offer)
        self.assertTrue(masked(output).startswith(first_question(b"1140.123456789012") + CRLF
                                                  + offer))

    def test_2000_gets_no_wait_notice_and_2000_5_does(self):
        output, _, _ = run(b"2000\r\n\r\n\r\n")
        self.assertIn(paging_offer(2000, b"") + CRLF + b"       ", output)
        self.assertNotIn(WAIT, output)
        output, _, _ = run(b"2000.5\r\n\r\n\r\n")
        self.assertIn(paging_offer(2000.5, b"") + CRLF + WAIT + listing(2000.5), output)

    def test_13500_holds_every_digit_and_the_figures(self):
        output, status, _ = run(b"13500\r\n\r\n\r\n", timeout=300)
        self.assertEqual(status, 0)
        self.assertEqual(listed_digits(output), str(math.factorial(13500)).encode())
        self.assertEqual(masked(output), first_question(b"13500") + CRLF
                         + paging_offer(13500, b"") + CRLF + WAIT
                         + large_road(13500, digits=49899, zeros=3373))

    def test_paged_listing_takes_one_byte_at_each_pause(self):
        # 13500! has 7129 groups: a pause every 410 groups, 17 in all. One
        # pause too many or too few would eat or leave a byte of the answer.
        # The first takes the 10 of the line end after "222", the other 16 an
        # "x" each, and the 17th "x" is the repeat answer.
        typed = b"13500\r\n222\r\n" + b"x" * 17 + b"\r\n"
        output, status, _ = run(typed, timeout=300)
        self.assertEqual(masked(output), first_question(b"13500") + CRLF
                         + paging_offer(13500, b"222") + CRLF + WAIT
                         + large_road(13500, b"x", digits=49899, zeros=3373))
        self.assertEqual(status, 0)

    def test_paging_answer_carries_over_to_a_pass_without_the_offer(self):
        # 1140! has 428 groups and 1120! 419: one pause when the earlier "222"
        # still holds. Each pause takes the 10 of the line end before it.
        typed = b"1140\r\n222\r\nsi\r\n1120\r\n\r\n"
        output, status, _ = run(typed)
        self.assertEqual(status, 0)
        self.assertEqual(masked(output), first_question(b"1140") + CRLF
                         + paging_offer(1140, b"222") + CRLF + large_road(1140, b"si")
                         + first_question(b"1120") + CRLF + CRLF + large_road(1120))


class PauseKeysFromLineEnds(unittest.TestCase):
    """A listing pause takes the next byte of the input whatever it is, the
    10 of a CR LF line end included; lines still end at a 13, at a lone 10,
    and a 10 right after a 13 ends none."""

    CASES = [
        # (name, typed, expected after the first question and the offer's answer)
        ("CR LF: the pause takes the 10, si starts a second pass",
         b"1200\r\n222\r\nsi\r\n5\r\n\r\n", 1200, b"222",
         lambda: large_road(1200, b"si") + first_question(b"5") + CRLF
         + small_road_tail(b" 120 ")),
        ("CR LF: the pause takes the 10, the empty answer ends",
         b"1200\r\n222\r\n\r\n", 1200, b"222", lambda: large_road(1200)),
        ("CR LF: the answer after the pause is the next line",
         b"1140\r\n222\r\nX\r\n", 1140, b"222", lambda: large_road(1140, b"X")),
        ("LF alone: one LF for the pause, one empty answer",
         b"1200\n222\n\n\n", 1200, b"222", lambda: large_road(1200)),
    ]

    def test_cases(self):
        for name, typed, n, offer_answer, rest in self.CASES:
            with self.subTest(name):
                output, status, _ = run(typed)
                self.assertEqual(masked(output), first_question(b"%d" % n) + CRLF
                                 + paging_offer(n, offer_answer) + CRLF + rest())
                self.assertEqual(status, 0)

    def test_every_sweep_the_environment_names_gives_the_same_digits(self):
        # A sweep this CPU lacks and a name the program does not know both run
        # the automatic choice, never an illegal instruction.
        expected = str(math.factorial(13500)).encode()
        for value in ["portable", "avx2", "avx512", "", "automatic", "AVX512", "sse9"]:
            with self.subTest(value):
                output, status, _ = run(b"13500\r\n\r\n\r\n", timeout=300,
                                        env={"FATTORIALE_SWEEP": value})
                self.assertEqual(status, 0)
                self.assertEqual(listed_digits(output), expected)


if __name__ == "__main__":
    unittest.main()
