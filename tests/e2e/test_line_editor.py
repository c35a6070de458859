"""The line editor fed by a redirected input: the bytes that edit a line,
every line length from 1 to 255, against a model of the editor written here.
The typed line is echoed after its prompt, so the transcript shows what the
editor holds when Enter comes."""

import random
import unittest

from transcript import CRLF, first_question, masked, run, small_road_tail

MAX = 255
BACKSPACE, TAB, CTRL_E, CTRL_K, CTRL_N, CTRL_R, ESC, CTRL_BACKSLASH, CTRL_RBRACKET = (
    8, 9, 5, 11, 14, 18, 27, 28, 29)


class EditorModel:
    """What the editor does with each byte: overwrite or insert, the 255
    limit (a key that would pass it is refused whole), Tab to the next
    multiple of 8."""

    def __init__(self):
        self.line = []
        self.cursor = 0
        self.insert = False

    def store(self, chars):
        grows = len(chars) if self.insert else max(0, self.cursor + len(chars) - len(self.line))
        if len(self.line) + grows > MAX:
            return
        for c in chars:
            if self.insert or self.cursor == len(self.line):
                self.line.insert(self.cursor, c)
            else:
                self.line[self.cursor] = c
            self.cursor += 1

    def key(self, byte):
        if byte == BACKSPACE:
            if self.cursor > 0:
                self.cursor -= 1
                del self.line[self.cursor]
            elif self.line:
                del self.line[0]
        elif byte == ESC:
            self.line, self.cursor = [], 0
        elif byte == CTRL_E:
            del self.line[self.cursor:]
        elif byte == CTRL_K:
            self.cursor = 0
        elif byte == CTRL_N:
            self.cursor = len(self.line)
        elif byte == CTRL_RBRACKET:
            self.cursor = max(0, self.cursor - 1)
        elif byte == CTRL_BACKSLASH:
            if self.cursor < len(self.line):
                self.cursor += 1
            else:
                self.store(" ")
        elif byte == TAB:
            self.store(" " * (8 - self.cursor % 8))
        elif byte == CTRL_R:
            self.insert = not self.insert
        else:
            self.store(chr(byte))

    def text(self):
        return "".join(self.line).encode()


EDIT_KEYS = [BACKSPACE, ESC, CTRL_E, CTRL_K, CTRL_N, CTRL_RBRACKET, CTRL_BACKSLASH, TAB, CTRL_R]
# What ends each sequence, in turn: the edits that shorten a line at its end
# or empty it, where a line that ended at the start of a row loses that cell.
LAST_EDITS = [[BACKSPACE], [ESC], [CTRL_K, CTRL_E], [CTRL_RBRACKET, BACKSPACE], [CTRL_N]]


def edit_sequence(rng, length):
    """Digits and blanks up to `length`, then random edits, then one of the
    last edits."""
    keys = [ord(rng.choice("0123456789 ")) for _ in range(length)]
    for _ in range(rng.randrange(12)):
        keys.append(rng.choice(EDIT_KEYS) if rng.random() < 0.6 else ord(rng.choice("0123456789")))
    keys += LAST_EDITS[length % len(LAST_EDITS)]
    return bytes(keys)


class RedirectedEdits(unittest.TestCase):
    def test_every_length_with_random_edits(self):
        rng = random.Random(20261222)
        for length in range(1, MAX + 1):
            keys = edit_sequence(rng, length)
            model = EditorModel()
            for byte in keys:
                model.key(byte)
            # The repeat question takes any text of digits and blanks and ends the run.
            output, status, stderr = run(b"1\r\n" + keys + b"\r\n")
            with self.subTest(length=length, keys=keys):
                self.assertEqual(masked(output),
                                 first_question(b"1") + CRLF + small_road_tail(b" 1 ", model.text()))
                self.assertEqual((status, stderr), (0, b""))

    def test_a_tab_that_would_pass_255_characters_is_refused_whole(self):
        # The six blanks do not fit after 250 characters: none goes in, and
        # the 2 after them makes 251.
        output, status, _ = run(b"1" * 250 + b"\t2\r5\r\r")
        expected = (first_question(b"1" * 250 + b"2") + CRLF
                    + b"il valore di 1.111111111111111D+250 \x8a troppo grande:" + CRLF
                    + b"introdurre un numero N < 13500  " + CRLF + b" N ? 5" + CRLF
                    + small_road_tail(b" 120 "))
        self.assertEqual(masked(output), expected)
        self.assertEqual(status, 0)

    def test_backspace_at_the_start_of_the_second_row(self):
        # 81 characters end at column 1 of the second row; Backspace blanks that cell.
        output, status, _ = run(b"1" * 81 + b"\x08\r\r\r")
        expected = (first_question(b"1" * 80) + CRLF
                    + b"il valore di 1.111111111111111D+79 \x8a troppo grande:" + CRLF
                    + b"introdurre un numero N < 13500  " + CRLF + b" N ? " + CRLF
                    + small_road_tail(b" 1 "))
        self.assertEqual(masked(output), expected)
        self.assertEqual(status, 0)


if __name__ == "__main__":
    unittest.main()
