"""Waiting costs no CPU: while a question waits for its answer, and while the
pause key holds the program, neither thread polls."""

import time

import tmux_harness as h

SECONDS = 2.0
# Clock ticks are 10 ms: a busy wait would use about 200 in two seconds.
ALLOWED_TICKS = 3


class Idle(h.ScreenTest):
    def cpu_over_a_while(self, pid):
        start = h.cpu_ticks(pid)
        time.sleep(SECONDS)  # a measuring interval, not a wait for the screen
        return h.cpu_ticks(pid) - start

    def test_no_cpu_while_waiting(self):
        t = self.t
        self.start_program()
        pid = self.program_pid()
        h.type_answer(t, "4")
        self.assertLessEqual(self.cpu_over_a_while(pid), ALLOWED_TICKS, "at a question")
        # Held by the pause key, at the program's next check: wait until it
        # is, since a key before that would be read, not swallowed.
        t.send_and_wait_taken(pid, lambda: t.keys("C-s"))
        self.assertLessEqual(self.cpu_over_a_while(pid), ALLOWED_TICKS, "paused")
        # Resumes, and is swallowed: "4q" would be asked again. A key sent
        # before the resume is taken would be swallowed too.
        t.send_and_wait_taken(pid, lambda: t.type("q"))
        h.finish_small_road(t, "N! = 24")


if __name__ == "__main__":
    h.main()
