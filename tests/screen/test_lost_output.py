"""Output that cannot be written ends the run with a message on the standard
error, a line in Italian and one in English, and the status 74, the terminal
given back, whether the device is full or the pipe's reader has gone with
SIGPIPE ignored."""

import os

import tmux_harness as h

MESSAGE = ("fattoriale: errore di scrittura sull'uscita standard: ",
           "fattoriale: write error on standard output: ")
# Error texts in the C locale, so that they can be compared.
C_MESSAGES = "LC_ALL= LC_MESSAGES=C "


class LostOutput(h.ScreenTest):
    def assert_ended_with_message(self, error_text):
        rows = self.assert_handed_back(74)
        message = [i for i, r in enumerate(rows) if r.startswith("fattoriale:")]
        self.assertEqual(len(message), 2, self.t.describe())
        self.assertEqual(message[1], message[0] + 1, self.t.describe())
        self.assertEqual([rows[i] for i in message], [m + error_text for m in MESSAGE])
        self.assertEqual(rows[message[1] + 1], "[exit 74]")
        return rows

    def test_a_full_device_with_the_keys_from_the_terminal(self):
        # The first prompt cannot be written: the run ends before any key.
        self.start_program(before=C_MESSAGES, after=" >/dev/full", question=False)
        self.assert_ended_with_message("No space left on device")

    def test_a_reader_that_goes_away_with_sigpipe_ignored(self):
        fifo = self.t.path("out.fifo")
        os.mkfifo(fifo)
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        try:
            self.t.run("trap '' PIPE")
            self.start_program(before=C_MESSAGES, after=" >out.fifo", question=False)
            self.wait_for_raw_mode()
        finally:
            os.close(reader)
        self.t.answer("5")
        rows = self.assert_ended_with_message("Broken pipe")
        self.assertIn("5", rows[0])  # the echo of the answer


if __name__ == "__main__":
    h.main()
