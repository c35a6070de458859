"""The cursor comes back as it was: the program asks the terminal for its
cursor style at start (DECRQSS, then DA1, which every terminal answers) and
hands that style back at the end; with no answer it sends the plain reset.
tmux 3.3a answers only DA1. A pseudo-terminal driven from here answers as
xterm does, or wrongly, or not at all. The answers are never typed."""

import os
import select
import time
import unittest

import tmux_harness as h
import pseudo_terminal  # noqa: E402 (tests/, on the path through the harness)

QUERY = b"\x1bP$q q\x1b\\"
ATTRIBUTES_QUERY = b"\x1b[c"
ATTRIBUTES = b"\x1b[?64;1;2;6;9;15;18;21;22c"  # as xterm answers DA1


class InTmux(h.ScreenTest):
    def test_asks_types_nothing_and_resets(self):
        t = self.t
        t.record()
        self.start_program()
        t.wait_for_recorded(QUERY + ATTRIBUTES_QUERY)
        h.type_answer(t, "5")
        h.finish_small_road(t, "N! = 120", question_row=9)
        written = t.recorded()
        self.assertEqual(written.count(QUERY), 1)
        end = written.rfind(b"[exit 0]")
        self.assertIn(b"\x1b[0 q", written[:end])
        self.assertNotIn(b"$r", written)  # no answer echoed by the shell either


class Pty:
    """The program on a pseudo-terminal of 80x25 whose other end is here."""

    def __init__(self):
        self.master, slave = pseudo_terminal.open_pair()
        self.process = pseudo_terminal.start(h.PROGRAM, slave,
                                             {"TERM": "xterm-256color", "LC_ALL": "C.UTF-8"})
        os.close(slave)
        self.output = b""

    def read_until(self, data, timeout=15):
        deadline = time.monotonic() + timeout
        while data not in self.output:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("waited for %r; got %r" % (data, self.output[-300:]))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.master, 4096)
                except OSError:  # the program has closed its end
                    chunk = b""
                if not chunk:
                    raise AssertionError("no %r before the end: %r" % (data, self.output[-300:]))
                self.output += chunk
        return self.output

    def send(self, data):
        os.write(self.master, data)

    def finish(self, timeout=15):
        status = self.process.wait(timeout=timeout)
        while True:
            ready, _, _ = select.select([self.master], [], [], 0.2)
            if not ready:
                break
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk
        os.close(self.master)
        return status


class AnsweringTerminal(unittest.TestCase):
    def run_with(self, answers):
        """Answers the queries with `answers` (a list of byte strings written
        one after another), runs 5! and returns the exit status and the
        bytes that came after the answers."""
        pty = Pty()
        self.addCleanup(lambda: pty.process.poll() is None and pty.process.kill())
        pty.read_until(QUERY + ATTRIBUTES_QUERY)
        for answer in answers:
            pty.send(answer)
        seen = len(pty.output)
        pty.read_until(b"Invio:")
        pty.send(b"5\r")
        pty.read_until(b"uscire devi premere solo il tasto Invio")
        pty.send(b"\r")
        status = pty.finish()
        after = pty.output[seen:]
        self.assertIn(b"N! = 120", after)  # the answer was 5, nothing else
        self.assertNotIn(b"Redo from start", after)
        return status, after

    def test_a_steady_block_comes_back(self):
        status, after = self.run_with([b"\x1bP1$r2 q\x1b\\" + ATTRIBUTES])
        self.assertEqual(status, 0)
        # The style, the cursor shown, the keypad and cursor keys back as
        # xterm-256color's entry has it (rmkx), the shell's row.
        self.assertTrue(after.rstrip(b"\r\n").endswith(b"\x1b[2 q\x1b[?25h\x1b[?1l\x1b>\x1b[10H"),
                        after[-60:])
        self.assertNotIn(b"\x1b[0 q", after)

    def test_an_answer_in_pieces(self):
        status, after = self.run_with([b"\x1bP1$", b"r6 q\x1b", b"\\", ATTRIBUTES])
        self.assertEqual(status, 0)
        self.assertIn(b"\x1b[6 q\x1b[?25h", after)

    def test_an_invalid_query_answer_or_none_keeps_the_reset(self):
        for answers in ([b"\x1bP0$r\x1b\\" + ATTRIBUTES], [ATTRIBUTES], []):
            with self.subTest(answers=answers):
                status, after = self.run_with(answers)
                self.assertEqual(status, 0)
                self.assertIn(b"\x1b[0 q\x1b[?25h", after)


if __name__ == "__main__":
    h.main()
