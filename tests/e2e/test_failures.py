"""Input that ends too early, at each question and at a listing pause: the
one-line report, no key prompt (the streams are not the console), the line
on standard error that says so out of the output's way, and the error number
as exit status."""

import unittest

from transcript import (CRLF, END_OF_INPUT, first_question, large_road, listing, masked,
                        paging_offer, refusal_row, report, run, REPEAT_OFFER, small_road_tail)

PAST_END = b"Input past end of file"


class InputPastEnd(unittest.TestCase):
    def check(self, typed, expected):
        output, status, stderr = run(typed)
        self.assertEqual(masked(output), expected)
        self.assertEqual(status, 62)
        self.assertEqual(stderr.decode(), END_OF_INPUT)

    def test_at_each_question(self):
        offer = paging_offer(1140, b"")[:-2]
        tail = small_road_tail(b" 120 ")[:-2]
        self.assertTrue(tail.endswith(REPEAT_OFFER))
        cases = [
            ("the first question", b"", first_question(b"")[:-2] + report(PAST_END, b"")),
            ("inside its line", b"12", first_question(b"")[:-2] + report(PAST_END, b"")),
            ("the validation question", b"20000\r\n",
             first_question(b"20000") + CRLF + refusal_row(b" 20000 ") + b" N ? "
             + report(PAST_END, b"5")),
            ("the paging offer", b"1140\r\n",
             first_question(b"1140") + CRLF + offer + report(PAST_END, b"5")),
            ("the repeat question", b"5\r\n",
             first_question(b"5") + CRLF + tail + report(PAST_END, b"31")),
        ]
        for where, typed, expected in cases:
            with self.subTest(where):
                self.check(typed, expected)

    def test_at_a_listing_pause(self):
        # 1200! has 454 groups: the pause comes before group 411, the 45th from
        # the end, after 410 groups have been listed. The line "222" ends at
        # its 13 alone, so the input ends right at the pause.
        full = listing(1200)
        digits = full.split(CRLF + CRLF, 1)
        rows = digits[1].split(CRLF)
        listed = bytearray()
        count = 0
        for row in rows:
            for i in range(0, len(row), 7):
                if count == 410:
                    break
                listed += row[i:i + 7]
                count += 1
            if count == 410:
                break
            listed += CRLF
        expected = (first_question(b"1200") + CRLF + paging_offer(1200, b"222") + CRLF
                    + digits[0] + CRLF + CRLF + bytes(listed) + report(PAST_END, b"333"))
        self.check(b"1200\r\n222\r", expected)

    def test_at_the_repeat_question_after_the_pause_took_the_last_line_feed(self):
        # The 10 after "222" and its 13 is the key that ends the pause.
        expected = (first_question(b"1200") + CRLF + paging_offer(1200, b"222") + CRLF
                    + large_road(1200)[:-2] + report(PAST_END, b"31"))
        self.check(b"1200\r\n222\r\n", expected)

if __name__ == "__main__":
    unittest.main()
