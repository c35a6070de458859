"""Paired timings and their ratios, for the benchmark scripts.

Whole processes go through paired_runs (built beside the program), which
spawns each command itself, with no shell on either side, rounds in rotated
order, pinned to one processor. A ratio is given as the ratio of the
medians with the spread of the same ratio taken round by round: the middle
half of the per-round ratios, and their extremes."""

import os
import statistics
import subprocess


class Command:
    """One command of a set: its argv run directly, its input from a file
    (None: /dev/null), its output into a file (None: /dev/null); with
    `until`, on a pseudo-terminal of its own until that text has come."""

    def __init__(self, name, argv, input=None, output=None, until=None, status=0):
        if not name or any(c.isspace() for c in name):
            raise ValueError("a command's name is one word: %r" % name)
        self.name, self.argv = name, [os.path.abspath(argv[0])] + list(argv[1:])
        self.input, self.output, self.until, self.status = input, output, until, status

    def arguments(self):
        return [self.name, self.input or "-", self.output or "-", self.until or "-",
                *self.argv, ";"]


def pinned_processor():
    """The processor the runs are pinned to: the last one this process may use."""
    return max(os.sched_getaffinity(0))


def run(timer, commands, rounds, warmup, environment=None):
    """Runs the set; for each command's name its times in ms, round by round."""
    argv = [timer, str(rounds), str(warmup), str(pinned_processor())]
    for command in commands:
        argv += command.arguments()
    done = subprocess.run(argv, capture_output=True, text=True,
                          env=dict(os.environ, **(environment or {})))
    if done.returncode != 0:
        raise SystemExit("paired_runs failed: %s" % done.stderr.strip())
    times = {c.name: [None] * rounds for c in commands}
    expected = {c.name: c.status for c in commands}
    for line in done.stdout.splitlines():
        _, round_index, name, nanoseconds, status = line.split()
        if int(status) != expected[name]:
            raise SystemExit("%s ended with status %s, not %d" % (name, status, expected[name]))
        times[name][int(round_index)] = int(nanoseconds) / 1e6
    missing = [name for name, values in times.items() if None in values]
    if missing:
        raise SystemExit("paired_runs gave no time for some rounds of %s" % ", ".join(missing))
    return times


def divided(numerator, denominator, what):
    """numerator / denominator, refusing a denominator that is not above zero."""
    if not denominator > 0:
        raise SystemExit("%s: the time to divide by is %r, too small to compare with"
                         % (what, denominator))
    return numerator / denominator


def quartiles(values):
    """The lower quartile, median and upper quartile."""
    if len(values) < 2:
        return values[0], values[0], values[0]
    low, middle, high = statistics.quantiles(values, n=4, method="inclusive")
    return low, middle, high


class Ratio:
    """A / B from paired samples: sample k of A with sample k of B."""

    def __init__(self, a, b, what):
        if len(a) != len(b) or not a:
            raise SystemExit("%s: %d samples against %d, not paired" % (what, len(a), len(b)))
        self.a, self.b = statistics.median(a), statistics.median(b)
        self.value = divided(self.a, self.b, what)
        per_pair = [divided(x, y, what) for x, y in zip(a, b)]
        self.low, self.middle, self.high = quartiles(per_pair)
        self.least, self.most = min(per_pair), max(per_pair)
        self.pairs = len(per_pair)

    def spread(self):
        return ("per pair %.2f-%.2f, middle half %.2f-%.2f, %d pairs" %
                (self.least, self.most, self.low, self.high, self.pairs))

    def against(self, what):
        """"1.52 x what (the spread)"."""
        return "%.2f x %s (%s)" % (self.value, what, self.spread())
