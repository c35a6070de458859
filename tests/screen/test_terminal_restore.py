"""Every way out of the program hands the terminal back as it was found: the
same settings (stty -g of the pane's terminal, read from outside, before the
start and after the exit), wrap and cursor on again, the screen left as the
program drew it, and the shell's next output on the row after it."""

import os
import signal

import tmux_harness as h


class WaysOut(h.ScreenTest):
    def start(self):
        self.start_program()
        self.pid = self.program_pid()

    def test_normal_end(self):
        self.start()
        self.t.answer("5")
        self.t.wait_for_text(h.REPEAT_LAST_LINE)
        self.t.keys("Enter")
        rows = self.assert_handed_back(0)
        # The screen stays; the shell goes on right below the answer row.
        self.assertEqual(rows[0], h.FIRST_PROMPT + "5")
        self.assertEqual(rows[3], "N! = 120")
        self.assertEqual(rows[8], h.REPEAT_PROMPT.rstrip())
        self.assertEqual(rows[9], "[exit 0]")

    def test_break_key_at_a_question(self):
        self.start()
        h.type_answer(self.t, "12")  # the break drops keys not read yet
        self.t.keys("C-\\")
        self.t.wait_for_row(2, h.KEY_PROMPT)
        self.t.press_until_exit(self.pid)
        rows = self.assert_handed_back(130)
        self.assertEqual(rows[0], h.FIRST_PROMPT + "12*Break*")
        self.assertEqual(rows[2], "[exit 130]")

    def test_sigterm_and_sighup_end_the_run_at_once(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                self.t.clear()
                self.start()
                h.type_answer(self.t, "7")
                os.kill(self.pid, sig)
                rows = self.assert_handed_back(128 + sig)
                self.assertEqual(rows[0], h.FIRST_PROMPT + "7")
                self.assertEqual(rows[1], "[exit %d]" % (128 + sig))

    def test_sigquit_from_outside_restores_before_the_default_action(self):
        self.start()
        h.type_answer(self.t, "8")
        os.kill(self.pid, signal.SIGQUIT)
        rows = self.assert_handed_back(128 + signal.SIGQUIT)
        self.assertEqual(rows[0], h.FIRST_PROMPT + "8")

    def test_output_into_a_pipe_that_closes(self):
        # The first prompt fills what head takes; the next output finds the
        # pipe closed: the run ends as after SIGTERM.
        self.start_program(after=" | head -c 5", question=False)
        self.pid = self.program_pid()
        self.wait_for_raw_mode()
        self.t.answer("5")
        self.t.wait_until(lambda: h.exited(self.pid), "the program to end")
        rows = self.assert_handed_back(0)  # the status of head, the pipeline's last
        self.assertTrue(rows[0].startswith("intro"), rows[0])  # head's bytes on the terminal
        self.assertEqual(rows[1], "[exit 0]")

    def test_failure_report_with_input_from_a_pipe(self):
        # Input ends at the first question: a failure report; the screen is a
        # terminal (wrap off, scroll region) even though no key is read.
        self.start_program(before="printf '' | ", question=False)
        rows = self.assert_handed_back(62)
        self.assertIn("Input past end of file", "\n".join(rows))


if __name__ == "__main__":
    h.main()
