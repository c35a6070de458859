"""The program under every entry of the installed terminal database, on a
pseudo-terminal of 80x25 played here, which answers only the device
attributes: a short run (5 and Enter at the first question, Enter at the
repeat question) ends with status 0 and shows N! = 120.

Where the entry can hold the 80x24 screen (it addresses the cursor, scrolls
by a region or as a whole, and is neither paper nor a generic type), the
run's bytes split whole into the entry's own strings with their parameters,
printable text, CR and LF. Allowed beside them, as they mean the same: the
cursor-style query (with the device attributes' query that ends its
answers) where the entry has Ss; the defaulted forms of an entry's ANSI cup
(ESC [ r H, ESC [ H) and csr (ESC [ r); DECTCEM inside an entry's civis or
cnorm; DECAWM for a type of the DEC family whose entry names no rmam and
smam (GNU screen, tmux). Anywhere else the run is in plain lines: text, CR,
LF, backspaces and bells, and no escape at all.

One run a process of a pool, as many as there are processors; each kind of
entry also has a row of its own, whose first and last bytes are worked out
from its entry by hand."""

import multiprocessing
import os
import select
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import pseudo_terminal  # noqa: E402
import terminal_entries  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/fattoriale")
TIME_SCALE = float(os.environ.get("FATTORIALE_TEST_TIME_SCALE", "1"))
RUN_LIMIT = 20.0 * TIME_SCALE

FIRST_PROMPT = b"introduci il numero N per calcolare N! e quindi premi tasto Invio:"
REPEAT_PROMPT = b"se vuoi uscire devi premere solo il tasto Invio"
RESULT = b"N! = 120"
QUERY = terminal_entries.CURSOR_STYLE_QUERY + terminal_entries.ATTRIBUTES_QUERY
ATTRIBUTES = b"\x1b[?62;22c"
LINES_BYTES = set(range(0x20, 0x7f)) | {0x0d, 0x0a, 0x08, 0x07}


def short_run(term):
    """The bytes a run under TERM=`term` wrote, and its exit status (None
    when it did not end in time)."""
    master, slave = pseudo_terminal.open_pair(terminal_entries.ROWS, terminal_entries.COLUMNS)
    process = pseudo_terminal.start(PROGRAM, slave, {"TERM": term, "LC_ALL": "C.UTF-8"})
    output = bytearray()
    typed, answered = 0, False
    deadline = time.monotonic() + RUN_LIMIT
    try:
        while time.monotonic() < deadline:
            if select.select([master], [], [], 0.02)[0]:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    chunk = b""
                output += chunk
                continue
            if process.poll() is not None:
                break
            if not answered and QUERY in output:
                os.write(master, ATTRIBUTES)
                answered = True
            if typed == 0 and FIRST_PROMPT in output:
                os.write(master, b"5\r")
                typed = 1
            elif typed == 1 and REPEAT_PROMPT in output:
                os.write(master, b"\r")
                typed = 2
        return bytes(output), process.poll()
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(master)
        os.close(slave)


_library = None


def library():
    """The database's library, loaded once in each process."""
    global _library
    if _library is None:
        _library = terminal_entries.Library()
    return _library


def run_entry(name):
    """The entry of `name`, "screen" or "lines", and a run's bytes and status."""
    entry = library().read(name)
    if entry is None:
        return None, None, b"", None
    kind = "screen" if entry.holds_the_screen() else "lines"
    output, status = short_run(name)
    return entry, kind, output, status


def check(name):
    """(name, what went wrong or None, "screen" or "lines")."""
    entry, kind, output, status = run_entry(name)
    if entry is None:
        return name, "not in the terminal database", None
    return name, fault(entry, kind, output, status), kind


def fault(entry, kind, output, status):
    tail = output[-200:]
    if status != 0:
        return "status %s; last bytes %r" % (status, tail)
    if RESULT not in output:
        return "no %r; last bytes %r" % (RESULT, tail)
    if kind == "lines":
        strays = sorted(set(output) - LINES_BYTES - set(range(0x80, 0x100)))
        return "bytes not of plain lines: %r; %r" % (strays, output[:200]) if strays else None
    at = terminal_entries.split(output, entry.allowed())
    if at is not None:
        return "byte %d is no string of the entry: %r" % (at, output[max(0, at - 40):at + 40])
    return None


class EveryEntry(unittest.TestCase):
    def test_every_installed_entry(self):
        names = terminal_entries.installed_names()
        self.assertGreater(len(names), 40)
        with multiprocessing.Pool(os.cpu_count()) as pool:
            results = list(pool.imap_unordered(check, names, chunksize=4))
        faults = sorted((name, what) for name, what, _ in results if what)
        kinds = [kind for _, _, kind in results]
        print("%d entries: %d on the screen, %d in plain lines" %
              (len(names), kinds.count("screen"), kinds.count("lines")), file=sys.stderr)
        self.assertEqual(faults[:20], [], "%d entries went wrong" % len(faults))


# A row per kind of entry: TERM, the screen or lines, the run's first bytes
# and its last, from its entry (infocmp -1) by hand. The first showing's
# cursor goes to the first prompt's row 1; the hand-back's to row 10, below
# the repeat question; the style handed back is the reset (the test answers
# no DECRQSS).
XTERM_START = QUERY + b"\x1b[H\x1b[2J\x1b[?7l\x1b[?1h\x1b=\x1b[1;24r\x1b[?25l"
ROWS = [
    ("xterm-256color", "screen", XTERM_START,
     b"\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1l\x1b>\x1b[10H"),
    ("tmux-256color", "screen", QUERY + b"\x1b[H\x1b[J\x1b[?7l\x1b[?1h\x1b=\x1b[1;24r\x1b[?25l",
     b"\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1l\x1b>\x1b[10H"),
    ("linux", "screen", b"\x1b[H\x1b[J\x1b[?7l\x1b[1;24r\x1b[?25l",
     b"\x1b[r\x1b[?7h\x1b[?25h\x1b[10H"),
    ("vt100", "screen", b"\x1b[H\x1b[J\x1b[?7l\x1b[?1h\x1b=\x1b[1;24r" + FIRST_PROMPT[:9],
     b"\x1b[r\x1b[?7h\x1b[?1l\x1b>\x1b[10H"),
    ("vt52", "screen", b"\x1bH\x1bJ\x1b=\x1bY  " + FIRST_PROMPT[:9], b"\x1b>\x1bY) "),
    ("adm3a", "screen", b"\x1a\x1b=  " + FIRST_PROMPT[:9], b"\x1b=) "),
    ("wy50", "screen", b"\x1b+\x1b`0\x1b=  " + FIRST_PROMPT[:9], b"\x1b`1\x1b=) "),
    ("hp2621", "screen", b"\x1bH\x1bJ\x1b&jB\x1b&a0c0Y" + FIRST_PROMPT[:9], b"\x1b&jA\x1b&a0c9Y"),
    ("glasstty", "lines", FIRST_PROMPT + b" 5\r\n", b" ? \r\n"),
    ("tty33", "lines", FIRST_PROMPT + b" 5\r\n", b" ? \r\n"),
    ("unknown", "lines", FIRST_PROMPT + b" 5\r\n", b" ? \r\n"),
]
# A type the database does not know keeps the program's own set.
NOT_KNOWN = ("fattoriale-no-such-type",
             QUERY + b"\x1b[H\x1b[2J\x1b[?7l\x1b=\x1b[1;24r\x1b[?25l",
             b"\x1b[r\x1b[?7h\x1b[0 q\x1b[?25h\x1b>\x1b[10H")


class EachKind(unittest.TestCase):
    def test_each_kind_of_entry(self):
        installed = set(terminal_entries.installed_names())
        for name, kind, first, last in ROWS:
            with self.subTest(term=name):
                if name not in installed:
                    self.skipTest("%s is not installed" % name)
                entry, found_kind, output, status = run_entry(name)
                self.assertEqual(found_kind, kind)
                self.assertIsNone(fault(entry, kind, output, status))
                self.assertTrue(output.startswith(first), output[:len(first) + 40])
                self.assertTrue(output.endswith(last), output[-len(last) - 40:])

    def test_a_type_the_database_does_not_know(self):
        name, first, last = NOT_KNOWN
        self.assertNotIn(name, terminal_entries.installed_names())
        output, status = short_run(name)
        self.assertEqual(status, 0)
        self.assertIn(RESULT, output)
        self.assertTrue(output.startswith(first), output[:len(first) + 40])
        self.assertTrue(output.endswith(last), output[-len(last) - 40:])


if __name__ == "__main__":
    unittest.main()
