"""Runs programs inside a private tmux server and looks at the screen.

Each Tmux object owns its own server (no user config) with one session of one
pane running a plain POSIX shell (dash on Debian, which leaves the terminal
alone: a program that forgets to restore it shows). The server's socket lives
in the object's own scratch directory, named after the test process; close()
kills the server and removes the directory, socket and all. close() runs on
every way out: the test's cleanup, at exit (a failure or Ctrl+C that skips
the cleanups) and on SIGTERM or SIGHUP; a test killed outright leaves its
directory behind, and the next Tmux() ends that server and removes it.
Waits poll capture-pane until a deadline and fail with the whole picture:
the screen, the cursor, the history and the pane's terminal settings. The
pane's programs run in the C.UTF-8 locale unless a test sets another.

A test file holds only what is its own: its cases derive from ScreenTest
(a server of their own per test, the terminal's settings from before the
start, the checks that the terminal was handed back) and it ends with
main(), which takes the program under test from the command line.
"""

import atexit
import fcntl
import glob
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

# The helpers shared with the other tests (tests/) for the files that import this one.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

PROMPT = "$ "
POLL_SECONDS = 0.02
SCRATCH_PREFIX = "fattoriale-screen-"
# The program under test, an absolute path: main() sets it.
PROGRAM = None
# The servers of this process that are not closed yet.
_open_servers = set()


def program_from_argv():
    """The program under test: the first argument (ctest passes its path)."""
    if len(sys.argv) < 2:
        sys.exit("usage: %s path/to/fattoriale [unittest options]" % sys.argv[0])
    program = os.path.abspath(sys.argv.pop(1))
    if not os.access(program, os.X_OK):
        sys.exit("not an executable program: %s" % program)
    if shutil.which("tmux") is None:
        sys.exit("tmux is needed for the screen tests")
    return program


def _scratch_parent():
    """Where the scratch directories go: a socket path must stay short."""
    parent = tempfile.gettempdir()
    return parent if len(parent) <= 60 else "/tmp"


def _process_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def _kill_server(socket_args):
    subprocess.run(["tmux", *socket_args, "kill-server"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=20, check=False)


def _sweep_leftovers():
    """Ends the servers of test processes that died without closing them (a
    timeout's SIGKILL allows no cleanup) and removes what they left: their
    scratch directories, and the sockets that tmux itself keeps under
    tmux-UID for servers started by name, as earlier harnesses did."""
    for path in glob.glob(os.path.join(_scratch_parent(), SCRATCH_PREFIX + "*-*")):
        found = re.fullmatch(re.escape(SCRATCH_PREFIX) + r"(\d+)-\w+", os.path.basename(path))
        if not found or _process_alive(int(found.group(1))):
            continue
        socket = os.path.join(path, "tmux.sock")
        if os.path.exists(socket):
            _kill_server(["-S", socket])
        shutil.rmtree(path, ignore_errors=True)
    socket_dir = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), "tmux-%d" % os.getuid())
    for path in glob.glob(os.path.join(socket_dir, "fattoriale-*")):
        found = re.fullmatch(r"fattoriale-(?:shot-)?(\d+)(?:-\w+)?", os.path.basename(path))
        if not found or _process_alive(int(found.group(1))):
            continue
        _kill_server(["-S", path])
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass


def _close_all():
    for server in list(_open_servers):
        server.close()


def _end_on_signal(signum, frame):
    # SystemExit unwinds the test like a failure would, and atexit closes
    # what is still open.
    raise SystemExit(128 + signum)


atexit.register(_close_all)
for _signal in (signal.SIGTERM, signal.SIGHUP):
    if signal.getsignal(_signal) == signal.SIG_DFL:
        signal.signal(_signal, _end_on_signal)


class Tmux:
    def __init__(self, width=80, height=25, history_limit=50000):
        _sweep_leftovers()
        self.dir = tempfile.mkdtemp(prefix="%s%d-" % (SCRATCH_PREFIX, os.getpid()),
                                    dir=_scratch_parent())
        self.socket = os.path.join(self.dir, "tmux.sock")
        self.closed = False
        _open_servers.add(self)
        try:
            self._start_server(width, height, history_limit)
        except BaseException:
            self.close()
            raise

    def _start_server(self, width, height, history_limit):
        self.width = width
        self.height = height
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g history-limit %d\n" % history_limit)
            f.write("set -g status off\n")
            f.write("set -g remain-on-exit on\n")
            # The pane's TERM, whatever this build of tmux defaults to: what
            # the program sends follows its entry.
            f.write("set -g default-terminal tmux-256color\n")
        self.config = config
        # dash takes its prompt from the ENV file (it ignores PS1 from the environment as root).
        rc = os.path.join(self.dir, "shrc")
        with open(rc, "w") as f:
            f.write("PS1='%s'\n" % PROMPT)
        self._tmux("new-session", "-d", "-s", "main", "-x", str(width), "-y", str(height),
                   "-e", "ENV=" + rc, "-e", "LC_ALL=C.UTF-8", "-c", self.dir, "/bin/sh")
        # A client attached elsewhere can change a new session's size: pin it.
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))
        self.wait_for(lambda s: s[0].startswith(PROMPT.strip()), "the shell's first prompt")

    # -- plumbing ---------------------------------------------------------
    def _tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", self.config, *args],
                                capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def close(self):
        """Kills the server (and so the pane's shell and program) and removes
        the scratch directory with the socket, which tmux leaves behind."""
        if self.closed:
            return
        self.closed = True
        _open_servers.discard(self)
        try:
            _kill_server(["-S", self.socket])
        finally:
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def path(self, name):
        """A file in the session's own scratch directory (the shell's cwd)."""
        return os.path.join(self.dir, name)

    # -- input ------------------------------------------------------------
    def keys(self, *names):
        """Key names as tmux knows them (Enter, Left, F1, C-s, M-a ...)."""
        self._tmux("send-keys", "-t", "main", *names)

    def type(self, text):
        """Literal text."""
        if text.endswith(";"):  # tmux takes a trailing ';' for its command separator
            text = text[:-1] + "\\;"
        self._tmux("send-keys", "-t", "main", "-l", text)

    def bytes(self, data):
        self._tmux("send-keys", "-t", "main", "-H", *("%02x" % b for b in data))

    def run(self, command_line):
        """Types a command line into the pane's shell and presses Enter."""
        self.answer(command_line)

    def answer(self, text):
        """Types literal text and presses Enter: an answer to a question."""
        self.type(text)
        self.keys("Enter")

    def clear(self, first=None):
        """Clears the screen from the shell, after the command line `first`
        if there is one, and waits for the prompt alone at the top."""
        self.run("clear" if first is None else first + "; clear")
        self.wait_for(lambda rows: rows[0] == PROMPT.strip() and not any(rows[1:]),
                      "a clear screen")

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # -- output -----------------------------------------------------------
    def record(self):
        """From now on every byte that the pane's programs write is kept
        (the shell's too); recorded() returns them."""
        self.recording = self.path("pane-output.bin")
        open(self.recording, "wb").close()
        self._tmux("pipe-pane", "-t", "main", "-o", "cat >> " + shlex.quote(self.recording))

    def recorded(self):
        with open(self.recording, "rb") as f:
            return f.read()

    def file_bytes(self, name):
        """What a file in the scratch directory holds now."""
        with open(self.path(name), "rb") as f:
            return f.read()

    def wait_for_recorded(self, data, timeout=15):
        """The recorded bytes hold `data` (they reach the file a little after
        the screen)."""
        self.wait_until(lambda: data in self.recorded(), "%r in the pane's output" % data, timeout)
        return self.recorded()

    def screen(self):
        """The pane's rows, trailing blanks removed, always `height` of them."""
        rows = self._tmux("capture-pane", "-p", "-t", "main").split("\n")
        rows = [r.rstrip() for r in rows[: self.height]]
        return rows + [""] * (self.height - len(rows))

    def history(self):
        """The scrollback only, oldest first."""
        text = self._tmux("capture-pane", "-p", "-t", "main", "-S", "-", "-E", "-1")
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return [line.rstrip() for line in lines] if self.history_size() else []

    def everything(self):
        """Scrollback and screen, oldest first."""
        return self.history() + self.screen()

    def display(self, fmt):
        return self._tmux("display", "-p", "-t", "main", fmt).strip()

    def cursor(self):
        """(row, column), both from 1."""
        x, y = self.display("#{cursor_x},#{cursor_y}").split(",")
        return int(y) + 1, int(x) + 1

    def cursor_visible(self):
        return self.display("#{cursor_flag}") == "1"

    def wraps(self):
        return self.display("#{wrap_flag}") == "1"

    def history_size(self):
        return int(self.display("#{history_size}"))

    def bell_rang(self):
        return self.display("#{window_bell_flag}") == "1"

    def pane_tty(self):
        return self.display("#{pane_tty}")

    def shell_pid(self):
        return int(self.display("#{pane_pid}"))

    def stty(self):
        """The pane terminal's settings, as `stty -g` prints them."""
        return subprocess.run(["stty", "-g", "-F", self.pane_tty()], capture_output=True,
                              text=True, check=True).stdout.strip()

    def stty_readable(self):
        return subprocess.run(["stty", "-a", "-F", self.pane_tty()], capture_output=True,
                              text=True).stdout.strip()

    # -- processes ----------------------------------------------------------
    def child_pid(self, name, timeout=10):
        """The pid of the shell's child called `name`, once it runs."""
        deadline = time.monotonic() + timeout
        shell = self.shell_pid()
        while time.monotonic() < deadline:
            for pid in _children(shell):
                if _command_name(pid) == name[:15]:
                    return pid
            time.sleep(POLL_SECONDS)
        raise AssertionError("no process %r under the shell\n%s" % (name, self.describe()))

    # -- waiting ------------------------------------------------------------
    def wait_for(self, predicate, what, timeout=15):
        """Polls the screen until predicate(rows) holds; returns the rows."""
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError("waited %gs for %s\n%s" % (timeout, what, self.describe()))
            time.sleep(POLL_SECONDS)

    def wait_for_text(self, text, timeout=15):
        return self.wait_for(lambda rows: any(text in r for r in rows), repr(text), timeout)

    def wait_for_row(self, row, text, timeout=15):
        """Row `row` (from 1) reads exactly `text` (trailing blanks aside)."""
        return self.wait_for(lambda rows: rows[row - 1] == text.rstrip(),
                             "row %d to read %r" % (row, text), timeout)

    def wait_for_cursor(self, row, column, what, timeout=15):
        """The cursor at (row, column), both from 1."""
        self.wait_until(lambda: self.cursor() == (row, column), what, timeout)

    def wait_for_prompt_after(self, marker, timeout=15):
        """The shell prompt back on a row below the row that holds `marker`."""
        def ready(rows):
            seen = [i for i, r in enumerate(rows) if marker in r]
            return bool(seen) and any(r == PROMPT.strip() for r in rows[seen[-1] + 1:])
        return self.wait_for(ready, "the shell prompt after %r" % marker, timeout)

    def wait_until(self, condition, what, timeout=15):
        """Polls any condition (not the screen), failing with the picture."""
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise AssertionError("waited %gs for %s\n%s" % (timeout, what, self.describe()))
            time.sleep(POLL_SECONDS)

    def send_and_wait_taken(self, pid, send, timeout=15):
        """For a key whose effect does not show on the screen (the pause key,
        the key that resumes a held program): waits until the program is
        waiting with nothing left to read, calls send(), which sends the key
        in one tmux command, then waits until the program's main thread has
        woken for it and waits again, with every byte read."""
        before = self.wait_until_waiting(pid, timeout)
        send()
        self.wait_until(lambda: program_waiting(pid, self.pane_tty())
                        and voluntary_switches(pid) > before,
                        "the program to take the key and wait again", timeout)

    def wait_until_waiting(self, pid, timeout=15):
        """Waits until the program waits with nothing left to read; returns how
        often its main thread has gone to sleep so far."""
        self.wait_until(lambda: program_waiting(pid, self.pane_tty()),
                        "the program to wait for a key", timeout)
        return voluntary_switches(pid)

    def press_until_exit(self, pid, key="Enter", timeout=15):
        """Presses a key again and again until the process ends: for a final
        key prompt that throws away the keys typed during its short delay.
        Enter, because one that comes after the end only gives the shell an
        empty line."""
        deadline = time.monotonic() + timeout
        while not exited(pid):
            if time.monotonic() > deadline:
                raise AssertionError("pressed %s for %gs, the program is still running\n%s"
                                     % (key, timeout, self.describe()))
            self.keys(key)
            until = time.monotonic() + 0.1
            while time.monotonic() < until and not exited(pid):
                time.sleep(POLL_SECONDS)

    def describe(self):
        lines = ["--- screen %dx%d (row: text) ---" % (self.width, self.height)]
        try:
            for i, row in enumerate(self.screen(), 1):
                lines.append("%2d|%s" % (i, row))
            row, column = self.cursor()
            lines.append("cursor row %d column %d, visible %s, wrap %s" %
                         (row, column, self.cursor_visible(), self.wraps()))
            history = self.history()
            lines.append("--- history: %d rows, the last 8 ---" % len(history))
            lines.extend(history[-8:])
            lines.append("--- pane tty %s ---" % self.pane_tty())
            lines.append(self.stty_readable())
        except Exception as e:  # the picture must not hide the failure
            lines.append("(could not read the pane: %s)" % e)
        return "\n".join(lines)


def _children(parent):
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == parent:
                pids.append(int(entry))
    return pids


def _command_name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""


def cpu_ticks(pid):
    """User plus system CPU time of a process (all its threads), in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def process_state(pid):
    """The one-letter state of /proc/PID/stat: R, S, T (stopped), Z ...;
    "gone" once the process has been reaped."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"


def exited(pid):
    return process_state(pid) in ("Z", "gone")


# -- the program's threads, for keys that show nothing -------------------------
def _task_file(pid, tid, name):
    try:
        with open("/proc/%d/task/%d/%s" % (pid, tid, name)) as f:
            return f.read()
    except OSError:
        return ""


def voluntary_switches(pid):
    """How often the program's main thread has gone to sleep."""
    for line in _task_file(pid, pid, "status").splitlines():
        if line.startswith("voluntary_ctxt_switches:"):
            return int(line.split()[1])
    return -1


def unread_input(tty):
    """The bytes typed on a terminal that nothing has read yet."""
    fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    try:
        count = fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0))
        return struct.unpack("i", count)[0]
    finally:
        os.close(fd)


def program_waiting(pid, tty):
    """The program has read every byte typed and waits for more: every one of
    its threads sleeps, the main thread on a futex (its key queue's condition
    variable: the one thing it waits on with nothing to do; a held program
    waits there too). The key reader is checked before the main thread: once
    the reader sleeps it has handed on every key, and a main thread woken for
    one is no longer asleep."""
    try:
        tids = [int(t) for t in os.listdir("/proc/%d/task" % pid)]
    except OSError:
        return False
    if unread_input(tty) != 0:
        return False
    for tid in sorted(tids, key=lambda t: t == pid):  # the main thread last
        stat = _task_file(pid, tid, "stat")
        if not stat or stat.rsplit(")", 1)[1].split()[0] != "S":
            return False
    return "futex" in _task_file(pid, pid, "wchan")


def digits_only(text):
    return re.sub(r"[^0-9]", "", text)


# -- what fattoriale shows ----------------------------------------------------
FIRST_PROMPT = "introduci il numero N per calcolare N! e quindi premi tasto Invio: "
ANSWER_COLUMN = len(FIRST_PROMPT) + 1
REPEAT_OFFER = "se vuoi il fattoriale di un altro numero scrivi SI e quindi premi il tasto Invio"
REPEAT_LAST_LINE = "se vuoi uscire devi premere solo il tasto Invio"
KEY_PROMPT = "Hit any key to return to system"
REPEAT_PROMPT = " ? "


def start(tmux, command, redirections="", question=True, echo_status=True):
    """Runs the program from the pane's shell, which then reports its exit
    status on a row of its own as "[exit N]" (unless not `echo_status`: for
    a job that is to stop, as the shell would report as soon as it stops);
    when `question` (the keys come from the terminal), waits until the first
    question waits for its answer: the cursor shown after the prompt."""
    tmux.run(command + redirections + ('; echo "[exit $?]"' if echo_status else ""))
    if question:
        tmux.wait_for_row(1, FIRST_PROMPT)
        tmux.wait_until(lambda: tmux.cursor() == (1, ANSWER_COLUMN) and tmux.cursor_visible(),
                        "the cursor shown after the first prompt")


def type_answer(tmux, typed, row=1):
    """Types `typed` at the first question, asked on row `row`, and waits
    until the answer shows it: a key that depends on it may follow."""
    tmux.type(typed)
    return tmux.wait_for_row(row, FIRST_PROMPT + typed)


def finish_small_road(tmux, result_row, enter="Enter", question_row=None):
    """Ends the answer to the first question with `enter`, waits for the
    result on row 4 and the repeat question (its prompt on `question_row`
    too, when given), answers it with an empty line and waits for the normal
    end."""
    tmux.keys(enter)
    tmux.wait_for_row(4, result_row)
    tmux.wait_for_text(REPEAT_LAST_LINE)
    if question_row is not None:
        tmux.wait_for_row(question_row, REPEAT_PROMPT.rstrip())
    tmux.keys(enter)
    wait_for_exit(tmux, 0)


def wait_for_question_alone(tmux, typed="", what="the first question alone on the screen"):
    """Row 1 holds the first question with `typed` as its answer so far, and
    every other row is blank."""
    line = (FIRST_PROMPT + typed).rstrip()
    return tmux.wait_for(lambda rows: rows[0] == line and not any(rows[1:]), what)


def elapsed_as_t(rows):
    """The rows with the number of the elapsed-time row replaced by T."""
    head, tail = "     tempo impiegato: ", " secondi"
    return [head + "T" + tail if r.startswith(head) and r.endswith(tail) else r for r in rows]


def program_bytes(tmux):
    """What the program wrote, from a recording (Tmux.record) of a run that
    start() began: the bytes after the shell's echo of the command line, up
    to the shell's "[exit N]"."""
    data = tmux.recorded()
    echo_end = b'"[exit $?]"\r\n'
    start_at = data.find(echo_end)
    assert start_at >= 0, data[:200]
    data = data[start_at + len(echo_end):]
    end = data.rfind(b"[exit ")
    return data[:end] if end >= 0 else data


def wait_for_exit(tmux, status):
    """The "[exit N]" row and the shell prompt after it."""
    return tmux.wait_for_prompt_after("[exit %d]" % status)


# -- the test cases -------------------------------------------------------------
def pane_size(width, height):
    """Gives one ScreenTest case a pane of its own size instead of the class's
    PANE_SIZE."""
    def mark(test):
        test.pane_size = (width, height)
        return test
    return mark


class ScreenTest(unittest.TestCase):
    """A case with a tmux server of its own, self.t, started before the case
    and closed after it on every way out (its cleanup; Tmux itself sees to a
    failure that skips the cleanups), with a pane of PANE_SIZE unless the
    case is marked with pane_size(). self.before holds the pane terminal's
    settings from before anything ran in it."""

    PANE_SIZE = (80, 25)

    def setUp(self):
        width, height = getattr(getattr(self, self._testMethodName), "pane_size", self.PANE_SIZE)
        self.t = Tmux(width=width, height=height)
        self.addCleanup(self.t.close)
        self.before = self.t.stty()

    def start_program(self, before="", after="", question=True, echo_status=True):
        """start() with the program under test between `before` (variables,
        commands) and `after` (redirections, the rest of a pipeline)."""
        start(self.t, before + PROGRAM, after, question=question, echo_status=echo_status)

    def program_pid(self):
        """The pid of the program under test, once it runs."""
        return self.t.child_pid(os.path.basename(PROGRAM))

    def wait_for_raw_mode(self, what="raw mode"):
        """The program has taken the terminal: its settings are no longer the
        ones of before the start."""
        self.t.wait_until(lambda: self.t.stty() != self.before, what)

    def assert_handed_back(self, status=None, settings_only=False):
        """The terminal as the program found it: the settings of before the
        start, autowrap on, the cursor shown and the normal screen, not the
        alternate one (with `settings_only`, the settings alone). Given an
        exit status, it first waits for the shell's "[exit N]" row and prompt;
        it returns the screen."""
        rows = self.t.screen() if status is None else wait_for_exit(self.t, status)
        self.assertEqual(self.t.stty(), self.before,
                         "terminal settings not given back\n" + self.t.describe())
        if not settings_only:
            self.assertTrue(self.t.wraps(), "autowrap left off\n" + self.t.describe())
            self.assertTrue(self.t.cursor_visible(), "cursor left hidden\n" + self.t.describe())
            self.assertEqual(self.t.display("#{alternate_on}"), "0",
                             "alternate screen left on\n" + self.t.describe())
        return rows

    def assert_stopped(self, pid):
        """The program's job has stopped, the shell says so, and the terminal
        was handed back before the stop."""
        self.t.wait_until(lambda: process_state(pid) == "T", "the program to stop")
        self.t.wait_for_text("Stopped")
        self.assert_handed_back()

    def resume_with_fg(self, typed, raw):
        """fg for the stopped program: it redraws its whole screen, the first
        question with `typed` as its answer so far, and takes the terminal
        settings `raw` again."""
        self.t.run("fg")
        wait_for_question_alone(self.t, typed, "the whole screen redrawn")
        self.t.wait_until(lambda: self.t.stty() == raw, "raw mode again")


def main():
    """Runs the test file's cases on the program that its first argument
    names (ctest passes its path; unittest options may follow)."""
    global PROGRAM
    PROGRAM = program_from_argv()
    unittest.main(module="__main__")
