#pragma once

#include <string>
#include <string_view>

namespace fattoriale {

// An argument as a message on the terminal may show it: every control
// character (C0, DEL, and C1 written in UTF-8) and every byte that is no part
// of a well-formed UTF-8 character becomes '?', so that the message stays one
// line and sends the terminal no sequence. Other characters stay.
std::string shownArgument(std::string_view argument);

}  // namespace fattoriale
