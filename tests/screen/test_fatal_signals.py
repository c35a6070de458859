"""Every signal whose default action ends the process gives the terminal
back first (settings, cursor, autowrap, scroll region) and then ends the
program by that same signal, so that the shell sees the usual status."""

import os
import signal
import subprocess

import tmux_harness as h

FATAL = ["SIGUSR1", "SIGUSR2", "SIGALRM", "SIGXCPU", "SIGXFSZ", "SIGSYS", "SIGTRAP", "SIGPWR",
         "SIGVTALRM", "SIGPROF", "SIGSTKFLT", "SIGIO"]
REAL_TIME = [signal.SIGRTMIN, signal.SIGRTMIN + 1, (signal.SIGRTMIN + signal.SIGRTMAX) // 2,
             signal.SIGRTMAX]


class FatalSignals(h.ScreenTest):
    def setUp(self):
        super().setUp()
        self.t.run("ulimit -c 0")  # no core files from the signals that dump one

    def assert_handed_back(self, status):
        rows = super().assert_handed_back(status)
        region = self.t.display("#{scroll_region_upper},#{scroll_region_lower}")
        self.assertEqual(region, "0,%d" % (self.t.height - 1), "scroll region left set")
        return rows

    def test_each_signal_restores_then_ends_the_program(self):
        numbers = [(name, getattr(signal, name)) for name in FATAL if hasattr(signal, name)]
        numbers += [("SIGRTMIN+%d" % (n - signal.SIGRTMIN), n) for n in REAL_TIME]
        for name, number in numbers:
            with self.subTest(signal=name):
                # A case that failed left the terminal as the program had it:
                # the next one starts from a sane terminal all the same.
                subprocess.run(["stty", "-F", self.t.pane_tty(), self.before], check=True)
                self.t.clear(first="printf '\\033[r\\033[?7h\\033[?25h'")
                self.start_program()
                pid = self.program_pid()
                h.type_answer(self.t, "7")
                os.kill(pid, number)
                rows = self.assert_handed_back(128 + number)
                self.assertEqual(rows[0], h.FIRST_PROMPT + "7")

    def test_file_size_limit_while_listing_into_a_file(self):
        # dash counts the limit in blocks of 512 bytes: the listing of 13500!
        # (about 52 KB) passes it.
        self.start_program(before="ulimit -f 10; ", after=" >out.txt", question=False)
        self.wait_for_raw_mode()
        self.t.answer("13500")
        self.t.wait_for_text("13500")
        self.t.keys("Enter")
        self.assert_handed_back(128 + signal.SIGXFSZ)
        self.assertLessEqual(os.path.getsize(self.t.path("out.txt")), 10 * 512)


if __name__ == "__main__":
    h.main()
