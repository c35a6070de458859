#include "platform/typed_give_back.h"

#include <sys/ioctl.h>

namespace fattoriale {

bool giveBackTyped(int fd, std::string_view bytes) {
  for (const char c : bytes) {
    if (::ioctl(fd, TIOCSTI, &c) != 0) return false;
  }
  return true;
}

}  // namespace fattoriale
