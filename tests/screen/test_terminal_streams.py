"""Redirected standard streams: with the output in a file and the keys from
the terminal, the typed line is echoed on the terminal; with the input from a
pipe the screen is still drawn; with no terminal at all nothing but the
program's bytes comes out."""

import tmux_harness as h

# 5, then an empty line for the repeat question.
KEYS_FROM_A_PIPE = "printf '5\\r\\n\\r\\n' | "


class Streams(h.ScreenTest):
    def test_output_to_a_file_keys_from_the_terminal(self):
        self.start_program(after=" >out.txt", question=False)
        self.wait_for_raw_mode()
        self.t.type("25")
        # The echo of the line being typed, a row of its own (not the command line).
        self.t.wait_for(lambda rows: "25" in rows, "the echo of 25")
        self.t.keys("Enter")
        self.t.wait_until(lambda: h.REPEAT_LAST_LINE.encode() in self.t.file_bytes("out.txt"),
                          "the repeat question in the file")
        self.t.keys("Enter")
        self.assert_handed_back(0)
        output = self.t.file_bytes("out.txt")
        self.assertTrue(output.startswith(h.FIRST_PROMPT.encode() + b"25\r\n"), output[:120])
        self.assertIn(b"15511210043330985984000000", output.replace(b" ", b"").replace(b"\r\n", b""))
        self.assertNotIn(b"\x1b", output)

    def test_input_from_a_pipe_screen_on_the_terminal(self):
        self.start_program(before=KEYS_FROM_A_PIPE, question=False)
        rows = self.assert_handed_back(0)
        self.assertEqual(rows[0], h.FIRST_PROMPT + "5")
        self.assertEqual(rows[3], "N! = 120")

    def test_no_terminal_at_all_is_a_plain_filter(self):
        self.start_program(before=KEYS_FROM_A_PIPE, after=" >out.txt 2>err.txt",
                           question=False)
        self.assert_handed_back(0, settings_only=True)
        output = self.t.file_bytes("out.txt")
        self.assertTrue(output.startswith(h.FIRST_PROMPT.encode() + b"5\r\n"), output[:120])
        self.assertIn(b"N! = 120 \r\n", output)
        self.assertNotIn(b"\x1b", output)
        self.assertEqual(self.t.file_bytes("err.txt"), b"")


if __name__ == "__main__":
    h.main()
