#pragma once

#include <string_view>

namespace fattoriale {

// Bytes typed for whoever reads the terminal next (the shell, once the job
// has ended or stopped), put back into the terminal's input as if typed
// again (TIOCSTI), behind whatever is queued there already. False where the
// kernel refuses it (dev.tty.legacy_tiocsti off, for a process without
// CAP_SYS_ADMIN): the bytes not put back are lost.
bool giveBackTyped(int fd, std::string_view bytes);

}  // namespace fattoriale
