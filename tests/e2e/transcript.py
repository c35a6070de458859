"""Runs the real program with both standard streams redirected.

The expected bytes in the tests are worked out by hand from how the program
lays out its dialogue: CRLF line ends, code page 437 letters as single bytes,
each typed line written after its prompt."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import listing_oracle  # noqa: E402

# Factorials of thousands of digits are turned into text whole.
sys.set_int_max_str_digits(0)

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/fattoriale"

# How much longer than on a plain build a limit of time may be: the
# sanitized builds run the program several times slower.
TIME_SCALE = float(os.environ.get("FATTORIALE_TEST_TIME_SCALE", "1"))

CRLF = b"\r\n"
FIRST_PROMPT = b"introduci il numero N per calcolare N! e quindi premi tasto Invio: "
REPEAT_OFFER = (b"se vuoi il fattoriale di un altro numero scrivi SI e quindi premi il tasto Invio"
                + CRLF + b"se vuoi uscire devi premere solo il tasto Invio" + CRLF + b" ? ")
ELAPSED = re.compile(rb"     tempo impiegato:[ -][0-9.D+-]+ secondi\r\n")
MASKED_ELAPSED = b"     tempo impiegato: T secondi\r\n"
MODULE = b" of module FATTOR   at address "
ADDRESS = re.compile(rb"at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")


def run(stdin: bytes, timeout: float = 120, env: dict | None = None):
    """Returns (stdout, exit status, stderr); env adds to the environment."""
    done = subprocess.run([PROGRAM], input=stdin, capture_output=True, timeout=timeout,
                          env={**os.environ, **env} if env else None)
    return done.stdout, done.returncode, done.stderr


def masked(output: bytes) -> bytes:
    """The transcript with every elapsed time replaced by T and every
    failure address by XXXX:XXXX."""
    output = ELAPSED.sub(MASKED_ELAPSED, output)
    return ADDRESS.sub(b"at address XXXX:XXXX\r\n", output)


def first_question(answer: bytes) -> bytes:
    return FIRST_PROMPT + answer + CRLF


def small_road_tail(product: bytes, answer: bytes = b"") -> bytes:
    """From the blank line before the clock to the repeat answer."""
    return (CRLF + b"N! =" + product + CRLF + MASKED_ELAPSED + CRLF + REPEAT_OFFER + answer
            + CRLF)


def refusal_row(number_item: bytes) -> bytes:
    return b"il valore di" + number_item + b"\x8a troppo grande:introdurre un numero N < 13500  " + CRLF


# On standard error, when the answers run out with the output out of sight.
END_OF_INPUT = "fattoriale: le risposte sono finite troppo presto / input past end of file\n"


def lost_output(error: int) -> str:
    """The lines on standard error when the standard output refuses bytes."""
    reason = os.strerror(error)
    return ("fattoriale: errore di scrittura sull'uscita standard: %s\n"
            "fattoriale: write error on standard output: %s\n" % (reason, reason))


def report(text: bytes, label: bytes) -> bytes:
    location = b" in line " + label + MODULE if label else b" in module FATTOR   at address "
    return CRLF + text + location + b"XXXX:XXXX" + CRLF


class Stream:
    """The layout of print items on the redirected output: an item that does
    not fit in the rest of an 80-column line starts the next line, unless the
    line is empty; nothing is ever broken."""

    def __init__(self):
        self.out = bytearray()
        self.column = 0

    def item(self, text: bytes, end: bool = False):
        if text and self.column > 0 and len(text) > 80 - self.column:
            self.line_end()
        self.out += text
        self.column += len(text)
        if end:
            self.line_end()
        return self

    def line_end(self):
        self.out += CRLF
        self.column = 0
        return self


def number_item(value: int) -> bytes:
    return b" %d " % value


def n_text(n) -> bytes:
    text = ("%d" % n) if n == int(n) else repr(float(n)).rstrip("0")
    return b" " + text.encode()


def paging_offer(n, answer: bytes) -> bytes:
    t = n_text(n)
    s = Stream()
    s.item(b"ATTENZIONE: dato l'elevato numero di cifre che compongono").item(t + b" ", True)
    s.item(b"            hai a disposizione due possibili procedure:", True).item(b"", True)
    s.item(b" 1) se vuoi vedere scorrere tutte le cifre di").item(t).item(b"!")
    s.item(b" senza interruzioni", True)
    s.item(b"    premi tasto invio", True).item(b"", True)
    s.item(b" 2) se vuoi visualizzare comodamente a gruppi le cifre di").item(t).item(b"!")
    s.item(b" digita 222", True)
    s.item(b"    e premi tasto Invio;")
    s.item(b" comparir\x85 sullo schermo un primo gruppo di cifre;", True)
    s.item(b"    per vedere il successivo gruppo di cifre devi premere un tasto")
    s.item(b" qualsiasi.", True)
    s.item(b"    Opera poi allo stesso modo per vedere i succesivi gruppi di cifre")
    s.item(b"    finch\x82 non compare la scritta FINE").item(b"", True)
    return bytes(s.out) + b" " + answer + CRLF


def listing(n) -> bytes:
    s = Stream()
    s.item(b"                 il valore di").item(n_text(n)).item(b"! \x8a il seguente:", True)
    s.item(b"", True)
    for group in listing_oracle.digit_groups(n):
        s.item(group.encode())
    s.item(b"      FINE ", True)
    return bytes(s.out)


def figures(n, digits: int, zeros: int) -> bytes:
    t = n_text(n)
    return (CRLF + b"numero di cifre di" + t + b"!:" + number_item(digits) + CRLF
            + b" numero di cifre 0 finali che compongono" + t + b"!:" + number_item(zeros) + CRLF)


def large_road(n, answer: bytes = b"", digits=None, zeros=None) -> bytes:
    """From the listing's heading to the repeat answer. The figures default
    to those of Python's own factorial."""
    import math
    value = str(math.factorial(int(n)))
    digits = len(value) if digits is None else digits
    zeros = len(value) - len(value.rstrip("0")) if zeros is None else zeros
    return (listing(n) + figures(n, digits, zeros) + MASKED_ELAPSED + CRLF + REPEAT_OFFER + answer
            + CRLF)
