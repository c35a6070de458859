"""The program with N on its command line: each N! as plain digits on a line
of its own, against Python's integers; arguments that are no N refused before
anything is written; outputs that go away or fill up; the option forms; every
message outside the dialogue in both languages, in the locale's set and
within 80 columns."""

import errno
import fcntl
import math
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import unicodedata
import unittest

from transcript import (END_OF_INPUT, PROGRAM, TIME_SCALE, first_question, lost_output, masked,
                        report, small_road_tail)
import pseudo_terminal  # noqa: E402 (tests/, on the path through transcript)

LOST_OUTPUT_STATUS = 74
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIMITS = "N: da 0 a 13500, di sole cifre / from 0 to 13500, digits only"
HELP_POINTER = "Per saperne di pi\u00f9 / for more information: fattoriale --help"
PAST_END = b"Input past end of file"


def environment():
    """Error texts in the C locale, so that they can be compared; the
    arguments and the program's texts in UTF-8, whatever the caller's locale."""
    env = dict(os.environ)
    env.pop("LC_ALL", None)
    env["LC_MESSAGES"] = "C"
    env["LC_CTYPE"] = "C.UTF-8"
    return env


def program(*arguments, stdout=subprocess.PIPE, stdin=subprocess.DEVNULL, env=None):
    """Returns (exit status, standard output, standard error); env adds to
    the environment."""
    done = subprocess.run([PROGRAM, *arguments], stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env={**environment(), **(env or {})},
                          timeout=60)
    return done.returncode, done.stdout, done.stderr


def in_shell(script, stdout=subprocess.PIPE, stdin=b"", env=None):
    """Runs `sh -c script`, where "$0" is the program; env adds to the
    environment."""
    done = subprocess.run(["sh", "-c", script, PROGRAM], input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env={**environment(), **(env or {})},
                          timeout=60)
    return done.returncode, done.stdout, done.stderr


def factorials(*numbers):
    return b"".join(b"%d\n" % math.factorial(n) for n in numbers)


def refused_numbers(*arguments):
    """The lines of arguments that are no N: one naming each, then the limits."""
    return "".join("fattoriale: numero non valido / invalid number '%s'\n" % a
                   for a in arguments) + LIMITS + "\n"


def invalid_option(option):
    return "fattoriale: opzione non valida / invalid option '%s'\n%s\n" % (option, HELP_POINTER)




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
                self.assertEqual(stderr.decode(), refused_numbers(*refused))
                self.assertEqual(status, 2)

    def test_control_characters_stay_out_of_the_message(self):
        status, output, stderr = program("1\x1b[2J\n2")
        self.assertEqual((status, output), (2, b""))
        self.assertEqual(stderr.decode(), refused_numbers("1?[2J?2"))

    def test_format_controls_stay_out_of_the_message(self):
        # Every one of Python's Unicode database, the bidirectional overrides
        # among them, and the two separators: each of their bytes is a '?'.
        hidden = [chr(c) for c in range(0x110000)
                  if unicodedata.category(chr(c)) in ("Cf", "Zl", "Zp")]
        self.assertIn("\u202e", hidden)
        arguments = ["a%sb" % c for c in hidden]
        status, output, stderr = program(*arguments)
        self.assertEqual((status, output), (2, b""))
        self.assertEqual(stderr.decode(), refused_numbers(
            *("a%sb" % ("?" * len(c.encode())) for c in hidden)))

    def test_a_bad_argument_comes_before_a_full_output(self):
        status, _, stderr = in_shell('exec "$0" 5 x >/dev/full')
        self.assertEqual((status, stderr.decode()), (2, refused_numbers("x")))


class Outputs(unittest.TestCase):
    def assert_lost(self, result, error):
        status, _, stderr = result
        self.assertEqual(stderr.decode(), lost_output(error))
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
                self.assertEqual(stderr.decode(), invalid_option(named))

    def test_the_help_and_the_manual_page_give_one_usage(self):
        _, help_text, _ = program("--help")
        lines = help_text.decode().splitlines()
        usage = [lines[0].removeprefix("Uso: "), lines[1].strip()]
        self.assertEqual(usage, ["fattoriale [N ...]", "fattoriale -h | --help | -V | --version"])
        english = lines.index("Usage: " + usage[0])
        self.assertEqual(lines[english + 1], "       " + usage[1])
        page = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou",
                               os.path.join(SOURCE, "docs", "fattoriale.1")],
                              capture_output=True, text=True, check=True).stdout.splitlines()
        synopsis = page[page.index("SYNOPSIS") + 1:]
        self.assertEqual([line.strip() for line in synopsis[:3]], usage + [""])

    def test_a_lone_double_dash_is_the_dialogue(self):
        for arguments in ([], ["--"]):
            with self.subTest(arguments=arguments):
                done = subprocess.run([PROGRAM, *arguments], input=b"5\r\n\r\n",
                                      capture_output=True, timeout=60)
                self.assertEqual(masked(done.stdout),
                                 first_question(b"5") + b"\r\n" + small_road_tail(b" 120 "))
                self.assertEqual(done.returncode, 0)


class CharacterSet:
    """A locale's set as a user of it meets the program: the bytes of the
    program's own texts, the bytes typed for an argument, and the argument
    as a message shows it."""

    # Where the set lacks a letter of the texts, its ASCII look-alike.
    LOOKALIKES = str.maketrans("\u00e0\u00e8\u00e9\u00ec\u00f2\u00f9", "aeeiou")

    def __init__(self, name, locale, encoding):
        self.name, self.locale, self.encoding = name, locale, encoding

    def text(self, text):
        if self.encoding == "ascii":
            text = text.translate(self.LOOKALIKES)
        return text.encode(self.encoding)

    def argument(self, text):
        # Under the C locale a user still types UTF-8, which that set lacks.
        return text.encode("utf-8" if self.encoding == "ascii" else self.encoding)

    def shown(self, text):
        if self.encoding != "ascii":
            return text
        return "".join(c if c.isascii() else "?" * len(c.encode()) for c in text)


LATIN1_LOCALE = "it_IT.ISO-8859-1"
LONGEST_OPTION = "--this-option-has-thirty-chars"
assert len(LONGEST_OPTION) == 30


def help_lines(_):
    # Lines of the help with a letter that not every set has, and the usage,
    # in both languages.
    return ["Uso: fattoriale [N ...]",
            "     fattoriale -h | --help | -V | --version",
            "a 13500 e ne mostra le cifre su uno schermo di testo di 80x25. Con uno o pi\u00f9",
            "  --             chiude le opzioni: ci\u00f2 che segue \u00e8 N",
            "Usage: fattoriale [N ...]",
            "       fattoriale -h | --help | -V | --version",
            "  --             end the options: what follows is N",
            "Manuale / manual: man fattoriale"]


class Case:
    """One message: how the program is run, which stream holds it, the
    status, and its lines as the set shows them (all of them, or only
    these among others when `whole` is false)."""

    def __init__(self, name, arguments=(), script=None, stdin=b"", output="pipe", stream="err",
                 status=2, lines=None, whole=True):
        self.name, self.arguments, self.script, self.stdin = name, arguments, script, stdin
        self.output, self.stream, self.status = output, stream, status
        self.lines, self.whole = lines, whole


MESSAGE_CASES = [
    Case("the help", ["--help"], stream="out", status=0, lines=help_lines, whole=False),
    Case("an invalid option of 30 characters", [LONGEST_OPTION],
         lines=lambda s: invalid_option(LONGEST_OPTION).splitlines()),
    Case("an invalid short option", ["-x", "5"], lines=lambda s: invalid_option("-x").splitlines()),
    Case("arguments that are no N", ["5", "pi\u00f9", "-7", "9" * 30],
         lines=lambda s: refused_numbers(s.shown("pi\u00f9"), "-7", "9" * 30).splitlines()),
    Case("the digits on a full device", script='exec "$0" 5 >/dev/full', status=74,
         lines=lambda s: lost_output(errno.ENOSPC).splitlines()),
    Case("the help on a closed output", script='exec "$0" --help >&-', status=1,
         lines=lambda s: lost_output(errno.EBADF).splitlines()),
    Case("the dialogue on a full device", script='exec "$0" >/dev/full', stdin=b"5\r\n\r\n",
         status=74, lines=lambda s: lost_output(errno.ENOSPC).splitlines()),
    Case("the end of input, the output in a file", output="file", status=62,
         lines=lambda s: END_OF_INPUT.splitlines()),
    Case("the end of input, the output on a terminal", output="terminal", status=62,
         lines=lambda s: []),
]


class Messages(unittest.TestCase):
    """Every message outside the dialogue, in each set: the bytes as that
    set has them, both languages, every line within 80 columns."""

    @classmethod
    def setUpClass(cls):
        # The test makes its own Latin-1 locale; nothing is installed.
        cls.locales = tempfile.mkdtemp(prefix="fattoriale-locale-")
        made = subprocess.run(["localedef", "-i", "it_IT", "-f", "ISO-8859-1",
                               os.path.join(cls.locales, LATIN1_LOCALE)],
                              capture_output=True, text=True)
        if not os.path.exists(os.path.join(cls.locales, LATIN1_LOCALE, "LC_CTYPE")):
            raise AssertionError("localedef could not make %s: %s" % (LATIN1_LOCALE, made.stderr))
        cls.sets = [CharacterSet("UTF-8", "C.UTF-8", "utf-8"),
                    CharacterSet("ISO-8859-1", LATIN1_LOCALE, "latin-1"),
                    CharacterSet("C", "C", "ascii")]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales, ignore_errors=True)

    def environment(self, charset):
        return {**environment(), "LOCPATH": self.locales, "LC_ALL": charset.locale}

    def run_case(self, case, charset):
        """Returns (status, standard output, standard error)."""
        env = self.environment(charset)
        if case.output == "terminal":
            return self.on_terminal(env)
        if case.output == "file":
            with tempfile.TemporaryFile() as file:
                done = subprocess.run([PROGRAM], input=case.stdin, stdout=file,
                                      stderr=subprocess.PIPE, env=env, timeout=60)
                file.seek(0)
                return done.returncode, file.read(), done.stderr
        command = (["sh", "-c", case.script, PROGRAM] if case.script
                   else [PROGRAM, *(charset.argument(a) for a in case.arguments)])
        done = subprocess.run(command, input=case.stdin, capture_output=True, env=env,
                              timeout=60)
        return done.returncode, done.stdout, done.stderr

    def on_terminal(self, env):
        """No answers, the output on a terminal of the test's own (dumb: no
        query to wait for), the standard error a pipe."""
        master, slave = pseudo_terminal.open_pair()
        process = subprocess.Popen(
            [PROGRAM], stdin=subprocess.DEVNULL, stdout=slave, stderr=subprocess.PIPE,
            env={**env, "TERM": "dumb"}, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(slave, termios.TIOCSCTTY, 0))
        os.close(slave)
        shown = b""
        deadline = time.monotonic() + 30 * TIME_SCALE
        try:
            while time.monotonic() < deadline:
                if select.select([master], [], [], 0.1)[0]:
                    try:
                        shown += os.read(master, 4096)
                    except OSError:  # the program has gone: the slave is closed
                        break
                elif process.poll() is not None:
                    break
            status = process.wait(timeout=10)
            stderr = process.stderr.read()
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
            process.stderr.close()
            os.close(master)
        self.assertIn(PAST_END, shown)  # the report is on the terminal
        return status, shown, stderr

    def test_each_message_in_each_set(self):
        for case in MESSAGE_CASES:
            for charset in self.sets:
                with self.subTest(case.name, set=charset.name):
                    status, output, stderr = self.run_case(case, charset)
                    self.assertEqual(status, case.status, stderr)
                    written = output if case.stream == "out" else stderr
                    expected = [charset.text(line) for line in case.lines(charset)]
                    lines = written.split(b"\n")
                    self.assertEqual(lines.pop(), b"")  # every line ends
                    if case.whole:
                        self.assertEqual(lines, expected)
                    else:
                        for line in expected:
                            self.assertIn(line, lines)
                    for line in lines:
                        self.assertLessEqual(len(line.decode(charset.encoding)), 80, line)
                    if case.stream == "out":
                        self.assertEqual(stderr, b"")
                    if case.output == "file":
                        # The dialogue's own bytes are the same as ever.
                        self.assertEqual(masked(output),
                                         first_question(b"")[:-2] + report(PAST_END, b""))


if __name__ == "__main__":
    unittest.main()
