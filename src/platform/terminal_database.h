#pragma once

#include <optional>

#include "platform/key_strings.h"
#include "platform/terminal_modes.h"

namespace fattoriale {

// What this program takes from a terminal type's entry in the terminal
// database: the modes it draws with and the bytes its keys send; or that the
// terminal cannot hold the 80x24 screen (linesOnly): it has no cursor
// address, prints on paper (hc), is a generic type (gn) that the database
// refuses, or has no way to scroll the rows (neither csr nor ind). Such a
// terminal gets the screen as lines.
struct TerminalEntry {
  TerminalModes modes;
  KeyStrings keys;
  bool linesOnly = false;
};

// The entry of the terminal type `term` (as TERM names it), read through
// the system's terminal database, whose library is loaded the first time;
// nothing when the database does not know the type, or when there is no
// database or library to read it with. Main thread, before the reader
// thread starts.
std::optional<TerminalEntry> readTerminalEntry(const char* term);

}  // namespace fattoriale
