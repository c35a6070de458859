"""The real program on a pseudo-terminal of the test's own: the pair opened
at a size, and the program started in a session of its own with the slave as
its controlling terminal and its standard streams (the input may come from a
pipe instead). The tests read and write the master side themselves."""

import fcntl
import os
import struct
import subprocess
import termios


def open_pair(rows=25, columns=80):
    """A pty pair (master, slave) whose terminal has the given size."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    return master, slave


def start(program, slave, environment, piped_input=False, command=None, output=None):
    """The program on the slave, with `environment` added to this one's; with
    piped_input its standard input is a pipe (the Popen's stdin). `command`
    runs instead of the program alone (a shell that starts it, say), and
    `output` (a descriptor) is the standard output instead of the slave."""
    return subprocess.Popen(
        command or [program], stdin=subprocess.PIPE if piped_input else slave,
        stdout=slave if output is None else output, stderr=slave,
        env=dict(os.environ, **environment), start_new_session=True,
        preexec_fn=lambda: fcntl.ioctl(slave, termios.TIOCSCTTY, 0))
