#include "platform/fd_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace fattoriale {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else {
      return false;
    }
  }
  return true;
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
    } else {
      break;
    }
  }
  errno = savedErrno;
}

}  // namespace fattoriale
