"""The program under GNU screen, run inside the tmux pane: screen gives it
TERM=screen and draws its window on the pane. Screen does not take a DCS
string it does not know and shows its body as text, so the program must send
it no cursor-style query: the pane's first row is the prompt and nothing of
a query is anywhere on the first screen; the dialogue then works as
anywhere else.

Screen reads no configuration but its own (HOME, SYSSCREENRC and -c point
into the scratch directory), keeps its socket in a private directory there,
and ends with the pane (autodetach off) or, at the latest, when the test
quits it."""

import os
import shlex
import shutil
import signal
import subprocess
import time

import tmux_harness as h

QUERY_PIECES = ("$q", "q q", "P$q")


class GnuScreen:
    """A GNU screen session of its own, started from the pane's shell."""

    def __init__(self, tmux, name):
        self.tmux = tmux
        self.name = name
        self.dir = tmux.path("gnu-screen")
        self.sockets = os.path.join(self.dir, "sockets")
        os.mkdir(self.dir, 0o700)
        os.mkdir(self.sockets, 0o700)
        self.config = os.path.join(self.dir, "screenrc")
        with open(self.config, "w") as f:
            f.write("startup_message off\n")
            f.write("autodetach off\n")  # a hangup ends the session
            f.write("term screen\n")
            f.write("vbell off\n")
            f.write("hardstatus off\n")
        self.system_config = os.path.join(self.dir, "system-screenrc")
        open(self.system_config, "w").close()
        self.environment = dict(os.environ, SCREENDIR=self.sockets, HOME=self.dir,
                                SYSSCREENRC=self.system_config)
        for variable in ("SCREENRC", "STY", "WINDOW"):
            self.environment.pop(variable, None)

    def file(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.file(name)) as f:
            return f.read().strip()

    def start(self, program):
        """Runs `program` in the session from the pane's shell, which reports
        screen's own exit status as "[exit N]"; the program's TERM and exit
        status land in files of their own."""
        inner = self.file("inner")
        with open(inner, "w") as f:
            f.write('echo "$TERM" > %s\n' % shlex.quote(self.file("term")))
            f.write("%s\n" % shlex.quote(program))
            f.write("echo $? > %s\n" % shlex.quote(self.file("status")))
        outer = self.file("outer")
        with open(outer, "w") as f:
            f.write("unset SCREENRC STY WINDOW\n")
            for variable in ("SCREENDIR", "HOME", "SYSSCREENRC"):
                f.write("export %s=%s\n" % (variable, shlex.quote(self.environment[variable])))
            f.write("exec screen -c %s -S %s /bin/sh %s\n"
                    % (shlex.quote(self.config), self.name, shlex.quote(inner)))
        h.start(self.tmux, "/bin/sh " + shlex.quote(outer), question=False)

    def sessions(self):
        """The sockets of the sessions still there."""
        try:
            return os.listdir(self.sockets)
        except FileNotFoundError:
            return []

    def quit(self):
        """Ends the session if it is still there: screen's own quit, then
        the session's process itself (its pid names its socket)."""
        if not self.sessions():
            return
        subprocess.run(["screen", "-S", self.name, "-X", "quit"], env=self.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20,
                       check=False)
        deadline = time.monotonic() + 10
        while True:
            alive = [pid for pid in self.session_pids() if not h.exited(pid)]
            if not alive or time.monotonic() > deadline:
                return
            if time.monotonic() > deadline - 5:  # screen did not quit: end it
                for pid in alive:
                    os.kill(pid, signal.SIGKILL)
            time.sleep(h.POLL_SECONDS)

    def session_pids(self):
        """The pids of the session processes whose sockets are left, as long
        as they are screen's."""
        pids = []
        for socket in self.sessions():
            pid = socket.split(".", 1)[0]
            try:
                with open("/proc/%s/comm" % pid) as f:
                    if pid.isdigit() and f.read().strip() == "screen":
                        pids.append(int(pid))
            except OSError:
                pass
        return pids


class UnderGnuScreen(h.ScreenTest):
    def setUp(self):
        super().setUp()
        if shutil.which("screen") is None:
            self.fail("GNU screen is needed for this test (Debian's package screen; "
                      "scripts/deps.sh installs it)")
        self.screen = GnuScreen(self.t, "fattoriale-%d" % os.getpid())
        self.addCleanup(self.screen.quit)  # before the server ends, and its directory

    def test_the_first_row_is_the_prompt_and_the_dialogue_works(self):
        t = self.t
        self.screen.start(h.PROGRAM)
        # The prompt comes after the clear: once it is on row 1, the rest of
        # the first screen is there too.
        rows = t.wait_for(lambda rows: h.FIRST_PROMPT.rstrip() in rows[0],
                          "the first prompt on row 1", timeout=30)
        self.assertEqual(self.screen.read("term"), "screen")
        self.assertEqual(rows, [h.FIRST_PROMPT.rstrip()] + [""] * 24, t.describe())
        t.wait_for_cursor(1, h.ANSWER_COLUMN, "the cursor after the first prompt")
        h.type_answer(t, "5")
        t.keys("Enter")
        t.wait_for_row(4, "N! = 120")
        rows = t.wait_for_text(h.REPEAT_LAST_LINE)
        for row in rows:
            for piece in QUERY_PIECES:
                self.assertNotIn(piece, row, t.describe())
        t.keys("Enter")
        h.wait_for_exit(t, 0)  # screen's status, once it has ended
        t.wait_until(lambda: not self.screen.sessions(), "the screen session gone")
        self.assertEqual(self.screen.read("status"), "0")


if __name__ == "__main__":
    h.main()
