"""The numeric keypad in a real terminal: the program puts it in application
mode while it runs, so its Enter ends an answer and its keys type what they
show; the keypad is back in numeric mode once the program has ended."""

import tmux_harness as h


class Keypad(h.ScreenTest):
    def keypad_mode(self):
        return self.t.display("#{keypad_flag}")

    def test_keypad_digits_and_enter_answer_and_the_mode_is_handed_back(self):
        self.assertEqual(self.keypad_mode(), "0")
        self.start_program()
        self.t.wait_until(lambda: self.keypad_mode() == "1", "the keypad in application mode")
        self.t.keys("KP1", "KP2", "KP.", "KP5")
        self.t.wait_for_row(1, h.FIRST_PROMPT + "12.5")
        h.finish_small_road(self.t, "N! = 479001600", enter="KPEnter")
        self.assertEqual(self.keypad_mode(), "0")

    def test_ctrl_j_still_ends_nothing(self):
        self.start_program()
        h.type_answer(self.t, "1")
        self.t.keys("C-j")
        self.t.type("5")
        self.t.wait_for_row(1, h.FIRST_PROMPT + "15")
        self.t.keys("KPEnter")
        self.t.wait_for_row(4, "N! = 1307674368000")
        self.t.keys("KPEnter")
        h.wait_for_exit(self.t, 0)


if __name__ == "__main__":
    h.main()
