"""A pause with a key already typed waits without using the CPU: the held
program sleeps until a key event changes its requests, whatever the key
queue holds, and the queued key still reaches the answer after the resume."""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tmux_harness as h  # noqa: E402

PROGRAM = None
SECONDS = 2.0
# Clock ticks are 10 ms: 5 % of two seconds. A held program that loops uses
# nearly all of them.
ALLOWED_TICKS = 10


class PauseWithAQueuedKey(unittest.TestCase):
    def test_held_with_a_key_in_the_queue(self):
        with h.Tmux() as t:
            h.start(t, PROGRAM)
            pid = t.child_pid(os.path.basename(PROGRAM))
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
    PROGRAM = h.program_from_argv()
    unittest.main()
