"""The installed terminal database, read here through its own library
(ctypes on libtinfo), apart from the program's reading: which entries there
are, whether each can hold the 80x24 screen, and every string of its own
that a run may send, formatted with each parameter it can take on a screen
of 80x25."""

import ctypes
import ctypes.util
import re
import subprocess

ROWS, COLUMNS = 25, 80

# The capabilities with no parameters that draw the screen, and those that
# take a row and a column, a top and a bottom row, a cursor style.
PLAIN = ("clear", "el", "ind", "rmam", "smam", "civis", "cnorm", "bel", "smkx", "rmkx")
PADDING = re.compile(rb"\$<[0-9.]*[*/]*>")

CURSOR_STYLE_QUERY = b"\x1bP$q q\x1b\\"
ATTRIBUTES_QUERY = b"\x1b[c"
HIDE, SHOW = b"\x1b[?25l", b"\x1b[?25h"
WRAP_OFF, WRAP_ON = b"\x1b[?7l", b"\x1b[?7h"


def installed_names():
    """Every entry's first name, as `toe -a` lists them."""
    listed = subprocess.run(["toe", "-a"], capture_output=True, check=True).stdout
    return sorted({line.split(b"\t")[0].strip().decode() for line in listed.splitlines() if line})


class Library:
    """libtinfo's functions, loaded once a process."""

    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("tinfo"))
        self.lib.setupterm.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
        self.lib.set_curterm.argtypes = [ctypes.c_void_p]
        self.lib.set_curterm.restype = ctypes.c_void_p
        self.lib.del_curterm.argtypes = [ctypes.c_void_p]
        self.lib.tigetstr.argtypes = [ctypes.c_char_p]
        self.lib.tigetstr.restype = ctypes.c_void_p
        self.lib.tigetflag.argtypes = [ctypes.c_char_p]
        self.lib.tparm.restype = ctypes.c_char_p
        self.names = ctypes.c_char.in_dll(self.lib, "ttytype")

    def read(self, name):
        """The Entry of `name`; None when the database does not know it."""
        ctypes.memset(ctypes.addressof(self.names), 0, 1)
        status = ctypes.c_int(0)
        accepted = self.lib.setupterm(name.encode(), -1, ctypes.byref(status)) == 0
        try:
            if not accepted:
                # Refused as paper (1), or as a generic type whose entry was read (0, named).
                if status.value == 1 or (status.value == 0 and self.names.value):
                    return Entry(name, {}, {}, refused=True)
                return None
            strings = {}
            for cap in PLAIN + ("cup", "csr", "Ss", "Se"):
                value = self.lib.tigetstr(cap.encode())
                if value not in (None, ctypes.c_void_p(-1).value):
                    strings[cap] = ctypes.string_at(value)
            flags = {cap: self.lib.tigetflag(cap.encode()) > 0 for cap in ("am", "xenl", "hc", "gn")}
            return Entry(name, strings, flags, format=self.format)
        finally:
            current = self.lib.set_curterm(None)
            if current:
                self.lib.del_curterm(current)

    def format(self, text, *numbers):
        numbers = (list(numbers) + [0] * 9)[:9]
        return self.lib.tparm(text, *[ctypes.c_long(n) for n in numbers]) or b""


class Entry:
    """What a run may send on a terminal of this type."""

    def __init__(self, name, strings, flags, refused=False, format=None):
        self.name = name
        self.strings = {cap: PADDING.sub(b"", text) for cap, text in strings.items()}
        self.flags = flags
        self.refused = refused
        self.format = format

    def holds_the_screen(self):
        """An address for the cursor, a way to scroll (a region, or the whole
        screen), neither paper nor a generic type."""
        has = self.strings.get
        return (not self.refused and not self.flags["hc"] and not self.flags["gn"]
                and bool(has("cup")) and bool(has("csr") or has("ind")))

    def plain(self, cap):
        text = self.strings.get(cap, b"")
        return self.format(text) if b"%" in text else text

    def allowed(self):
        """Every byte string of the entry's own that a run may send, or that
        means the same."""
        allowed = {self.plain(cap) for cap in PLAIN}
        cup = {self.format(self.strings["cup"], r, c) for r in range(ROWS) for c in range(COLUMNS)}
        allowed |= cup
        ansi_cup = cup == {b"\x1b[%d;%dH" % (r + 1, c + 1) for r in range(ROWS) for c in range(COLUMNS)}
        if ansi_cup:  # the defaulted forms: column 1, and home
            allowed |= {b"\x1b[%dH" % (r + 1) for r in range(ROWS)} | {b"\x1b[H"}
        ansi_csr = False
        if "csr" in self.strings:
            regions = {(t, b): self.format(self.strings["csr"], t, b)
                       for t in range(ROWS) for b in range(t, ROWS)}
            allowed |= set(regions.values())
            ansi_csr = all(text == b"\x1b[%d;%dr" % (t + 1, b + 1) for (t, b), text in regions.items())
            if ansi_csr:  # the whole screen, defaulted
                allowed.add(b"\x1b[r")
        if "Ss" in self.strings and "Se" in self.strings:
            allowed |= {self.format(self.strings["Ss"], n) for n in range(7)}
            allowed |= {CURSOR_STYLE_QUERY, ATTRIBUTES_QUERY}
        if self.plain("civis") and self.plain("cnorm"):
            allowed |= {mode for mode, cap in ((HIDE, "civis"), (SHOW, "cnorm"))
                        if mode in self.plain(cap)}
        if self.dec_like():
            allowed |= {WRAP_OFF, WRAP_ON}
        allowed.discard(b"")
        return allowed

    def dec_like(self):
        """A type of the DEC family whose entry names no rmam and smam (GNU
        screen, tmux): the ANSI address and region, am and xenl. It takes
        DECAWM as the VT100 does."""
        if self.strings.get("rmam") and self.strings.get("smam"):
            return False
        return (self.flags.get("am") and self.flags.get("xenl")
                and self.strings.get("cup") == b"\x1b[%i%p1%d;%p2%dH"
                and self.strings.get("csr") == b"\x1b[%i%p1%d;%p2%dr")


def split(output, allowed):
    """The bytes as the entry's strings (the longest that matches first),
    printable text, CR and LF; returns the first byte offset that is none
    of them, or None."""
    by_first = {}
    for text in sorted(allowed, key=len, reverse=True):
        by_first.setdefault(text[0], []).append(text)
    i = 0
    while i < len(output):
        match = next((t for t in by_first.get(output[i], ()) if output.startswith(t, i)), None)
        if match:
            i += len(match)
        elif output[i] in b"\r\n":
            i += 1
        else:
            length = text_length(output, i)
            if not length:
                return i
            i += length
    return None


def text_length(output, i):
    """The length of the printable UTF-8 character at i, or 0."""
    lead = output[i]
    if 0x20 <= lead < 0x7f:
        return 1
    length = 2 if 0xc2 <= lead < 0xe0 else 3 if 0xe0 <= lead < 0xf0 else 4 if 0xf0 <= lead < 0xf5 else 0
    if not length:
        return 0
    try:
        character = output[i:i + length].decode()
    except UnicodeDecodeError:
        return 0
    return length if ord(character) >= 0xa0 else 0
