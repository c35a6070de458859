"""Ctrl+Z stops the job as in any terminal program: the terminal is handed
back in its own settings first, the shell says so, and fg brings back the
screen (or, on a terminal without cursor moves, the line) with the answer
being typed. A job of several processes stops whole."""

import tmux_harness as h


class Suspend(h.ScreenTest):
    def stop_with_ctrl_z(self, pid):
        self.t.keys("C-z")
        self.assert_stopped(pid)

    def test_ctrl_z_stops_and_fg_continues_the_answer(self):
        self.start_program(echo_status=False)
        pid = self.program_pid()
        h.type_answer(self.t, "12")
        raw = self.t.stty()
        self.stop_with_ctrl_z(pid)
        self.resume_with_fg("12", raw)
        self.t.wait_for_cursor(1, h.ANSWER_COLUMN + 2, "the cursor after 12")
        # Ctrl+Z typed nothing: the answer is still 12, and goes on.
        self.t.keys("BSpace")
        self.t.answer("5")
        self.t.wait_for_row(4, "N! = 1307674368000")
        self.t.wait_for_text(h.REPEAT_LAST_LINE)
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.exited(pid), "the program to end")
        self.assert_handed_back(settings_only=True)

    def test_the_whole_job_stops(self):
        self.start_program(after=" | cat > out.txt", question=False, echo_status=False)
        self.wait_for_raw_mode()
        pid = self.program_pid()
        cat = self.t.child_pid("cat")
        self.t.type("7")
        self.t.wait_for_row(1, "7")  # the echo: the rest goes to the file
        self.stop_with_ctrl_z(pid)
        self.t.wait_until(lambda: h.process_state(cat) == "T", "the rest of the job to stop")
        self.t.run("fg")
        self.wait_for_raw_mode("raw mode again")
        self.t.keys("Enter")
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.exited(pid) and h.exited(cat), "the job to end")
        self.assertIn(b"N! = 5040 \r\n", self.t.file_bytes("out.txt"))

    def test_on_a_dumb_terminal_fg_shows_the_line_again(self):
        self.start_program(before="TERM=dumb ", question=False, echo_status=False)
        self.t.wait_for_row(2, h.FIRST_PROMPT.rstrip())
        pid = self.program_pid()
        self.wait_for_raw_mode()
        h.type_answer(self.t, "12", row=2)
        self.stop_with_ctrl_z(pid)
        self.t.run("fg")
        self.t.wait_for(lambda rows: rows.count(h.FIRST_PROMPT + "12") == 2, "the line shown again")
        self.t.keys("BSpace")
        self.t.answer("3")
        self.t.wait_for_text("N! = 6227020800")
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.exited(pid), "the program to end")
        self.assert_handed_back(settings_only=True)


if __name__ == "__main__":
    h.main()
