#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_input.h"
#include "console/key_queue.h"
#include "console/platform_interface.h"
#include "console/screen.h"

namespace fattoriale {

struct LineEdit;

// Whether a print item leaves the cursor after it or ends the line.
enum class LineEnd : std::uint8_t { stay, end };

// The program's only road to the user: print items laid out on the 80-column
// screen (or a redirected standard output), the line editor, and the key
// poll. It reports what input came to and leaves the decisions to its callers.
class Console {
 public:
  Console(Screen& screen, KeyQueue& keys, ConsoleDevice& device);

  void printText(std::string_view text, LineEnd lineEnd);
  void printNumber(double value, LineEnd lineEnd);
  void printSpaces(std::int16_t count);
  void clearScreen();

  // One attempt of a question: the prompt (and "? "), the typed line, then
  // the line end once the line was entered.
  TypedLine askLine(std::string_view prompt, bool questionMark, const InterruptCheck& check);
  // What follows a line that does not hold the one good field: the
  // conversion error (when there is one), then "Redo from start".
  void rejectAnswer(std::string_view conversionError);

  PolledKey pollKey();
  // Returns once pollKey() has something to take; runs no interruption check.
  KeyOutcome waitForKey();

  // Characters at the cursor one by one, with no fit check (reports, prompts).
  void writeChars(std::string_view text);
  void advanceLine();
  // Shows the screen now (before a long computation, at the end of the run).
  void flush();

  bool outputIsConsole() const { return outputIsConsole_; }
  bool inputIsConsole() const { return inputIsConsole_; }

 private:
  // Characters at the cursor: on the screen broken at column 80, on a
  // redirected output never broken.
  void writeRun(std::string_view text);
  void screenLineEnd();
  int outputColumn() const;
  void printItem(std::string_view item, LineEnd lineEnd);
  void showProgress();
  // Hands the device the screen and the rows that left it since.
  void present(PresentReason reason);

  TypedLine readLine(const InterruptCheck& check);
  // A key for the line editor; nothing when the input has ended.
  std::optional<KeyEvent> nextKey(LineEdit& edit, const InterruptCheck& check);
  std::optional<KeyEvent> nextKeyFromKeyboard(LineEdit& edit, const InterruptCheck& check);
  std::optional<KeyEvent> nextKeyFromInput(LineEdit& edit, const InterruptCheck& check);
  // The redirected input's one reader: a line takes a 10 right after a 13 as
  // part of that line end and a lone 10 as a 13; a key poll takes every byte.
  enum class ByteUse : std::uint8_t { lineKey, polledKey };
  InputByte nextInputByte(ByteUse use);
  void checkInterruptWhileEditing(LineEdit& edit, const InterruptCheck& check);
  void redisplay(LineEdit& edit, std::size_t from, std::size_t oldLength);
  void putLineCharacter(LineEdit& edit, std::size_t index, char c);
  void placeCursor(const LineEdit& edit, std::size_t index);

  Screen& screen_;
  KeyQueue& keys_;
  ConsoleDevice& device_;
  const bool outputIsConsole_;
  const bool inputIsConsole_;
  int streamColumn_ = 1;
  bool lastInputWasCarriageReturn_ = false;
  // Where output stood when it was last offered for showing.
  struct ProgressMark {
    int row = 0;
    std::uint64_t scrolls = 0;
    friend bool operator==(const ProgressMark&, const ProgressMark&) = default;
  };
  ProgressMark lastProgress_;
};

}  // namespace fattoriale
