"""scripts/deps.sh on a system without dpkg: for scripts/run it looks at the
tools themselves (CMake, Ninja, a C++ compiler, the terminal database's
library) and names each one missing; the test set it cannot check at all.
Each case runs it with a PATH of its own, this machine's commands less dpkg,
apt and whatever the case takes away."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = sys.argv.pop(1) if len(sys.argv) > 1 else "scripts"
DEPS = os.path.join(os.path.abspath(SCRIPTS), "deps.sh")
COMMAND_FOLDERS = ["/usr/local/bin", "/usr/bin", "/bin", "/usr/sbin", "/sbin"]

# A compiler that finds no ncurses beside it: every library it is asked to
# link becomes one that does not exist.
COMPILER_WITHOUT_NCURSES = """#!/bin/sh
for argument in "$@"; do
  shift
  case $argument in -l*) set -- "$@" -lfattoriale-none ;; *) set -- "$@" "$argument" ;; esac
done
exec g++ "$@"
"""


class WithoutDpkg(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="deps-path-")
        self.addCleanup(shutil.rmtree, self.folder)

    def commands(self, hidden=()):
        """A new folder of this machine's commands, less dpkg, apt and hidden."""
        path = tempfile.mkdtemp(dir=self.folder)
        for folder in COMMAND_FOLDERS:
            if not os.path.isdir(folder):
                continue
            for name in os.listdir(folder):
                target = os.path.join(path, name)
                if name.startswith(("dpkg", "apt")) or name in hidden or os.path.lexists(target):
                    continue
                os.symlink(os.path.join(folder, name), target)
        return path

    def deps(self, *arguments, hidden=(), compiler=None):
        env = {"PATH": self.commands(hidden), "HOME": self.folder}
        if compiler is not None:
            env["CXX"] = compiler
        done = subprocess.run(["bash", DEPS, *arguments], env=env, capture_output=True,
                              text=True, timeout=120)
        self.assertEqual(done.stdout, "", "everything goes to standard error")
        return done.returncode, done.stderr

    def test_the_tools_there_are_enough_for_scripts_run(self):
        self.assertEqual(self.deps("--run-only"), (0, ""))

    def test_each_missing_tool_is_named(self):
        cases = [
            (["ninja"], None, ["Ninja (ninja)"]),
            (["cmake"], None, ["CMake (cmake)"]),
            (["c++", "g++", "clang++"], None, ["a C++ compiler (c++, g++ or clang++)"]),
            ([], "fattoriale-no-such-compiler", ["a C++ compiler (fattoriale-no-such-compiler)"]),
            (["cmake", "ninja"], None, ["CMake (cmake)", "Ninja (ninja)"]),
        ]
        for hidden, compiler, named in cases:
            with self.subTest(hidden=hidden, compiler=compiler):
                status, said = self.deps("--run-only", hidden=hidden, compiler=compiler)
                self.assertEqual(status, 1, said)
                lines = said.splitlines()
                self.assertEqual(lines[0], "deps.sh: no dpkg here, and scripts/run needs what is"
                                 " missing:")
                self.assertEqual(lines[1:], ["deps.sh:   " + name for name in named])

    def test_a_compiler_without_ncurses_is_told_apart(self):
        compiler = os.path.join(self.folder, "c++-without-ncurses")
        with open(compiler, "w") as out:
            out.write(COMPILER_WITHOUT_NCURSES)
        os.chmod(compiler, 0o755)
        status, said = self.deps("--run-only", compiler=compiler)
        self.assertEqual(status, 1, said)
        self.assertEqual(said.splitlines()[1:], [
            "deps.sh:   the terminal database's library (ncurses: term.h, libtinfo or"
            " libncurses)"])

    def test_the_test_set_cannot_be_checked(self):
        status, said = self.deps()
        self.assertEqual(status, 1)
        self.assertIn("deps.sh: no dpkg here", said)
        self.assertIn("scripts/run, which needs only a compiler, CMake, Ninja and ncurses", said)


if __name__ == "__main__":
    unittest.main()
