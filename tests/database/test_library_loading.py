"""The terminal database's library is loaded only where a terminal's entry is
read, and a machine where it cannot be loaded still gets a screen.

A small library preloaded beside the program refuses to load it and notes
each name asked for: a run on a terminal of a known type asks once, by the
library's soname, and gets the program's own set, as a type the database
does not know would; a redirected run, and one with TERM=dumb, never ask."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import test_every_entry as runs

REFUSER = os.path.join(os.path.dirname(runs.PROGRAM), "refuse_terminal_library.so")
SONAME = re.compile(r"lib(tinfo|ncurses)[a-z]*\.so\.[0-9]+")
OWN_SET_START = runs.NOT_KNOWN[1]


class LibraryLoading(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.exists(REFUSER), REFUSER)
        handle, self.log = tempfile.mkstemp(prefix="fattoriale-refused-")
        os.close(handle)
        self.environment = {"LD_PRELOAD": REFUSER, "FATTORIALE_REFUSED_LIBRARIES": self.log}
        self.saved = {name: os.environ.get(name) for name in self.environment}
        os.environ.update(self.environment)

    def tearDown(self):
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        os.unlink(self.log)

    def refused(self):
        with open(self.log) as log:
            return log.read().split()

    def test_a_known_type_without_the_library_gets_the_programs_own_set(self):
        output, status = runs.short_run("vt52")
        self.assertEqual(status, 0)
        self.assertIn(runs.RESULT, output)
        self.assertTrue(output.startswith(OWN_SET_START), output[:80])
        asked = self.refused()
        self.assertEqual(len(asked), 1, asked)
        self.assertRegex(asked[0], SONAME)

    def test_no_entry_read_no_library_loaded(self):
        output, status = runs.short_run("dumb")
        self.assertEqual(status, 0)
        self.assertIn(runs.RESULT, output)
        done = subprocess.run([runs.PROGRAM], input=b"5\r\n\r\n", capture_output=True,
                              env=dict(os.environ, TERM="xterm-256color"), timeout=60)
        self.assertEqual(done.returncode, 0)
        self.assertIn(runs.RESULT, done.stdout)
        self.assertEqual(self.refused(), [])


if __name__ == "__main__":
    unittest.main()
