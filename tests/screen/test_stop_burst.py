"""A burst of stop and continue signals leaves no stale stop behind: a stop
that a continue overtook is not served later, and after the shell's fg the
program redraws and goes on running."""

import os
import signal

import tmux_harness as h

PAIRS = 100
BURSTS = 20


def foreground_group(pid):
    """The process group that has the program's terminal (tpgid in /proc)."""
    with open("/proc/%d/stat" % pid) as f:
        return int(f.read().rsplit(")", 1)[1].split()[5])


class StopBurst(h.ScreenTest):
    def test_bursts_of_stop_and_continue_then_fg(self):
        t = self.t
        self.start_program(echo_status=False)
        pid = self.program_pid()
        shell = t.shell_pid()
        for burst in range(BURSTS):
            typed = "1%d" % burst
            h.type_answer(t, typed)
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
            t.wait_until(lambda: t.stty() == self.before, "the terminal handed back")
            self.resume_with_fg(typed, raw)
            # Keys reach the program, not the shell: it runs.
            t.keys("C-u")  # erases the line
            t.wait_for_row(1, h.FIRST_PROMPT)
            self.assertNotEqual(h.process_state(pid), "T", t.describe())
        t.answer("5")
        t.wait_for_row(4, "N! = 120")
        t.wait_for_text(h.REPEAT_LAST_LINE)
        t.keys("Enter")
        t.wait_until(lambda: h.exited(pid), "the program to end")


if __name__ == "__main__":
    h.main()
