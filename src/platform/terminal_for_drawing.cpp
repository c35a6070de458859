#include "platform/terminal_for_drawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sysmacros.h>

#include <charconv>
#include <cstddef>
#endif

namespace fattoriale {
namespace {

int openForDrawing(const char* path) {
  return path != nullptr ? ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_rdev == b.st_rdev;
}

#ifdef __linux__
// A pseudo-terminal's name follows from its device number, major 136 with
// the index as its minor: /dev/pts/<index>. Asked straight, the name spares
// ttyname its reading of /proc, the slowest call of a start on a terminal.
// The same file, or none: another instance of /dev/pts gives its own
// terminals the same numbers.
int openPseudoTerminal(const struct stat& status) {
  if (!S_ISCHR(status.st_mode) || major(status.st_rdev) != 136) return -1;
  // The number by hand: the C library's formatting is code that the start
  // would page in for this one name.
  char path[32] = "/dev/pts/";
  constexpr std::size_t prefix = sizeof "/dev/pts/" - 1;
  *std::to_chars(path + prefix, path + sizeof path - 1, minor(status.st_rdev)).ptr = '\0';
  struct stat named {};
  if (::stat(path, &named) != 0 || !sameFile(named, status)) return -1;
  return openForDrawing(path);
}
#endif

}  // namespace

int openTerminalAnew(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
#ifdef __linux__
  if (const int pseudo = openPseudoTerminal(status); pseudo >= 0) return pseudo;
#endif
  return openForDrawing(ttyname(fd));
}

DrawingTerminal openTerminalForDrawing(bool outputIsTerminal) {
  int fd = openTerminalAnew(outputIsTerminal ? 1 : 0);
  if (fd < 0 && !outputIsTerminal) fd = openForDrawing("/dev/tty");
  if (fd >= 0) return {fd, true};
  return {outputIsTerminal ? 1 : -1, false};
}

}  // namespace fattoriale
