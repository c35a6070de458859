#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/key_event.h"

namespace fattoriale {

// What a key does to the line being typed. Keys and redirected input bytes
// both reach the editor through this one meaning.
enum class EditKey : std::uint8_t {
  ignored,
  character,
  enter,
  backspace,
  del,
  eraseLine,
  eraseToEnd,
  left,
  right,
  home,
  end,
  wordLeft,
  wordRight,
  tab,
  toggleInsert,
  breakKey,  // Ctrl+C: to the end of the line, then the break
  beep,
};

EditKey editKeyOf(const KeyEvent& key);

// The line during one readLine. startRow/startColumn is where index 0 stands
// on the screen; the console moves startRow up when the echo scrolls the window.
struct LineEdit {
  static constexpr std::size_t maxLength = 255;
  std::string buffer;
  std::size_t cursor = 0;
  bool insertMode = false;
  int startRow = 1;
  int startColumn = 1;
};

enum class EditOutcome : std::uint8_t { editing, ended, breakTyped };

// What the screen must do to catch up with the line after one key: write the
// characters from changedFrom to the end again and blank the cells of the
// characters beyond the new length, up to oldLength.
struct EditChange {
  std::size_t changedFrom;
  std::size_t oldLength;
  bool beep = false;
  EditOutcome outcome = EditOutcome::editing;
};

// Changes the line for one key; character is the key's code, stored for
// EditKey::character.
EditChange applyKey(LineEdit& edit, EditKey key, std::uint8_t character);

struct ScreenPlace {
  int row;
  int column;
};

// The cell that index of the line occupies on a screen of the given width.
ScreenPlace cellOf(const LineEdit& edit, std::size_t index, int width);
// Where the cursor stands for index: its cell, except that the end of a line
// that fills its last row exactly is the pending column (width + 1) of that
// row, as after any character written in the last column. Never a cell to
// write: the pending column lies outside the row.
ScreenPlace cursorPlaceOf(const LineEdit& edit, std::size_t index, int width);

}  // namespace fattoriale
