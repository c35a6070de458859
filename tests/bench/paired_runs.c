/* Times whole processes side by side: every round runs each command once,
   the order rotated from round to round, so that a drift of the machine's
   speed falls on all of them alike. No shell stands between: each command is
   spawned directly, its input from a file (or /dev/null), its output into a
   file (or /dev/null). With a text to wait for, the command runs on a
   pseudo-terminal of its own instead and is timed from its start to the
   moment that text has come; then it is killed.

   Usage: paired_runs ROUNDS WARMUP CPU COMMAND...
     COMMAND: NAME INPUT OUTPUT UNTIL ARGV... ;
     INPUT, OUTPUT: a path, or - for /dev/null; UNTIL: - to time the whole
     run, or the text whose arrival ends the timing on a pseudo-terminal.
     CPU: the processor the timer and its children are pinned to, -1 none.
   Prints one line per counted run: "run ROUND NAME NANOSECONDS STATUS". */

#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { maxCommands = 8, ptyDeadlineSeconds = 20 };

struct Command {
  const char* name;
  const char* input;
  const char* output;
  const char* until;
  char** argv;
};

static void die(const char* what, const char* detail) {
  fprintf(stderr, "paired_runs: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
  exit(2);
}

static long long nowNanoseconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static const char* pathOrNull(const char* path) {
  return strcmp(path, "-") == 0 ? "/dev/null" : path;
}

static int waitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) die("waitpid", strerror(errno));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/* The whole run, from the spawn to the end reaped. */
static long long timeWholeRun(const struct Command* command, int* status) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, pathOrNull(command->input), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, pathOrNull(command->output),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child;
  const long long start = nowNanoseconds();
  const int failed = posix_spawn(&child, command->argv[0], &actions, NULL, command->argv, environ);
  if (failed) die(command->argv[0], strerror(failed));
  *status = waitFor(child);
  const long long end = nowNanoseconds();
  posix_spawn_file_actions_destroy(&actions);
  return end - start;
}

static int openTerminal(char* slaveName, size_t size) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) || unlockpt(master) || ptsname_r(master, slaveName, size))
    die("no pseudo-terminal", strerror(errno));
  const struct winsize screen = {.ws_row = 25, .ws_col = 80};
  ioctl(master, TIOCSWINSZ, &screen);
  return master;
}

/* Reads what the command writes until `until` has come; false at the
   deadline or when the terminal closes first. */
static int readUntil(int master, const char* until, long long deadline) {
  static char seen[1 << 16];
  size_t have = 0;
  const size_t wanted = strlen(until);
  for (;;) {
    const long long left = (deadline - nowNanoseconds()) / 1000000;
    if (left <= 0) return 0;
    struct pollfd watch = {.fd = master, .events = POLLIN};
    const int ready = poll(&watch, 1, (int)left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    if (have == sizeof seen) {  // keep the tail, where the text may be starting
      memmove(seen, seen + have - wanted, wanted);
      have = wanted;
    }
    const ssize_t got = read(master, seen + have, sizeof seen - have);
    if (got <= 0) return 0;
    have += (size_t)got;
    if (memmem(seen, have, until, wanted) != NULL) return 1;
  }
}

/* From the spawn to the arrival of the awaited text on the terminal. */
static long long timeUntilShown(const struct Command* command, int* status) {
  char slaveName[128];
  const int master = openTerminal(slaveName, sizeof slaveName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened after setsid, the terminal becomes the command's controlling one.
  posix_spawn_file_actions_addopen(&actions, 0, slaveName, O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t child;
  const long long start = nowNanoseconds();
  const int failed =
      posix_spawn(&child, command->argv[0], &actions, &attributes, command->argv, environ);
  if (failed) die(command->argv[0], strerror(failed));
  const int shown = readUntil(master, command->until, start + ptyDeadlineSeconds * 1000000000LL);
  const long long end = nowNanoseconds();
  kill(child, SIGKILL);
  waitFor(child);
  close(master);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (!shown) die("the awaited text never came from", command->name);
  *status = 0;
  return end - start;
}

static void pinTo(int cpu) {
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET((size_t)cpu, &set);
  if (sched_setaffinity(0, sizeof set, &set)) die("cannot pin to the processor", strerror(errno));
}

static int parseCommands(int argc, char** argv, int at, struct Command* commands) {
  int count = 0;
  while (at < argc) {
    if (count == maxCommands) die("too many commands", NULL);
    if (argc - at < 5) die("a command needs NAME INPUT OUTPUT UNTIL ARGV... ;", NULL);
    struct Command* c = &commands[count++];
    c->name = argv[at];
    c->input = argv[at + 1];
    c->output = argv[at + 2];
    c->until = strcmp(argv[at + 3], "-") == 0 ? NULL : argv[at + 3];
    c->argv = &argv[at + 4];
    at += 4;
    while (at < argc && strcmp(argv[at], ";") != 0) ++at;
    if (at == argc) die("a command does not end with ;", c->name);
    argv[at++] = NULL;  // the end of that command's argv
  }
  if (count == 0) die("no command", NULL);
  return count;
}

int main(int argc, char** argv) {
  if (argc < 4) die("usage: paired_runs ROUNDS WARMUP CPU COMMAND...", NULL);
  const int rounds = atoi(argv[1]);
  const int warmup = atoi(argv[2]);
  struct Command commands[maxCommands];
  const int count = parseCommands(argc, argv, 4, commands);
  pinTo(atoi(argv[3]));
  for (int round = -warmup; round < rounds; ++round) {
    const int first = (round + warmup) % count;
    for (int k = 0; k < count; ++k) {
      const struct Command* command = &commands[(first + k) % count];
      int status;
      const long long spent =
          command->until ? timeUntilShown(command, &status) : timeWholeRun(command, &status);
      if (round >= 0) printf("run %d %s %lld %d\n", round, command->name, spent, status);
    }
  }
  return 0;
}
