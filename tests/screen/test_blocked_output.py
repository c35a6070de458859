"""Output that does not move does not hold the program: with its standard
output in a pipe whose reader sleeps, or on a terminal that has stopped
taking output, the break key and the termination signals end the run at
once, with their exit statuses and the terminal's settings given back."""

import fcntl
import os
import signal
import subprocess
import sys
import termios
import time

import tmux_harness as h

PIPE_CAPACITY = 65536
# The run must end within half a second of the request; a blocked write
# without the fix waits for as long as the reader sleeps (here: for ever).
PROMPT_END = 0.5


def queued_bytes(fd):
    return int.from_bytes(fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"), sys.byteorder)


class BlockedOutput(h.ScreenTest):
    def seconds_to_exit(self, pid, act):
        start = time.monotonic()
        act()
        try:
            self.t.wait_until(lambda: h.exited(pid), "the program to end", timeout=10)
        except AssertionError:
            # A program left blocked must not hold up the next case.
            os.kill(pid, signal.SIGKILL)
            subprocess.run(["stty", "-F", self.t.pane_tty(), self.before])
            raise
        return time.monotonic() - start

    def start_into_a_sleeping_pipe(self):
        """The standard output is a FIFO that this test holds open and never
        reads; two passes of 13500! are typed ahead, more than it can hold."""
        fifo = self.t.path("out.fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        self.start_program(after=" >out.fifo", question=False)
        pid = self.program_pid()
        self.wait_for_raw_mode()
        self.t.type("13500")
        self.t.keys("Enter", "Enter")
        self.t.answer("si")
        self.t.type("13500")
        self.t.keys("Enter", "Enter")
        # The pieces the program writes do not fill every page of the pipe.
        self.t.wait_until(lambda: queued_bytes(reader) >= PIPE_CAPACITY - 8192, "a full pipe")
        return pid

    def test_break_key_and_signals_with_the_output_pipe_full(self):
        cases = [("break key", lambda pid: self.t.keys("C-\\"), 130),
                 ("SIGTERM", lambda pid: os.kill(pid, signal.SIGTERM), 143),
                 ("SIGHUP", lambda pid: os.kill(pid, signal.SIGHUP), 129)]
        for name, request, status in cases:
            with self.subTest(name):
                self.t.clear(first="rm -f out.fifo")
                pid = self.start_into_a_sleeping_pipe()
                seconds = self.seconds_to_exit(pid, lambda: request(pid))
                rows = self.assert_handed_back(status)
                self.assertLess(seconds, PROMPT_END, "%s took %.2f s" % (name, seconds))
                # The output is not the screen: no key prompt.
                self.assertNotIn(h.KEY_PROMPT, "\n".join(rows))

    def test_a_terminal_that_stopped_taking_output(self):
        # The other side of the pane's terminal stops reading (flow control);
        # the program is held in the echo of a typed key.
        cases = [("SIGTERM", lambda pid: os.kill(pid, signal.SIGTERM), 143),
                 ("break key", lambda pid: self.t.keys("C-\\"), 130)]
        for name, request, status in cases:
            with self.subTest(name):
                self.t.clear()
                self.start_program()
                pid = self.program_pid()
                tty = os.open(self.t.pane_tty(), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
                try:
                    termios.tcflow(tty, termios.TCOOFF)
                    self.t.type("7")
                    seconds = self.seconds_to_exit(pid, lambda: request(pid))
                finally:
                    termios.tcflow(tty, termios.TCOON)
                    os.close(tty)
                self.assert_handed_back(status, settings_only=True)
                self.assertLess(seconds, PROMPT_END, "%s took %.2f s" % (name, seconds))


if __name__ == "__main__":
    h.main()
