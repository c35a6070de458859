"""The terminal's answers to the start's query (the cursor style by DECRQSS,
then DA1) are never typed and never left for the shell, however and
whenever they come: whole or in pieces, late, with keys around them, with
8-bit controls, or once the run has already reached its end.

A pseudo-terminal played here answers the query as each case says, and the
user types 12 (two Enters end the run). Each case: the typed 12 gives 12!,
the status is 0, nothing is left in the terminal's input queue, the
terminal's settings are as found and its cursor style is the one the answer
gave (the reset, 0, when none gave one), the first prompt comes at once, and
the end waits for answers still outstanding until 2 s after the query at
most, and not at all once they are in."""

import os
import re
import shutil
import subprocess
import tempfile
import termios
import unittest

import terminal_play as t
from terminal_play import (FIRST_PROMPT_SHOWN, At, Pause, Send, line_erased, repeat_shown,
                           typed_shown)
from transcript import TIME_SCALE

ST = b"\x1b\\"


def style(n):
    """The answer to DECRQSS of the cursor style: style n is in force."""
    return b"\x1bP1$r%d q" % n + ST


INVALID = b"\x1bP0$r" + ST  # the query taken as invalid: no style known
OUT_OF_RANGE = b"\x1bP1$r9 q" + ST  # no style DECSCUSR knows
OVERSIZED = b"\x1bP1$r" + b"x" * 700 + b" q" + ST
DA1 = b"\x1b[?62;22c"
XTERM_DA1 = b"\x1b[?64;1;2;6;9;15;18;21;22c"
OVERSIZED_DA1 = b"\x1b[?" + b";".join(b"%d" % k for k in range(1, 200)) + b"c"
# The same answers and the Up key (CSI A, which types nothing) with 8-bit
# controls: DCS, ST and CSI as two bytes each in UTF-8, one in ISO-8859-1.
EIGHT_BIT_UTF8 = b"\xc2\x901$r3 q\xc2\x9c" + b"\xc2\x9b?62;22c"
UP_UTF8 = b"\xc2\x9bA"
EIGHT_BIT_LATIN1 = b"\x901$r2 q\x9c" + b"\x9b?62;22c"
UP_LATIN1 = b"\x9bA"

LATIN1 = "it_IT.ISO-8859-1"

# Limits of time, longer on the slower builds.
PROMPT_LIMIT = 1.0 * TIME_SCALE  # from the start to the first prompt
END_MARGIN = 0.5 * TIME_SCALE    # from the last thing the end waits for to the exit
SETTLE = 0.3 * TIME_SCALE        # for bytes still crossing the pty after the last write

LAST_ENTER = [repeat_shown(), Send(b"\r", last=True)]


def short_run():
    """12, Enter, and Enter at once at the repeat question: the run ends."""
    return [FIRST_PROMPT_SHOWN, Send(b"12\r")] + LAST_ENTER


def mid_run(answers):
    """1 typed, the answers come, then 2 and Enter: the answers come while
    the user types."""
    return [FIRST_PROMPT_SHOWN, Send(b"1")] + answers + [Pause(0.3), Send(b"2\r")] + LAST_ENTER


def early(answers):
    """The answers as a terminal near by sends them, at once."""
    return [At(0.05), Send(answers, answers=True)]


def pieces(gap, *parts):
    """The answers in pieces, `gap` seconds apart."""
    steps = [At(0.05)]
    for k, part in enumerate(parts):
        if k:
            steps.append(Pause(gap))
        steps.append(Send(part, answers=True))
    return steps


def byte_by_byte(answers, glued=()):
    """Every byte a piece, but the two-byte introducers in `glued`."""
    parts, i = [], 0
    while i < len(answers):
        size = 2 if answers[i:i + 2] in glued else 1
        parts.append(answers[i:i + size])
        i += size
    return parts


def after_short_run(seconds, answers):
    """The run over (12, Enter, Enter) and the program at its end when the
    answers come, `seconds` after the query (or right after the last Enter,
    if the run took longer than that)."""
    return short_run() + [At(seconds), Send(answers, answers=True)]


def after_a_nine(*steps):
    """9 typed and shown, then `steps`, which erase it with Esc."""
    return [FIRST_PROMPT_SHOWN, Send(b"9"), typed_shown("9"), *steps] + LAST_ENTER


class Case:
    def __init__(self, name, steps, style, answered=True, latin1=False):
        self.name = name
        self.steps = steps
        self.style = style        # the style the terminal is handed back with
        self.answered = answered  # the answers end with a DA1 the program reads
        self.latin1 = latin1      # ISO-8859-1 rather than UTF-8


def split_cases():
    answers = style(2) + DA1
    points = [("after ESC P", 2), ("inside the body", 4),
              ("between the two answers", len(style(2))),
              ("after the ESC [ of DA1", len(style(2)) + 2)]
    return [Case("split at %.1f s %s" % (gap, where),
                 mid_run(pieces(gap, answers[:at], answers[at:])), 2)
            for gap in (0.3, 0.7) for where, at in points]


CASES = [
    Case("no answer", short_run(), 0, answered=False),
    Case("DA1 only", early(XTERM_DA1) + short_run(), 0),
    Case("the style only", early(style(5)) + short_run(), 5, answered=False),
    Case("the query taken as invalid", early(INVALID + DA1) + short_run(), 0),
    Case("a style out of range", early(OUT_OF_RANGE + DA1) + short_run(), 0),
    Case("an oversized style answer", early(OVERSIZED + DA1) + short_run(), 0),
    # Whether a DA1 that long still counts as the answer is the program's
    # choice: either way nothing of it is typed and the end waits 2 s at most.
    Case("an oversized DA1", early(style(1) + OVERSIZED_DA1) + short_run(), 1, answered=False),
    Case("answered twice", mid_run([At(0.05), Send(style(6) + DA1, answers=True),
                                    At(0.3), Send(style(6) + DA1, answers=True)]), 6),
    Case("byte by byte at 10 ms", mid_run(pieces(0.01, *byte_by_byte(style(3) + DA1))), 3),
    # A lone ESC that waits 100 ms is what the Esc key looks like, a little
    # short of the time that tells them apart: the introducers come whole.
    Case("byte by byte at 100 ms",
         mid_run(pieces(0.1, *byte_by_byte(style(5) + DA1, glued=(b"\x1bP", b"\x1b[")))), 5),
    *split_cases(),
    Case("cut twice, 0.7 s apart",
         mid_run(pieces(0.7, style(3) + b"\x1b[", b"?62;22", b"c")), 3),
    Case("late by 0.3 s mid-run", mid_run([At(0.3), Send(style(1) + DA1, answers=True)]), 1),
    Case("late by 1.5 s mid-run", mid_run([At(1.5), Send(style(1) + DA1, answers=True)]), 1),
    Case("keys before the answers in the same read",
         [FIRST_PROMPT_SHOWN, Send(b"12" + style(5) + DA1, answers=True), typed_shown("12"),
          Send(b"\r")] + LAST_ENTER, 5),
    Case("keys around the answers in the same read",
         [FIRST_PROMPT_SHOWN, Send(b"1" + style(5) + DA1 + b"2\r", answers=True)] + LAST_ENTER, 5),
    Case("keys between the two answers in the same read",
         [FIRST_PROMPT_SHOWN, Send(b"1" + style(5) + b"2" + DA1 + b"\r", answers=True)]
         + LAST_ENTER, 5),
    Case("keys after the answers in the same read",
         [FIRST_PROMPT_SHOWN, Send(style(5) + DA1 + b"12\r", answers=True)] + LAST_ENTER, 5),
    Case("Esc right before the answers",
         after_a_nine(Send(b"\x1b" + style(6) + DA1 + b"12\r", answers=True)), 6),
    Case("Esc between the two answers",
         after_a_nine(Send(style(6) + b"\x1b" + DA1, answers=True), line_erased(),
                      Send(b"12\r")), 6),
    Case("Esc right after the answers",
         after_a_nine(Send(style(6) + DA1 + b"\x1b", answers=True), line_erased(),
                      Send(b"12\r")), 6),
    Case("8-bit controls in UTF-8",
         [FIRST_PROMPT_SHOWN, Send(b"1"), Send(EIGHT_BIT_UTF8, answers=True),
          Send(UP_UTF8 + b"2\r")] + LAST_ENTER, 3),
    Case("8-bit controls in ISO-8859-1",
         [FIRST_PROMPT_SHOWN, Send(b"1"), Send(EIGHT_BIT_LATIN1, answers=True),
          Send(UP_LATIN1 + b"2\r")] + LAST_ENTER, 2, latin1=True),
    Case("late by 0.2 s after a short run", after_short_run(0.2, style(1) + DA1), 1),
    Case("late by 0.45 s after a short run", after_short_run(0.45, style(3) + DA1), 3),
    Case("late by 0.7 s after a short run", after_short_run(0.7, style(2) + DA1), 2),
    Case("late by 1.5 s after a short run", after_short_run(1.5, style(2) + DA1), 2),
]


def seconds(moment, origin):
    return "never" if moment is None or origin is None else "%.2f s" % (moment - origin)


class TerminalReplies(unittest.TestCase):
    """One test per case (each its own run on its own pty), so that a runner
    may run them side by side: add_a_test_per_case below adds them."""

    locales = None

    @classmethod
    def latin1_locales(cls):
        """The test's own Latin-1 locale, made when a case first needs it;
        nothing is installed."""
        if cls.locales is None:
            locales = tempfile.mkdtemp(prefix="fattoriale-locale-")
            made = subprocess.run(["localedef", "-i", "it_IT", "-f", "ISO-8859-1",
                                   os.path.join(locales, LATIN1)], capture_output=True, text=True)
            if not os.path.exists(os.path.join(locales, LATIN1, "LC_CTYPE")):
                shutil.rmtree(locales, ignore_errors=True)
                raise AssertionError("localedef could not make %s (the locales package gives its "
                                     "sources): %s" % (LATIN1, made.stderr))
            cls.locales = locales
        return cls.locales

    @classmethod
    def tearDownClass(cls):
        if cls.locales is not None:
            shutil.rmtree(cls.locales, ignore_errors=True)
            cls.locales = None

    def play(self, case):
        """Runs the case; what went wrong, nothing when all went well."""
        if case.latin1:
            play = t.Play({"LOCPATH": self.latin1_locales(), "LC_ALL": LATIN1}, "latin-1")
        else:
            play = t.Play({"LC_ALL": "C.UTF-8"}, "utf-8")
        try:
            try:
                play.run(case.steps)
            except t.Failed as failure:
                return [str(failure)]
            return self.check(case, play)
        finally:
            play.close()

    def check(self, case, play):
        problems = []
        output = bytes(play.output)
        if play.process.returncode != 0:
            problems.append("exit status %s" % play.process.returncode)
        if b"N! = 479001600" not in output or not play.screen().has_row(t.PROMPT_ROW + " 12"):
            problems.append("the answer was not 12; screen:\n%s" % play.shown())
        if t.REFUSAL.encode() in output:
            problems.append("the answer was refused")

        if termios.tcgetattr(play.slave) != play.settings_before:
            problems.append("the terminal's settings differ from those found at start")
        count, left = play.left_in_input(SETTLE)
        if count:
            problems.append("%d bytes left for the shell: %r" % (count, left))

        # The hand-back's cursor style is the last one sent.
        handed_back = output[play.answers_offset:]
        styles = t.CURSOR_STYLE.findall(handed_back)
        if t.WRAP_ON not in handed_back or not styles:
            problems.append("the terminal was handed back before the answers came"
                            if t.WRAP_ON in output else "the terminal was never handed back")
        elif styles[-1] != b"%d" % case.style:
            problems.append("cursor style %s handed back, not %d"
                            % (styles[-1].decode(), case.style))

        if play.prompt_at is None or play.prompt_at - play.started_at > PROMPT_LIMIT:
            problems.append("the first prompt came %s after the start"
                            % seconds(play.prompt_at, play.started_at))
        # The end waits for the last Enter and for the answers, those still
        # outstanding until 2 s after the query at most.
        query = play.query_at
        waited_for = play.last_enter_at
        if not case.answered:
            waited_for = max(waited_for, query + t.REPLY_LIMIT)
        elif play.answers_at is not None:
            waited_for = max(waited_for, play.answers_at)
        if play.exited_at > waited_for + END_MARGIN:
            problems.append("the end came %s after the query (the last Enter %s, the answers %s); "
                            "at most %s" % (seconds(play.exited_at, query),
                                            seconds(play.last_enter_at, query),
                                            seconds(play.answers_at, query),
                                            seconds(waited_for + END_MARGIN, query)))
        return problems

    def check_case(self, case):
        problems = self.play(case)
        if problems:
            self.fail("%s:\n  %s" % (case.name, "\n  ".join(problems)))

    def test_the_query_comes_before_the_screen(self):
        # So that the answers are on their way while the first prompt is drawn.
        play = t.Play({"LC_ALL": "C.UTF-8"}, "utf-8")
        try:
            play.run(early(style(2) + DA1) + short_run())
            output = bytes(play.output)
        finally:
            play.close()
        self.assertTrue(output.startswith(t.QUERY), output[:40])
        self.assertEqual(output.count(t.CURSOR_STYLE_QUERY), 1)
        self.assertGreaterEqual(output.find(t.CLEAR), len(t.QUERY), output[:40])


def add_a_test_per_case():
    """A test method per case, named after it: test_07_answered_twice."""
    for number, case in enumerate(CASES):
        name = "test_%02d_%s" % (number, re.sub(r"[^a-z0-9]+", "_", case.name.lower()).strip("_"))
        setattr(TerminalReplies, name, lambda self, case=case: self.check_case(case))


add_a_test_per_case()

if __name__ == "__main__":
    unittest.main()
