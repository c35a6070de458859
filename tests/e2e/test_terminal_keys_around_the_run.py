"""Keys typed around the run reach their place, on a pseudo-terminal played
here: typed before the program has the terminal (in the cooked mode a shell
leaves, which turns every Enter into a line feed), they are the answers they
were; typed during the end's wait for the terminal's answers, they end the
wait and are left for the shell, and nothing of an answer is; a stop with an
answer still to come waits for it, so that the shell gets none of it, and
the job goes on with fg; a sequence cut by a stop of the whole process
(SIGSTOP) does not swallow the keys typed once it goes on."""

import os
import signal
import tempfile
import termios
import time
import unittest

import terminal_play as t
from terminal_play import FIRST_PROMPT_SHOWN, At, Pause, Send, repeat_shown, typed_shown
from transcript import TIME_SCALE

ST = b"\x1b\\"
STYLE = b"\x1bP1$r2 q" + ST  # the cursor style: steady block
DA1 = b"\x1b[?62;22c"
ANSWERS = STYLE + DA1
CURSOR_HIDDEN = b"\x1b[?25l"

END_MARGIN = 0.5 * TIME_SCALE  # from what the end waits for to the exit
SETTLE = 0.3 * TIME_SCALE      # for bytes still crossing the pty after the last write

# The rows of 25! and 7!, worked out by hand: the large road lists its four
# groups of seven digits, the top one shorter, on one row; the small road
# prints the product.
RESULT_25 = "  15511210043330985984000000      FINE"
RESULT_7 = "N! = 5040"
RESULT_12 = "N! = 479001600"


def tiocsti_allowed():
    """Whether the kernel lets this user put bytes into a terminal's input
    (TIOCSTI): always before Linux 6.2, then while dev.tty.legacy_tiocsti is
    1, and for a process with CAP_SYS_ADMIN."""
    try:
        with open("/proc/sys/dev/tty/legacy_tiocsti") as setting:
            if setting.read().strip() != "0":
                return True
    except FileNotFoundError:
        return True
    with open("/proc/self/status") as status:
        effective = next(line for line in status if line.startswith("CapEff:"))
    return bool(int(effective.split()[1], 16) & (1 << 21))


NO_TIOCSTI = "TIOCSTI refused here (dev.tty.legacy_tiocsti is 0, no CAP_SYS_ADMIN)"

# qemu-user translates TIOCSTI's byte as an int: for a big-endian guest the
# terminal gets another byte than the program gave.
INSTRUMENTED = os.environ.get("FATTORIALE_TEST_INSTRUMENTED", "")
TIOCSTI_MANGLED = INSTRUMENTED in ("qemu-s390x",)


def every_thread_asleep(pid):
    """Every thread of the process sleeps (the reader back in its poll, the
    main thread waiting for a key): what it read has been taken in, with the
    time it came."""
    tasks = "/proc/%d/task" % pid
    states = []
    for task in os.listdir(tasks):
        try:
            with open(os.path.join(tasks, task, "stat")) as stat:
                states.append(stat.read().rsplit(")", 1)[1].split()[0])
        except FileNotFoundError:
            continue  # a thread that has just ended
    return all(state == "S" for state in states)


def the_readers(pid):
    """The threads asleep in poll: the key reader (under qemu the emulator's
    own threads sleep elsewhere, and so do a sanitizer's). Where the kernel
    hides where a thread sleeps, every thread but the main one."""
    threads = [int(task) for task in os.listdir("/proc/%d/task" % pid)]

    def sleeps_in_poll(tid):
        try:
            with open("/proc/%d/task/%d/wchan" % (pid, tid)) as wchan:
                return wchan.read().strip() == "do_sys_poll"
        except OSError:
            return False
    return [tid for tid in threads if sleeps_in_poll(tid)] or [
        tid for tid in threads if tid != pid]


def wakes(pid, threads):
    """How many times these threads have gone to sleep: a reader's count
    grows once it has woken for bytes, taken them in and gone back to its
    poll."""
    total = 0
    for tid in threads:
        try:
            with open("/proc/%d/task/%d/status" % (pid, tid)) as status:
                total += next(int(line.split()[1]) for line in status
                              if line.startswith("voluntary_ctxt_switches:"))
        except FileNotFoundError:
            continue
    return total


def play(environment=None, **options):
    return t.Play(dict({"LC_ALL": "C.UTF-8"}, **(environment or {})), "utf-8", **options)


def child_of(pid):
    """The pid of the one child of `pid`, once there is one."""
    deadline = time.monotonic() + t.SCREEN_DEADLINE
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as children:
                found = children.read().split()
        except FileNotFoundError:
            found = []
        if found:
            return int(found[0])
        time.sleep(0.01)
    raise t.Failed("no child of %d" % pid)


def state(pid):
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def raw(fd):
    return not termios.tcgetattr(fd)[3] & termios.ICANON


class TypedBeforeTheStart(unittest.TestCase):
    """The terminal's cooked mode made each Enter typed before the start a
    line feed: they end their answers all the same, whatever the TERM."""

    def run_typed_before(self, term, typed, result):
        run = play({"TERM": term}, typed_before=typed)
        try:
            if term == "xterm-256color":  # the one of the three that asks
                run.run([At(0.05), Send(ANSWERS, answers=True)])
            else:
                run.until(lambda: run.exited_at is not None, "the end",
                          t.SCREEN_DEADLINE + t.REPLY_LIMIT)
                run.pump(0)
            self.assertEqual(run.process.returncode, 0, run.shown())
            self.assertTrue(run.screen().contains(result), run.shown())
            self.assertFalse(run.screen().contains(t.REFUSAL), run.shown())
            self.assertEqual(termios.tcgetattr(run.slave), run.settings_before)
            self.assertEqual(run.left_in_input(SETTLE), (0, b""))
        finally:
            run.close()

    def test_an_answer_and_the_empty_line_that_ends_the_run(self):
        for term in ("xterm-256color", "vt100", "linux"):
            with self.subTest(term=term):
                self.run_typed_before(term, b"25\r\r", RESULT_25)

    def test_a_paste_of_every_answer(self):
        self.run_typed_before("xterm-256color", b"5\rsi\r7\r\r", RESULT_7)


class TheEndsWait(unittest.TestCase):
    """No answer has come when the run ends (3, Enter, Enter): the end
    waits for them, until a byte comes that can be none of theirs."""

    CASES = [
        # name, what is typed at the end, what the shell then finds
        ("keys", b"ls\r", b"ls\r"),
        ("the answers, then keys", ANSWERS + b"ls\r", b"ls\r"),
        ("keys, then the answers", b"ls\r" + ANSWERS, b"ls\r"),
    ]

    def run_to_the_end(self, typed_at_the_end):
        run = play()
        run.play_steps([FIRST_PROMPT_SHOWN, Send(b"3\r"), repeat_shown()])
        run.pump(0)
        after_the_question = len(run.output)
        run.send(b"\r")
        # The line read, the cursor is hidden: the run is at its end.
        run.until(lambda: CURSOR_HIDDEN in run.output[after_the_question:], "the end's wait")
        run.sleep_until(time.monotonic() + 0.1)
        run.send(typed_at_the_end)
        run.until(lambda: run.exited_at is not None, "the end", t.SCREEN_DEADLINE + t.REPLY_LIMIT)
        run.pump(0)
        return run

    def test_the_wait_ends_at_the_first_key(self):
        run = self.run_to_the_end(b"ls\r")
        try:
            self.assertEqual(run.process.returncode, 0, run.shown())
            self.assertLess(run.exited_at - run.last_write_at, END_MARGIN,
                            "the end came %.2f s after the key, %.2f s after the query"
                            % (run.exited_at - run.last_write_at, run.exited_at - run.query_at))
        finally:
            run.close()

    @unittest.skipUnless(tiocsti_allowed(), NO_TIOCSTI)
    @unittest.skipIf(TIOCSTI_MANGLED, "%s hands the terminal other bytes than TIOCSTI gets"
                     % INSTRUMENTED)
    def test_keys_go_back_to_the_terminal_and_nothing_of_an_answer(self):
        for name, typed, left in self.CASES:
            with self.subTest(name):
                run = self.run_to_the_end(typed)
                try:
                    self.assertEqual(run.process.returncode, 0, run.shown())
                    self.assertEqual(termios.tcgetattr(run.slave), run.settings_before)
                    self.assertEqual(run.left_in_input(SETTLE), (len(left), left))
                finally:
                    run.close()


def repeat_question(run):
    return repeat_shown().test(run.screen())


def end_with_12(run):
    """2 and Enter after the 1 typed: 12!; then Enter at the repeat question."""
    run.send(b"2\r")
    run.until(lambda: run.screen().contains(RESULT_12), "12!")
    run.until(lambda: repeat_question(run), "the repeat question")
    run.send(b"\r")
    run.until(lambda: run.exited_at is not None, "the end")


class AStop(unittest.TestCase):
    def test_ctrl_z_waits_for_a_late_answer_and_the_job_goes_on_with_fg(self):
        # A shell with job control starts the program, reads a line once the
        # job has stopped, keeps it, and continues the job with fg.
        with tempfile.TemporaryDirectory(prefix="fattoriale-stop-") as scratch:
            line_file = os.path.join(scratch, "line")
            script = 'set -m; "$0"; IFS= read -r line; printf %s "$line" > "$1"; fg'
            run = play(command=["bash", "--norc", "--noprofile", "-c", script, t.PROGRAM,
                                line_file])
            try:
                # Ctrl+Z soon after the query, the answers 0.3 s later.
                run.play_steps([At(0.05), Send(b"\x1a"), Pause(0.3)])
                program = child_of(run.process.pid)
                self.assertNotEqual(state(program), "T", "stopped before the answers came")
                run.send(ANSWERS)
                run.until(lambda: state(program) == "T", "the stop")
                run.send(b"x\r")  # the shell's line: whatever the terminal holds, then x
                run.until(lambda: os.path.exists(line_file) and raw(run.slave), "fg")
                with open(line_file, "rb") as line:
                    self.assertEqual(line.read(), b"x")
                run.until(lambda: run.screen().has_row(t.PROMPT_ROW), "the screen again")
                run.send(b"1")
                run.until(lambda: typed_shown("1").test(run.screen()), "1 typed")
                end_with_12(run)
                self.assertEqual(run.process.returncode, 0, run.shown())
            finally:
                run.close()

    def test_keys_typed_after_a_sigstop_are_keys(self):
        # ESC [ read, then the whole process held for 2 s, far past the
        # wait for the rest of the sequence: 12 typed at once after it is 12.
        run = play()
        try:
            pid = run.process.pid
            run.play_steps([At(0.05), Send(ANSWERS, answers=True), FIRST_PROMPT_SHOWN,
                            Send(b"1"), typed_shown("1")])
            run.until(lambda: every_thread_asleep(pid), "the 1 taken in")
            readers = the_readers(pid)
            before = wakes(pid, readers)
            run.send(b"\x1b[")
            # An empty input queue is not enough: the pty hands written bytes
            # to the terminal's queue later, from a kernel worker, which on a
            # busy machine may come only after the stop. And stopped between
            # its read and its reading of the clock, the reader would date
            # ESC [ after the stop too. So: woken, and asleep again, with
            # nothing left to read.
            run.until(lambda: wakes(pid, readers) > before and t.queued(run.slave) == 0
                      and every_thread_asleep(pid), "ESC [ taken in")
            os.kill(run.process.pid, signal.SIGSTOP)
            run.sleep_until(time.monotonic() + 2.0)
            os.kill(run.process.pid, signal.SIGCONT)
            end_with_12(run)
            self.assertEqual(run.process.returncode, 0, run.shown())
        finally:
            run.close()


class LostOutput(unittest.TestCase):
    def test_lost_output_still_takes_the_answers(self):
        # The standard output on a full device, the keys from the terminal:
        # the first prompt cannot be written, and the answers come later.
        with open("/dev/full", "wb") as full:
            run = play(output=full.fileno())
        try:
            run.run([At(0.3), Send(ANSWERS, answers=True)])
            self.assertEqual(run.process.returncode, 74)
            self.assertGreaterEqual(run.exited_at, run.answers_at)
            self.assertEqual(termios.tcgetattr(run.slave), run.settings_before)
            self.assertEqual(run.left_in_input(SETTLE), (0, b""))
        finally:
            run.close()


if __name__ == "__main__":
    unittest.main()
