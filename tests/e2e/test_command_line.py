"""The program with N on its command line: each N! as plain digits on a line
of its own, against Python's integers; arguments that are no N refused before
anything is written; outputs that go away or fill up; the option forms."""

import errno
import math
import os
import re
import signal
import subprocess
import unittest

from transcript import PROGRAM, first_question, masked, small_road_tail

LOST_OUTPUT_STATUS = 74
BAD_NUMBER = " non \u00e8 un intero da 0 a 13500 / not a whole number from 0 to 13500\n"


def environment():
    """Error texts in the C locale, so that they can be compared."""
    env = dict(os.environ)
    env.pop("LC_ALL", None)
    env["LC_MESSAGES"] = "C"
    return env


def program(*arguments, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL):
    """Returns (exit status, standard output, standard error)."""
    done = subprocess.run([PROGRAM, *arguments], stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=environment(), timeout=60)
    return done.returncode, done.stdout, done.stderr


def in_shell(script, stdout=subprocess.PIPE):
    """Runs `sh -c script`, where "$0" is the program."""
    done = subprocess.run(["sh", "-c", script, PROGRAM], stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=subprocess.PIPE, env=environment(), timeout=60)
    return done.returncode, done.stdout, done.stderr


def factorials(*numbers):
    return b"".join(b"%d\n" % math.factorial(n) for n in numbers)


def bad_number(argument):
    return ("fattoriale: '%s'" % argument + BAD_NUMBER).encode()


class Results(unittest.TestCase):
    CASES = [
        # (arguments, the N they stand for)
        (["0"], [0]),
        (["1"], [1]),
        (["18"], [18]),
        (["19"], [19]),
        (["100"], [100]),
        (["1140"], [1140]),
        (["13500"], [13500]),
        (["5", "0", "19", "13500", "13500", "7"], [5, 0, 19, 13500, 13500, 7]),
        (["0007", "013500"], [7, 13500]),
        (["--", "7"], [7]),
        (["7", "--", "8"], [7, 8]),
    ]

    def test_each_n_gives_its_factorial_in_digits_and_nothing_else(self):
        for arguments, numbers in self.CASES:
            with self.subTest(arguments=arguments):
                status, output, stderr = program(*arguments)
                self.assertEqual(output, factorials(*numbers))
                self.assertEqual((status, stderr), (0, b""))

    def test_the_file_a_script_saves(self):
        # Many results at once: more than one buffer of them.
        numbers = [13500] * 3 + list(range(0, 300, 7))
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "fattoriale-e2e-%d" % os.getpid())
        self.addCleanup(lambda: os.path.exists(path) and os.remove(path))
        with open(path, "wb") as file:
            status, _, stderr = program(*map(str, numbers), stdout=file)
        with open(path, "rb") as file:
            self.assertEqual(file.read(), factorials(*numbers))
        self.assertEqual((status, stderr), (0, b""))


class BadArguments(unittest.TestCase):
    CASES = [
        # (arguments, the ones refused, in order)
        (["13501"], ["13501"]),
        (["20000"], ["20000"]),
        (["99999999999999999999999"], ["99999999999999999999999"]),
        (["-5"], ["-5"]),
        (["-0"], ["-0"]),
        (["--", "-5"], ["-5"]),
        (["3.5"], ["3.5"]),
        (["7.0"], ["7.0"]),
        (["+7"], ["+7"]),
        ([" 7"], [" 7"]),
        (["1e3"], ["1e3"]),
        (["abc"], ["abc"]),
        ([""], [""]),
        (["\u0663"], ["\u0663"]),  # ARABIC-INDIC DIGIT THREE: a digit, but not 0 to 9
        # A good one before a bad one writes nothing either.
        (["5", "13500", "x", "6", "-1"], ["x", "-1"]),
    ]

    def test_nothing_is_written_and_each_bad_one_is_named(self):
        for arguments, refused in self.CASES:
            with self.subTest(arguments=arguments):
                status, output, stderr = program(*arguments)
                self.assertEqual(output, b"")
                self.assertEqual(stderr, b"".join(bad_number(a) for a in refused))
                self.assertEqual(status, 2)

    def test_control_characters_stay_out_of_the_message(self):
        status, output, stderr = program("1\x1b[2J\n2")
        self.assertEqual((status, output), (2, b""))
        self.assertEqual(stderr, bad_number("1?[2J?2"))

    def test_a_bad_argument_comes_before_a_full_output(self):
        status, _, stderr = in_shell('exec "$0" 5 x >/dev/full')
        self.assertEqual((status, stderr), (2, bad_number("x")))


class Outputs(unittest.TestCase):
    def assert_lost(self, result, error):
        status, _, stderr = result
        self.assertEqual(stderr, b"fattoriale: errore di scrittura sull'uscita standard: "
                         + os.strerror(error).encode() + b"\n")
        self.assertEqual(status, LOST_OUTPUT_STATUS)

    def test_a_full_device(self):
        for arguments in ("5", "13500", "13500 13500 7"):
            with self.subTest(arguments=arguments):
                self.assert_lost(in_shell('exec "$0" %s >/dev/full' % arguments), errno.ENOSPC)

    def test_a_closed_standard_output(self):
        self.assert_lost(in_shell('exec "$0" 5 >&-'), errno.EBADF)

    def closed_pipe(self, script):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            return in_shell(script, stdout=write_end)
        finally:
            os.close(write_end)

    def test_a_closed_pipe_ends_quietly(self):
        # By the signal, as any filter; with the signal ignored, with the
        # status the signal gives.
        for script, status in (('exec "$0" 13500', -signal.SIGPIPE),
                               ("trap '' PIPE; exec \"$0\" 13500", 128 + signal.SIGPIPE)):
            with self.subTest(script=script):
                self.assertEqual(self.closed_pipe(script), (status, None, b""))

    def test_a_reader_that_takes_the_first_digits_only(self):
        status, output, stderr = in_shell('"$0" 13500 13500 13500 | head -c 10; echo " $?"')
        self.assertEqual(output, str(math.factorial(13500))[:10].encode() + b" 0\n")
        self.assertEqual(stderr, b"")


class OptionForms(unittest.TestCase):
    HELP = re.compile(rb"Uso: fattoriale \[N \.\.\.\]\n.*\nManuale / manual: man fattoriale\n",
                      re.DOTALL)
    VERSION = re.compile(rb"fattoriale \d+\.\d+\.\d+\n")

    def test_getopt_long_forms(self):
        cases = [
            # (arguments, what standard output holds)
            (["--vers"], self.VERSION),
            (["--h"], self.HELP),
            (["-hV"], self.HELP),
            (["-Vh"], self.VERSION),
            (["-hx"], self.HELP),
            (["7", "--version"], self.VERSION),
            (["20000", "-h"], self.HELP),
        ]
        for arguments, expected in cases:
            with self.subTest(arguments=arguments):
                status, output, stderr = program(*arguments)
                self.assertIsNotNone(expected.fullmatch(output), output[:80])
                self.assertEqual((status, stderr), (0, b""))

    def test_options_it_does_not_take(self):
        for arguments, named in ((["--verbose"], "--verbose"), (["-x", "5"], "-x"),
                                 (["--help=yes"], "--help=yes")):
            with self.subTest(arguments=arguments):
                status, output, stderr = program(*arguments)
                self.assertEqual((status, output), (2, b""))
                self.assertEqual(stderr.decode().splitlines(), [
                    "fattoriale: opzione non valida '%s'; uso: fattoriale [-h | -V | N ...]" % named,
                    "fattoriale: invalid option '%s'; usage: fattoriale [-h | -V | N ...]" % named,
                ])

    def test_a_lone_double_dash_is_the_dialogue(self):
        for arguments in ([], ["--"]):
            with self.subTest(arguments=arguments):
                done = subprocess.run([PROGRAM, *arguments], input=b"5\r\n\r\n",
                                      capture_output=True, timeout=60)
                self.assertEqual(masked(done.stdout),
                                 first_question(b"5") + b"\r\n" + small_road_tail(b" 120 "))
                self.assertEqual(done.returncode, 0)


if __name__ == "__main__":
    unittest.main()
