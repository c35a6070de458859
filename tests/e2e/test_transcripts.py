"""Whole dialogues with redirected streams, compared byte for byte."""

import unittest

from transcript import (CRLF, FIRST_PROMPT, REPEAT_OFFER, first_question, masked, refusal_row,
                        run, small_road_tail)

REDO = CRLF + b"Redo from start" + CRLF


class SmallRoad(unittest.TestCase):
    CASES = [
        # (typed input, expected transcript)
        ("five", b"5\r\n\r\n", first_question(b"5") + CRLF + small_road_tail(b" 120 ")),
        ("zero", b"0\r\n\r\n", first_question(b"0") + CRLF + small_road_tail(b" 1 ")),
        ("negative", b"-3\r\n\r\n", first_question(b"-3") + CRLF + small_road_tail(b" 1 ")),
        ("fraction", b"3.7\r\n\r\n", first_question(b"3.7") + CRLF + small_road_tail(b" 6 ")),
        ("eighteen", b"18\r\n\r\n",
         first_question(b"18") + CRLF + small_road_tail(b" 6402373705728000 ")),
        ("empty answer is zero", b"\r\n\r\n", first_question(b"") + CRLF + small_road_tail(b" 1 ")),
        ("lines ended by LF alone", b"4\n\n", first_question(b"4") + CRLF + small_road_tail(b" 24 ")),
        ("letters ask again", b"abc\r\n5\r\n\r\n",
         first_question(b"abc") + REDO + first_question(b"5") + CRLF + small_road_tail(b" 120 ")),
        ("overflow asks again", b"1e400\r\n2\r\n\r\n",
         first_question(b"1e400") + CRLF + b"Overflow" + REDO + first_question(b"2") + CRLF
         + small_road_tail(b" 2 ")),
        ("type mismatch asks again", b"40000%\r\n3\r\n\r\n",
         first_question(b"40000%") + CRLF + b"Type mismatch" + REDO + first_question(b"3") + CRLF
         + small_road_tail(b" 6 ")),
    ]

    def test_cases(self):
        for name, typed, expected in self.CASES:
            with self.subTest(name):
                output, status, _ = run(typed)
                self.assertEqual(masked(output), expected)
                self.assertEqual(status, 0)


class Refusal(unittest.TestCase):
    def test_refused_values_print_the_refusal_row_each_time(self):
        output, status, _ = run(b"13500.5\r\n20000\r\n7\r\n\r\n")
        expected = (first_question(b"13500.5") + CRLF
                    + refusal_row(b" 13500.5 ") + b" N ? 20000" + CRLF
                    + refusal_row(b" 20000 ") + b" N ? 7" + CRLF
                    + small_road_tail(b" 5040 "))
        self.assertEqual(masked(output), expected)
        self.assertEqual(status, 0)

    def test_a_long_number_item_pushes_the_last_item_to_the_next_row(self):
        output, _, _ = run(b"123456789012345678\r\n1\r\n\r\n")
        expected = (first_question(b"123456789012345678") + CRLF
                    + b"il valore di 1.234567890123457D+17 \x8a troppo grande:" + CRLF
                    + b"introdurre un numero N < 13500  " + CRLF + b" N ? 1" + CRLF
                    + small_road_tail(b" 1 "))
        self.assertEqual(masked(output), expected)

    def test_a_bad_answer_to_the_refusal_question_asks_it_again(self):
        output, _, _ = run(b"99999\r\n1,5\r\n2\r\n\r\n")
        expected = (first_question(b"99999") + CRLF + refusal_row(b" 99999 ")
                    + b" N ? 1,5" + CRLF + REDO + b" N ? 2" + CRLF + small_road_tail(b" 2 "))
        self.assertEqual(masked(output), expected)


class Repeat(unittest.TestCase):
    def test_si_and_SI_start_again_other_answers_end(self):
        cases = [
            ("si", b"si", True), ("SI with blanks", b" SI ", True), ("Si", b"Si", False),
            ("empty", b"", False), ("sI", b"sI", False), ("quoted si", b'"si"', True),
        ]
        for name, answer, again in cases:
            with self.subTest(name):
                typed = b"2\r\n" + answer + b"\r\n" + (b"3\r\n\r\n" if again else b"")
                output, status, _ = run(typed)
                expected = first_question(b"2") + CRLF + small_road_tail(b" 2 ", answer)
                if again:
                    expected += first_question(b"3") + CRLF + small_road_tail(b" 6 ")
                self.assertEqual(masked(output), expected)
                self.assertEqual(status, 0)

    def test_repeat_answer_with_a_comma_is_asked_again(self):
        output, _, _ = run(b"1\r\nsi,no\r\n\r\n")
        expected = (first_question(b"1") + CRLF + small_road_tail(b" 1 ", b"si,no") + CRLF
                    + b"Redo from start" + CRLF + b" ? " + CRLF)
        self.assertEqual(masked(output), expected)


class Elapsed(unittest.TestCase):
    def test_the_elapsed_time_is_a_number_item_between_label_and_unit(self):
        output, _, _ = run(b"5\r\n\r\n")
        self.assertRegex(output, rb"\r\n     tempo impiegato: (0|\.\d+|\d+(\.\d+)?) secondi\r\n")


if __name__ == "__main__":
    unittest.main()
