"""A result that fails its check, as the user meets it: the test program built
beside the program with faulty sweeps linked in place of its own, the same
program in all else (fattoriale_faulty_sweeps, never installed). Its first
sweep leaves one cell one too large in the pass with the factor 1000, so N!
comes out wrong from N = 1000 on; its second sweep is the portable one, or
with FATTORIALE_TEST_SECOND_SWEEP=faulty the faulty one again."""

import math
import os
import subprocess
import unittest

from transcript import (CRLF, PROGRAM, first_question, large_road, masked, paging_offer, report,
                        small_road_tail)

FAULTY = os.path.join(os.path.dirname(os.path.abspath(PROGRAM)), "fattoriale_faulty_sweeps")
CHECK_FAILED = 70
UNPRINTABLE = b"Unprintable error"
WAIT = b"attendere, prego" + CRLF


def faulty(arguments, stdin=b"", second="portable"):
    """Returns (exit status, standard output, standard error)."""
    env = dict(os.environ, FATTORIALE_TEST_SECOND_SWEEP=second, LC_MESSAGES="C")
    done = subprocess.run([FAULTY, *arguments], input=stdin, capture_output=True, env=env,
                          timeout=120)
    return done.returncode, done.stdout, done.stderr


def computed_again(n):
    return ("fattoriale: %d! (faulty) non supera la verifica: ricalcolato (portable)\n"
            "fattoriale: %d! (faulty) failed its check: computed again (portable)\n"
            % (n, n)).encode()


def failed_check(n):
    return ("fattoriale: %d! non verificato neanche ricalcolato (faulty): non scritto\n"
            "fattoriale: %d! failed its check, also computed again (faulty): not written\n"
            % (n, n)).encode()


class Dialogue(unittest.TestCase):
    def test_a_result_that_fails_on_both_sweeps_is_reported_and_never_listed(self):
        cases = [
            # (N, what stands between the answer's line and the report)
            (1000, CRLF + CRLF),
            (2500, CRLF + paging_offer(2500, b"") + CRLF + WAIT),
            (13500, CRLF + paging_offer(13500, b"") + CRLF + WAIT),
        ]
        for n, between in cases:
            with self.subTest(n=n):
                typed = b"%d" % n
                status, output, stderr = faulty([], typed + b"\r\n\r\n\r\n", second="faulty")
                self.assertEqual(masked(output),
                                 first_question(typed) + between + report(UNPRINTABLE, b"333"))
                self.assertEqual(status, CHECK_FAILED)
                self.assertEqual(stderr, b"")

    def test_a_result_that_holds_on_the_portable_sweep_is_listed_whole(self):
        status, output, stderr = faulty([], b"1500\r\n\r\n\r\n")
        self.assertEqual(masked(output), first_question(b"1500") + CRLF + paging_offer(1500, b"")
                         + CRLF + large_road(1500))
        self.assertEqual(status, 0)
        self.assertEqual(stderr, b"")

    def test_below_the_faulty_pass_nothing_is_amiss(self):
        status, output, _ = faulty([], b"5\r\n\r\n", second="faulty")
        self.assertEqual(masked(output), first_question(b"5") + CRLF + small_road_tail(b" 120 "))
        self.assertEqual(status, 0)
        status, output, _ = faulty([], b"999\r\n\r\n", second="faulty")
        self.assertEqual(masked(output), first_question(b"999") + CRLF + CRLF + large_road(999))
        self.assertEqual(status, 0)


class CommandLine(unittest.TestCase):
    def test_a_result_that_holds_on_the_portable_sweep_is_written_and_said(self):
        status, output, stderr = faulty(["5", "1500", "13500", "7"])
        self.assertEqual(output, b"".join(b"%d\n" % math.factorial(n) for n in (5, 1500, 13500, 7)))
        self.assertEqual(stderr, computed_again(1500) + computed_again(13500))
        self.assertEqual(status, 0)

    def test_a_result_that_fails_on_both_sweeps_ends_the_run_before_its_digits(self):
        status, output, stderr = faulty(["5", "999", "1000", "7"], second="faulty")
        self.assertEqual(output, b"%d\n%d\n" % (math.factorial(5), math.factorial(999)))
        self.assertEqual(stderr, failed_check(1000))
        self.assertEqual(status, CHECK_FAILED)


if __name__ == "__main__":
    unittest.main()
