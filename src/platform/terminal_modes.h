#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal_codes.h"

namespace fattoriale {

// The terminal database's own formatting of a string with parameters (its
// first two; the rest are 0), padding left out; empty when it cannot.
using FormatCapability = std::string (*)(const std::string& capability, int first, int second);

// A sequence with parameters: the terminal type has none, or it is the
// program's own ANSI form (the entry's gives the very same bytes, or the type
// is not known), or the entry's own `text`, formatted by the entry's
// FormatCapability.
struct ParameterString {
  enum class Form : std::uint8_t { none, ansi, entry };
  Form form = Form::ansi;
  std::string text;
};

// What the renderer takes from the terminal type: the sequences its entry in
// the terminal database gives, padding left out. The defaults are the
// program's own set, for a type the database does not know; terminal_codes.h
// says why each is what it is.
struct TerminalModes {
  ParameterString cursorAddress;  // cup: row and column from 0
  ParameterString scrollRegion;   // csr: top and bottom rows from 0; none: the whole screen scrolls
  ParameterString cursorStyle;    // Ss (with Se): DECSCUSR set and handed back, DECRQSS asked
  FormatCapability format = nullptr;  // for the entry's own forms

  std::string clear{codes::clearDisplay};               // clear; empty: every row erased
  std::string eraseToEndOfRow{codes::eraseToEndOfRow};  // el; empty: blanks written
  // What scrolls at the bottom row of the scroll region (a line feed), or of
  // the screen where there is no region (ind).
  std::string lineFeed{codes::lineFeed};
  std::string wrapOff{codes::wrapOff};  // no automatic wrap while the program runs; empty: none
  std::string wrapOn{codes::wrapOn};    // and on again, at exit and on a stop
  // Without wrapOff: the cursor leaves the last column once it is written
  // (am), and at once (am without xenl): in the last row, or the scroll
  // region's, that scrolls, so the last cell there is never written.
  bool wrapsAfterLastColumn = false;
  bool lastCellScrolls = false;
  std::string hideCursor{codes::hideCursor};  // civis; empty (with showCursor): never hidden
  std::string showCursor{codes::showCursor};  // cnorm
  std::string beep{codes::bell};              // bel; empty: beeps go unheard
  // The keypad (and cursor keys) in application mode (smkx), and back at
  // exit and on a stop (rmkx; empty: none).
  std::string keypadOn{codes::keypadApplication};
  std::string keypadOff{codes::keypadNumeric};
  // The type's own strings hold a line feed, or may (a byte by its code in
  // one with parameters): the terminal's output processing, which would put
  // a CR before it, is off while the program runs.
  bool verbatimOutput = false;
};

}  // namespace fattoriale
