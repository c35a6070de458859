#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_device.h"
#include "console/key_queue.h"
#include "console/screen.h"

namespace fattoriale {

class RunSupervisor;
struct LineEdit;

// The program's only road to the user: print items laid out on the 80-column
// screen (or a redirected standard output), the line editor and the
// questions that ask again, and the key poll.
class Console {
 public:
  static constexpr std::size_t maxLineLength = 255;

  Console(Screen& screen, KeyQueue& keys, ConsoleDevice& device);
  // Line input hands Ctrl+C, waits and the end of input to the supervisor.
  void attach(RunSupervisor& supervisor) { supervisor_ = &supervisor; }

  void printText(std::string_view text, bool endLine);
  void printNumber(double value, bool endLine);
  void printSpaces(std::int16_t count);
  void clearScreen();
  double askNumber(std::string_view prompt, bool questionMark);
  std::string askText(std::string_view prompt, bool questionMark);
  std::string pollKey();

  // Blocks until pollKey() has something to take; runs no interruption check.
  void waitForKey();
  // Characters at the cursor one by one, with no fit check (reports, prompts).
  void writeChars(std::string_view text);
  void advanceLine();
  // Shows the screen now (before a long computation, at the end of the run).
  void flush();

  bool outputIsConsole() const { return outputIsConsole_; }
  bool inputIsConsole() const { return inputIsConsole_; }
  KeyQueue& keys() { return keys_; }

 private:
  // Characters at the cursor: on the screen broken at column 80, on a
  // redirected output never broken.
  void writeRun(std::string_view text);
  void screenLineEnd();
  int outputColumn() const;
  void printItem(std::string_view item, bool endLine);
  void showProgress();

  // One attempt of a question: the prompt, the typed line, the line end.
  std::string askLine(std::string_view prompt, bool questionMark);
  void rejectAnswer(std::string_view conversionError);

  std::string readLine();
  KeyEvent nextKey(LineEdit& edit);
  KeyEvent nextKeyFromKeyboard(LineEdit& edit);
  KeyEvent nextKeyFromInput(LineEdit& edit);
  int nextInputByte();
  void checkInterruptWhileEditing(LineEdit& edit);
  void redisplay(LineEdit& edit, std::size_t from, std::size_t oldLength);
  void putLineCharacter(LineEdit& edit, std::size_t index, char c);
  void placeCursor(const LineEdit& edit, std::size_t index);

  Screen& screen_;
  KeyQueue& keys_;
  ConsoleDevice& device_;
  RunSupervisor* supervisor_ = nullptr;
  const bool outputIsConsole_;
  const bool inputIsConsole_;
  int streamColumn_ = 1;
  bool lastInputWasCarriageReturn_ = false;
};

}  // namespace fattoriale
