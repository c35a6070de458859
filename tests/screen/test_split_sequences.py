"""Escape sequences whose bytes arrive apart, as over a slow network, and
strings that the terminal sends unasked (OSC, DCS, APC, PM, mouse reports)
never put text into an answer; a lone Esc still erases the line."""

import time
import unittest

import tmux_harness as h

ESC = b"\x1b"

# (name, pieces): the pieces are sent apart, with the gap between them.
SPLIT = [
    ("CSI Up after its introducer", [ESC + b"[", b"A"]),
    ("CSI with parameters", [ESC + b"[1;", b"5A"]),
    ("SS3 Up", [ESC + b"O", b"A"]),
    ("Up after a lone Esc", [ESC, b"[A"]),
    ("OSC title", [ESC + b"]", b"0;t\x07"]),
    ("DCS", [ESC + b"P", b"q" + ESC + b"\\"]),
    ("X10 mouse report", [ESC + b"[M", b" !!"]),
]
GAPS = [0.05, 0.1]
WHOLE = [
    ("OSC title", ESC + b"]0;t\x07"),
    ("OSC ended by ST", ESC + b"]2;titolo" + ESC + b"\\"),
    ("DCS", ESC + b"Pq" + ESC + b"\\"),
    ("APC", ESC + b"_ab" + ESC + b"\\"),
    ("PM", ESC + b"^ab" + ESC + b"\\"),
    ("X10 mouse report", ESC + b"[M !!"),
]


class SplitAndUnaskedSequences(unittest.TestCase):
    """One run of the program for every case: each leaves the answer empty."""

    @classmethod
    def setUpClass(cls):
        cls.t = h.Tmux()
        cls.addClassCleanup(cls.t.close)
        h.start(cls.t, h.PROGRAM)

    def typed_between(self, send):
        """Types 7, sends the bytes, types 8: what the answer then holds."""
        t = self.t
        h.type_answer(t, "7")
        send()
        t.type("8")
        rows = t.wait_for(lambda rows: rows[0].endswith("8"), "the 8 typed after the bytes")
        t.keys("C-u")  # erases the whole line for the next case
        t.wait_for_row(1, h.FIRST_PROMPT)
        return rows[0][len(h.FIRST_PROMPT):]

    def test_split_sequences_type_nothing(self):
        for gap in GAPS + [0.3]:
            for name, pieces in SPLIT:
                if name == "Up after a lone Esc" and gap > 0.1:
                    continue  # past the wait for a lone Esc: see the next test
                with self.subTest(name, gap=gap):
                    def send():
                        for i, piece in enumerate(pieces):
                            if i:
                                time.sleep(gap)  # the gap under test, not a wait
                            self.t.bytes(piece)
                    self.assertEqual(self.typed_between(send), "78")

    def test_the_tail_of_a_sequence_after_a_lone_esc(self):
        # The Esc has erased the line by the time the rest comes; the rest
        # is still not typed.
        def send():
            self.t.bytes(ESC)
            time.sleep(0.3)  # the gap under test, not a wait
            self.t.bytes(b"[A")
        self.assertEqual(self.typed_between(send), "8")

    def test_unasked_strings_type_nothing(self):
        for name, data in WHOLE:
            with self.subTest(name):
                self.assertEqual(self.typed_between(lambda: self.t.bytes(data)), "78")

    def test_a_lone_esc_erases_the_line(self):
        # The 8 only once the Esc has acted: typed within the wait for the
        # rest of a sequence, it would make Alt+8 with it.
        def send():
            self.t.keys("Escape")
            self.t.wait_for_row(1, h.FIRST_PROMPT)
        self.assertEqual(self.typed_between(send), "8")


if __name__ == "__main__":
    h.main()
