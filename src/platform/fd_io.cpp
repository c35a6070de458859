#include "platform/fd_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace fattoriale {
namespace {

// How a file takes a write. One that never waits, or a descriptor opened
// non-blocking, is written at once: a non-blocking one says EAGAIN for what
// does not fit, and is waited for then. A blocking pipe or terminal that poll
// calls writable takes PIPE_BUF bytes without blocking, not always more: a
// bigger write could hold the program in it while the run must end.
struct WriteManner {
  bool waitFirst;
  std::size_t pieceSize;
};

constexpr WriteManner atOnce{false, SIZE_MAX};
constexpr WriteManner inSafePieces{true, PIPE_BUF};

bool isMemoryDevice(const struct stat& status) {
#ifdef __linux__
  // Major 1 is Linux's memory devices: 3 null, 5 zero, 7 full.
  const unsigned minorNumber = minor(status.st_rdev);
  return S_ISCHR(status.st_mode) && major(status.st_rdev) == 1 &&
         (minorNumber == 3 || minorNumber == 5 || minorNumber == 7);
#else
  (void)status;
  return false;
#endif
}

bool writesNeverWait(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || isMemoryDevice(status));
}

bool isNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

// With no end to notice nothing can cut a wait short: any file takes the
// whole buffer in writes that may block, waiting only when a non-blocking one
// says it is full.
WriteManner mannerOf(OutputFile file, bool endMatters) {
  if (!endMatters || file.neverWaits || isNonBlocking(file.fd)) return atOnce;
  return inSafePieces;
}

// The same where the file's type is not known yet: a non-blocking descriptor
// needs no fstat.
WriteManner mannerOfSeldomWritten(int fd) {
  if (isNonBlocking(fd) || writesNeverWait(fd)) return atOnce;
  return inSafePieces;
}

enum class Wait : std::uint8_t { writable, timedOut, endNoticed, failed };

// Waits until fd takes bytes: for ever, or for endGrace once ending is set.
// endFd, when watched, ends the wait as soon as it becomes readable. poll,
// not select: a descriptor numbered past FD_SETSIZE is as good as any, and
// the sanitizers see the wait (a signal that comes during it is handled).
Wait waitUntilWritable(int fd, int endFd, bool ending) {
  const bool watchEnd = endFd >= 0 && !ending;
  pollfd watched[2] = {{fd, POLLOUT, 0}, {endFd, POLLIN, 0}};
  const int grace = static_cast<int>(endGrace.count());
  const int count = ::poll(watched, watchEnd ? 2 : 1, ending ? grace : -1);
  if (count < 0) return Wait::failed;
  if (count == 0) return Wait::timedOut;
  // An error or a hang-up on fd: the write that follows tells which.
  if (watched[0].revents != 0) return Wait::writable;
  return Wait::endNoticed;
}

WriteResult writeWith(int fd, WriteManner manner, std::string_view bytes, int endFd, bool ending) {
  bool wait = manner.waitFirst;
  while (!bytes.empty()) {
    switch (wait ? waitUntilWritable(fd, endFd, ending) : Wait::writable) {
      case Wait::writable:
        break;
      case Wait::endNoticed:
        ending = true;
        continue;
      case Wait::timedOut:
        return {WriteOutcome::givenUp, 0};
      case Wait::failed:
        if (errno == EINTR) continue;
        return {WriteOutcome::failed, errno};
    }
    const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), manner.pieceSize));
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      wait = manner.waitFirst;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait = true;  // a non-blocking file that is full
    } else {
      return {WriteOutcome::failed, written < 0 ? errno : EIO};
    }
  }
  return {};
}

}  // namespace

OutputFile outputFile(int fd) {
  return {fd, writesNeverWait(fd)};
}

WriteResult writeAll(OutputFile file, std::string_view bytes, int endFd) {
  return writeWith(file.fd, mannerOf(file, endFd >= 0), bytes, endFd, false);
}

WriteResult writeAll(int fd, std::string_view bytes, int endFd) {
  const WriteManner manner = endFd >= 0 ? mannerOfSeldomWritten(fd) : atOnce;
  return writeWith(fd, manner, bytes, endFd, false);
}

WriteResult writeAllWhileEnding(int fd, std::string_view bytes) {
  return writeWith(fd, mannerOfSeldomWritten(fd), bytes, -1, true);
}

void writeAllFromSignal(int fd, const char* bytes, std::size_t length) {
  const int savedErrno = errno;
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (waitUntilWritable(fd, -1, true) != Wait::writable) break;
    } else {
      break;
    }
  }
  errno = savedErrno;
}

}  // namespace fattoriale
