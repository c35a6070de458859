#pragma once

#include <string>
#include <vector>

#include "platform/terminal_size.h"

namespace fattoriale {

// What a terminal too small for the whole screen shows instead of a cut
// screen, in Italian and in English: the size needed and the size it has.
// Lines of code page 437 text, to be centred on what is visible.
std::vector<std::string> sizeMessage(TerminalSize now);

}  // namespace fattoriale
