"""What the program sends and understands follows the terminal database's
entry for TERM, set in the program's environment alone (the pane itself is
tmux's). The cursor style is asked for and set only where the entry has the
cursor-style capabilities (Ss/Se): screen, linux and vt220 have none, so
they get no query (DECRQSS) and no cursor shape (DECSCUSR) at all, not even
the line editor's; tmux-256color has them, and the style asked for at start
is handed back at the end. The keys an entry names decode as those keys, on
top of the usual ones: linux's Shift+Tab is ESC Tab (and only beeps in the
line editor), its F1 ESC [ [ A (ignored there), rxvt-unicode's Home
ESC [ 7 ~."""

import re
import unittest

import tmux_harness as h

QUERY = b"\x1bP$q"  # the start of DECRQSS, whatever it asks
CURSOR_SHAPE = re.compile(rb"\x1b\[[0-9]* q")  # DECSCUSR, with or without its number
RESET_SHAPE = b"\x1b[0 q"


def run_with_both_modes(t, term):
    """Runs the program with TERM=`term`, answers 10 typed in both modes of
    the line editor (each has a cursor shape of its own) and ends the run;
    returns the bytes the program wrote."""
    t.record()
    h.start(t, "TERM=%s %s" % (term, h.PROGRAM))
    h.type_answer(t, "5")
    t.keys("Left", "IC")
    t.type("1")  # inserted: "15"
    t.wait_for_row(1, h.FIRST_PROMPT + "15")
    t.keys("IC")
    t.type("0")  # overwrites the 5: "10"
    t.wait_for_row(1, h.FIRST_PROMPT + "10")
    h.finish_small_road(t, "N! = 3628800")
    t.wait_for_recorded(b"[exit 0]")
    return h.program_bytes(t)


class CursorStyle(unittest.TestCase):
    def test_entries_without_cursor_style_get_no_query_and_no_shape(self):
        for term in ("screen", "linux", "vt220"):
            with self.subTest(term=term), h.Tmux() as t:
                written = run_with_both_modes(t, term)
                self.assertIn(b"N! = 3628800", written)
                self.assertNotIn(QUERY, written)
                self.assertEqual(CURSOR_SHAPE.findall(written), [])

    def test_an_entry_with_cursor_style_is_asked_and_the_style_handed_back(self):
        with h.Tmux() as t:
            written = run_with_both_modes(t, "tmux-256color")
        self.assertEqual(written.count(b"\x1bP$q q\x1b\\"), 1)
        # tmux answers only DA1: the style handed back is the plain reset,
        # after the last question.
        last_question = written.rfind(h.REPEAT_LAST_LINE.encode())
        self.assertGreater(last_question, 0)
        self.assertIn(RESET_SHAPE, written[last_question:])


class Keys(unittest.TestCase):
    # TERM, typed, the key's bytes, typed after it, the answer then shown,
    # whether the key beeps, the result.
    CASES = [
        ("linux", "12", b"\x1b\t", "", "12", True, "N! = 479001600"),  # Shift+Tab
        ("linux", "1", b"\x1b[[A", "2", "12", False, "N! = 479001600"),  # F1
        ("rxvt-unicode-256color", "2", b"\x1b[7~", "1", "1", False, "N! = 1"),  # Home
    ]

    def test_keys_of_the_entry(self):
        for term, typed, key, after, shown, beeps, result in self.CASES:
            with self.subTest(term=term, key=key), h.Tmux() as t:
                h.start(t, "TERM=%s %s" % (term, h.PROGRAM))
                h.type_answer(t, typed)
                t.bytes(key)
                if beeps:
                    t.wait_until(t.bell_rang, "a beep for %r" % key)
                if after:
                    t.type(after)
                t.wait_for_row(1, h.FIRST_PROMPT + shown)
                t.wait_for_cursor(1, h.ANSWER_COLUMN + len(shown),
                                  "the cursor after %r" % shown)
                if not beeps:
                    self.assertFalse(t.bell_rang(), t.describe())
                h.finish_small_road(t, result)


if __name__ == "__main__":
    h.main()
