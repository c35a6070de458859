"""A pause with a key already typed waits without using the CPU: the held
program sleeps until a key event changes its requests, whatever the key
queue holds, and the queued key still reaches the answer after the resume."""

import time

import tmux_harness as h

SECONDS = 2.0
# Clock ticks are 10 ms: 5 % of two seconds. A held program that loops uses
# nearly all of them.
ALLOWED_TICKS = 10


class PauseWithAQueuedKey(h.ScreenTest):
    def test_held_with_a_key_in_the_queue(self):
        t = self.t
        self.start_program()
        pid = self.program_pid()
        # One read: the key is queued, then the pause key holds the
        # program before the line editor takes it.
        t.keys("5", "C-s")
        start = h.cpu_ticks(pid)
        time.sleep(SECONDS)  # a measuring interval, not a wait for the screen
        used = h.cpu_ticks(pid) - start
        self.assertLessEqual(used, ALLOWED_TICKS, "CPU ticks while held\n" + t.describe())
        t.type("q")  # resumes, and is swallowed
        t.wait_for_row(1, h.FIRST_PROMPT + "5")
        h.finish_small_road(t, "N! = 120")


if __name__ == "__main__":
    h.main()
