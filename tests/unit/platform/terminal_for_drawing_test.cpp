/*
 * Runs openTerminalAnew against a real pseudo-terminal: the new descriptor must reach the same
 * terminal while carrying flags of its own. A byte written through it is read back at the master
 * end. Descriptors that are no terminal must give -1.
 */
#include "platform/terminal_for_drawing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace fattoriale {
namespace {

struct PseudoTerminal {
  // The slave can be opened only after grantpt and unlockpt, and O_NOCTTY keeps either end from
  // becoming the test's controlling terminal.
  PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(slave, 0);
  }
  ~PseudoTerminal() {
    ::close(slave);
    ::close(master);
  }
  int master = -1;
  int slave = -1;
};

// Device and inode together identify a file; a failed fstat counts as different.
bool sameFile(int a, int b) {
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The wait ends after five seconds, so a lost byte fails the test instead of hanging it.
std::string readSome(int fd) {
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, 5000) != 1) return "";
  char bytes[64];
  const ssize_t got = ::read(fd, bytes, sizeof bytes);
  return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : "";
}

// A description of its own: the same terminal, non-blocking and closed on
// exec, while the one it came from keeps its flags.
TEST(OpenTerminalAnew, OpensTheSameTerminalNonBlockingAndLeavesTheFirstAsItWas) {
  PseudoTerminal terminal;
  const int before = ::fcntl(terminal.slave, F_GETFL);
  const int fd = openTerminalAnew(terminal.slave);
  ASSERT_GE(fd, 0);
  EXPECT_NE(fd, terminal.slave);
  EXPECT_TRUE(sameFile(fd, terminal.slave));
  const int flags = ::fcntl(fd, F_GETFL);
  EXPECT_EQ(flags & O_ACCMODE, O_WRONLY);
  EXPECT_NE(flags & O_NONBLOCK, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  // Status flags belong to the open file description, so a mere dup would show O_NONBLOCK here
  // too.
  EXPECT_EQ(::fcntl(terminal.slave, F_GETFL), before);
  ASSERT_EQ(::write(fd, "x", 1), 1);
  EXPECT_EQ(readSome(terminal.master), "x");
  ::close(fd);
}

TEST(OpenTerminalAnew, NoTerminalGivesNone) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const int null = ::open("/dev/null", O_WRONLY);
  for (const int fd : {ends[1], null, -1}) EXPECT_EQ(openTerminalAnew(fd), -1) << fd;
  for (const int fd : {ends[0], ends[1], null}) ::close(fd);
}

}  // namespace
}  // namespace fattoriale
