#include "platform/terminal_size.h"

#include <sys/ioctl.h>

namespace fattoriale {

TerminalSize terminalSize(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

}  // namespace fattoriale
