#pragma once

#include <optional>

#include "platform/key_strings.h"
#include "platform/terminal_modes.h"

namespace fattoriale {

// What this program takes from a terminal type's entry in the terminal
// database: the modes it draws with and the bytes its keys send.
struct TerminalEntry {
  TerminalModes modes;
  KeyStrings keys;
};

// The entry of the terminal type `term` (as TERM names it), read through
// the system's terminal database; nothing when the database does not know
// the type (or there is none). Main thread, before the reader thread starts.
std::optional<TerminalEntry> readTerminalEntry(const char* term);

}  // namespace fattoriale
