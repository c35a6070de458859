#include "platform/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace fattoriale {
namespace {

// Both ends non-blocking and closed on exec: in one call where pipe2 exists
// (it is missing on macOS), in five more elsewhere.
#ifdef __linux__
bool openPipe(int ends[2]) {
  return ::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0;
}
#else
void makeNonBlockingAndPrivate(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

bool openPipe(int ends[2]) {
  if (::pipe(ends) != 0) return false;
  makeNonBlockingAndPrivate(ends[0]);
  makeNonBlockingAndPrivate(ends[1]);
  return true;
}
#endif

}  // namespace

WakePipe::WakePipe(bool opened) {
  int ends[2];
  if (!opened || !openPipe(ends)) return;
  readFd_ = ends[0];
  writeFd_ = ends[1];
}

WakePipe::~WakePipe() {
  if (readFd_ >= 0) ::close(readFd_);
  if (writeFd_ >= 0) ::close(writeFd_);
}

void WakePipe::wake() const {
  if (writeFd_ < 0) return;
  const char byte = 'w';
  [[maybe_unused]] const ssize_t ignored = ::write(writeFd_, &byte, 1);
}

void WakePipe::drain() const {
  char bytes[64];
  while (::read(readFd_, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace fattoriale
