"""The characters follow the locale: UTF-8 as ever; in a Latin-1 locale the
letters of the dialogue are single Latin-1 bytes and typed Latin-1 bytes are
read as those letters; in the C locale only ASCII reaches the terminal and
the texts read with plain letters. The bytes are the ones the program wrote
(tmux's pipe-pane), not what tmux makes of them."""

import os
import shutil
import subprocess
import tempfile

import tmux_harness as h

LATIN1 = "it_IT.ISO-8859-1"
HEADING = "il valore di 25! %s il seguente:"


class Charset(h.ScreenTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The test makes its own Latin-1 locale; nothing is installed.
        cls.locales = tempfile.mkdtemp(prefix="fattoriale-locale-")
        made = subprocess.run(["localedef", "-i", "it_IT", "-f", "ISO-8859-1",
                               os.path.join(cls.locales, LATIN1)], capture_output=True, text=True)
        if not os.path.exists(os.path.join(cls.locales, LATIN1, "LC_CTYPE")):
            raise AssertionError("localedef could not make %s (the locales package gives its "
                                 "sources): %s" % (LATIN1, made.stderr))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales, ignore_errors=True)
        super().tearDownClass()

    def run_25(self, environment, redirections=""):
        t = self.t
        t.record()
        self.start_program(environment + " ", redirections, question=not redirections)
        if redirections:
            t.wait_until(lambda: b"\x1b[?25h" in t.recorded(), "the cursor at the question")
        t.answer("25")
        if not redirections:
            t.wait_for_text(h.REPEAT_LAST_LINE)

    def test_c_locale_sends_only_ascii_and_reads_naturally(self):
        t = self.t
        t.record()
        self.start_program("LC_ALL=C ")
        t.answer("13500.5")
        rows = t.wait_for_row(4, " N ?")
        self.assertEqual(rows[2], "il valore di 13500.5 e troppo grande:introdurre un numero N < 13500")
        t.answer("1500")
        rows = t.wait_for_text("finche non compare la scritta FINE")
        self.assertIn("    e premi tasto Invio; comparira sullo schermo un primo gruppo di cifre;",
                      rows)
        t.keys("Enter")
        rows = t.wait_for_text(h.REPEAT_LAST_LINE)
        # Typed bytes of other sets are no letters here: nothing is typed.
        t.bytes(b"\xe8\xc3\xa9")
        t.type("x")
        t.wait_for_row(24, h.REPEAT_PROMPT + "x")
        t.keys("Enter")
        h.wait_for_exit(t, 0)
        everything = "\n".join(t.everything())
        self.assertIn("il valore di 1500! e il seguente:", everything)
        written = h.program_bytes(t)
        self.assertIn(b"1500! e il seguente", written)
        self.assertEqual([b for b in written if b >= 0x80], [])

    def test_latin1_locale_sends_and_reads_latin1(self):
        t = self.t
        self.run_25("LOCPATH=%s LC_ALL=%s" % (self.locales, LATIN1))
        # è, à and é typed as Latin-1 bytes are echoed as Latin-1 bytes.
        t.bytes(b"\xe8\xe0\xe9")
        t.wait_for_recorded(b"\xe8\xe0\xe9")
        t.keys("Enter")
        h.wait_for_exit(t, 0)
        written = h.program_bytes(t)
        self.assertIn((HEADING % "\xe8").encode("latin-1"), written)
        self.assertNotIn(b"\xc3", written)  # no UTF-8
        self.assertEqual(sorted({b for b in written if b >= 0x80}), [0xE0, 0xE8, 0xE9])

    def test_latin1_typed_letters_become_code_page_437_bytes(self):
        # With the output in a file the answers are written there as typed,
        # in the file's code page 437: è is 138.
        t = self.t
        self.run_25("LOCPATH=%s LC_ALL=%s" % (self.locales, LATIN1), " >out.txt")
        t.wait_until(lambda: t.file_bytes("out.txt").endswith(b" ? "), "the repeat question")
        t.bytes(b"\xe8")
        t.wait_for_recorded(b"\xe8")
        t.keys("Enter")
        h.wait_for_exit(t, 0)
        output = t.file_bytes("out.txt")
        self.assertIn(b"25! \x8a il seguente", output)  # the file format stays
        self.assertTrue(output.endswith(b" ? \x8a\r\n"), output[-40:])

    def test_utf8_as_ever(self):
        t = self.t
        self.run_25("LC_ALL=C.UTF-8")
        t.bytes("è".encode())
        t.wait_for_row(11, h.REPEAT_PROMPT + "è")
        t.keys("Enter")
        h.wait_for_exit(t, 0)
        written = h.program_bytes(t)
        self.assertIn((HEADING % "è").encode(), written)
        self.assertEqual(written.count("è".encode()), 2)


if __name__ == "__main__":
    h.main()
