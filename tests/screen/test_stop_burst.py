"""A burst of stop and continue signals leaves no stale stop behind: a stop
that a continue overtook is not served later, and after the shell's fg the
program redraws and goes on running."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None
PAIRS = 100
BURSTS = 20


def foreground_group(pid):
    """The process group that has the program's terminal (tpgid in /proc)."""
    with open("/proc/%d/stat" % pid) as f:
        return int(f.read().rsplit(")", 1)[1].split()[5])


class StopBurst(unittest.TestCase):
    def test_bursts_of_stop_and_continue_then_fg(self):
        with h.Tmux() as t:
            before = t.stty()
            # No "; echo" here: the shell would run it as soon as the job stops.
            t.run(PROGRAM)
            t.wait_for_row(1, h.FIRST_PROMPT)
            pid = t.child_pid(os.path.basename(PROGRAM))
            shell = t.shell_pid()
            for burst in range(BURSTS):
                typed = "1%d" % burst
                t.type(typed)
                t.wait_for_row(1, h.FIRST_PROMPT + typed)
                raw = t.stty()
                for _ in range(PAIRS):
                    os.kill(pid, signal.SIGTSTP)
                    os.kill(pid, signal.SIGCONT)
                # One stop more, the one the shell sees; fg ends it.
                os.kill(pid, signal.SIGTSTP)
                t.wait_until(lambda: h.process_state(pid) == "T", "the program to stop")
                # The shell saw the stop: it has the terminal back (its prompt
                # may land anywhere, drawn while the program still drew).
                t.wait_until(lambda: foreground_group(pid) == shell,
                             "the shell to take the terminal back")
                t.wait_until(lambda: t.stty() == before, "the terminal handed back")
                t.run("fg")
                t.wait_for(lambda rows: rows[0] == h.FIRST_PROMPT + typed and not any(rows[1:]),
                           "the whole screen redrawn")
                t.wait_until(lambda: t.stty() == raw, "raw mode again")
                # Keys reach the program, not the shell: it runs.
                t.keys("C-u")  # erases the line
                t.wait_for_row(1, h.FIRST_PROMPT)
                self.assertNotEqual(h.process_state(pid), "T", t.describe())
            t.type("5")
            t.keys("Enter")
            t.wait_for_row(4, "N! = 120")
            t.wait_for_text(h.REPEAT_LAST_LINE)
            t.keys("Enter")
            t.wait_until(lambda: h.exited(pid), "the program to end")


if __name__ == "__main__":
    PROGRAM = h.program_from_argv()
    unittest.main()
