#pragma once

#include <string>
#include <string_view>

#include "platform/charset.h"

namespace fattoriale {

// An argument, which comes in the terminal's set, as a message on the
// terminal may show it: each byte of a character that is not text becomes
// '?', so that the message stays one line, reads as it is written and sends
// the terminal no sequence. Not text: the controls (C0, DEL, C1), the
// format controls (U+200B to U+200F, the bidirectional embeddings,
// overrides and isolates, U+FEFF, U+061C ... the whole Cf category), the
// line and paragraph separators, and bytes that are no character of the set.
std::string shownArgument(std::string_view argument, const Charset& set);

}  // namespace fattoriale
