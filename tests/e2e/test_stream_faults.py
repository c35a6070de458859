"""Standard streams that fail the program: an output pipe whose reader
sleeps (a termination request still ends the run at once), output that
cannot be written (a message and a non-zero status, never a silent
success) and standard streams that are closed at start (never reused for
the program's own descriptors)."""

import errno
import fcntl
import os
import pty
import resource
import signal
import subprocess
import sys
import termios
import time
import unittest

from transcript import (END_OF_INPUT, PROGRAM, TIME_SCALE, first_question, lost_output, masked,
                        report)

PIPE_CAPACITY = 65536
LOST_OUTPUT_STATUS = 74
# Three passes of 13500! (about 52 KB each) fill a pipe several times over.
THREE_PASSES = b"13500\r\n\r\nsi\r\n" * 3 + b"5\r\n\r\n"


def environment():
    """Error texts in the C locale, so that they can be compared."""
    env = dict(os.environ)
    env.pop("LC_ALL", None)
    env["LC_MESSAGES"] = "C"
    return env


def queued_bytes(fd):
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"), sys.byteorder)


def run_in_shell(script, stdin=b"", stdout=subprocess.PIPE, timeout=60):
    """Runs the program from `sh -c script`, where "$0" is the program."""
    done = subprocess.run(["sh", "-c", script, PROGRAM], input=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, env=environment(), timeout=timeout)
    return done.returncode, done.stdout, done.stderr


class SleepingReader(unittest.TestCase):
    """The reader of the output pipe takes nothing: the program is held in
    its write until a signal comes; it must then end at once. Without that
    it waits for as long as the reader sleeps, here for ever."""

    def run_until_blocked(self):
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        program = subprocess.Popen([PROGRAM], stdin=subprocess.PIPE, stdout=write_end,
                                   stderr=subprocess.PIPE)
        os.close(write_end)
        def finish():
            if program.poll() is None:
                program.kill()
                program.wait()
            program.stderr.close()
        self.addCleanup(finish)
        program.stdin.write(THREE_PASSES)
        program.stdin.close()
        # The pieces the program writes do not fill every page of the pipe.
        deadline = time.monotonic() + 30
        while queued_bytes(read_end) < PIPE_CAPACITY - 8192:
            self.assertLess(time.monotonic(), deadline, "the pipe never filled")
            time.sleep(0.01)
        return program

    def test_termination_requests_end_a_blocked_write(self):
        for sig, status in ((signal.SIGTERM, 143), (signal.SIGHUP, 129), (signal.SIGINT, 130)):
            with self.subTest(signal=sig.name):
                program = self.run_until_blocked()
                start = time.monotonic()
                program.send_signal(sig)
                try:
                    self.assertEqual(program.wait(timeout=10), status)
                except subprocess.TimeoutExpired:
                    self.fail("%s left the program in its write" % sig.name)
                seconds = time.monotonic() - start
                self.assertLess(seconds, 0.5 * TIME_SCALE, "%s took %.2f s" % (sig.name, seconds))
                self.assertEqual(program.stderr.read(), b"")


class LostOutput(unittest.TestCase):
    def assert_lost(self, result, error):
        status, _, stderr = result
        self.assertEqual(status, LOST_OUTPUT_STATUS, stderr)
        self.assertEqual(stderr.decode(), lost_output(error))

    def test_a_full_device(self):
        for answers in (b"5\r\n\r\n", b"13500\r\n\r\n\r\n"):
            with self.subTest(answers=answers):
                self.assert_lost(run_in_shell('exec "$0" >/dev/full', answers), errno.ENOSPC)

    def test_a_full_device_with_a_standard_error_that_takes_nothing(self):
        # The message is left behind like any output once the run must end:
        # the program still ends soon, with its status.
        read_end, write_end = os.pipe()
        self.addCleanup(os.close, read_end)
        os.set_blocking(write_end, False)
        try:
            while True:
                os.write(write_end, b"f" * 4096)
        except BlockingIOError:
            pass
        os.set_blocking(write_end, True)
        with open("/dev/full", "wb") as full:
            start = time.monotonic()
            done = subprocess.run([PROGRAM], input=b"5\r\n\r\n", stdout=full, stderr=write_end,
                                  timeout=10)
        seconds = time.monotonic() - start
        os.close(write_end)
        self.assertEqual(done.returncode, LOST_OUTPUT_STATUS)
        self.assertLess(seconds, 0.5 * TIME_SCALE, "took %.2f s" % seconds)

    def test_a_closed_standard_output(self):
        self.assert_lost(run_in_shell('exec "$0" >&-', b"5\r\n\r\n"), errno.EBADF)

    def test_a_closed_pipe_with_sigpipe_ignored(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = run_in_shell("trap '' PIPE; exec \"$0\"", b"5\r\n\r\n", stdout=write_end)
        finally:
            os.close(write_end)
        self.assert_lost(result, errno.EPIPE)

    def test_a_closed_pipe_with_the_default_sigpipe_ends_by_the_signal(self):
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            status, _, stderr = run_in_shell('exec "$0"', b"5\r\n\r\n", stdout=write_end)
        finally:
            os.close(write_end)
        self.assertEqual(status, -signal.SIGPIPE)
        self.assertEqual(stderr, b"")


REFUSED_RESOURCE_STATUS = 71  # EX_OSERR


INSTRUMENTED = os.environ.get("FATTORIALE_TEST_INSTRUMENTED")


@unittest.skipIf(INSTRUMENTED, "the program runs under %s, which needs descriptors of its own"
                 % INSTRUMENTED)
class RefusedResources(unittest.TestCase):
    """A run whose pipe the system refuses (no descriptor left) says so in
    both languages and ends with its own status, writing nothing else and
    leaving the terminal as it was, instead of crashing."""

    MESSAGE = (b"fattoriale: il sistema ha rifiutato una risorsa: Too many open files\n"
               b"fattoriale: the system refused a resource: Too many open files\n")

    @staticmethod
    def descriptors(limit):
        # Only the three standard streams and what the loader opens and closes.
        return lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))

    def test_redirected_streams(self):
        done = subprocess.run([PROGRAM], input=b"5\r\n\r\n\r\n", capture_output=True,
                              env=environment(), preexec_fn=self.descriptors(4), timeout=60)
        self.assertEqual((done.returncode, done.stdout, done.stderr),
                         (REFUSED_RESOURCE_STATUS, b"", self.MESSAGE))

    def test_on_a_terminal(self):
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        found = termios.tcgetattr(slave)
        env = environment()
        env["TERM"] = "xterm-256color"
        program = subprocess.Popen([PROGRAM], stdin=slave, stdout=slave, stderr=subprocess.PIPE,
                                   env=env, preexec_fn=self.descriptors(4))
        stderr = program.communicate(timeout=60)[1]
        self.assertEqual((program.returncode, stderr), (REFUSED_RESOURCE_STATUS, self.MESSAGE))
        self.assertEqual(termios.tcgetattr(slave), found)
        os.close(slave)
        os.set_blocking(master, False)
        try:
            shown = os.read(master, 4096)
        except (BlockingIOError, OSError):
            shown = b""
        self.assertEqual(shown, b"")


class ClosedStandardStreams(unittest.TestCase):
    def test_closed_input_reads_as_empty(self):
        status, output, stderr = run_in_shell('exec "$0" <&-')
        self.assertEqual(status, 62)
        expected = first_question(b"")[:-2] + report(b"Input past end of file", b"")
        self.assertEqual(masked(output), expected)
        self.assertEqual(stderr.decode(), END_OF_INPUT)

    def test_closed_input_and_output_never_meet(self):
        # Were the program's own pipe to take descriptors 0 and 1, it would
        # read its prompt back as the answer.
        status, _, stderr = run_in_shell('exec "$0" <&- >&-', timeout=10)
        self.assertEqual(status, LOST_OUTPUT_STATUS, stderr)
        self.assertEqual(stderr.decode(), lost_output(errno.EBADF))

    def test_version_on_a_closed_output_is_no_success(self):
        status, _, stderr = run_in_shell('exec "$0" --version >&-')
        self.assertEqual(status, 1)
        self.assertEqual(stderr.decode(), lost_output(errno.EBADF))

    def test_closed_error_stream(self):
        status, output, _ = run_in_shell('exec "$0" 2>&-', b"5\r\n\r\n")
        self.assertEqual(status, 0)
        self.assertIn(b"N! = 120 \r\n", output)


if __name__ == "__main__":
    unittest.main()
