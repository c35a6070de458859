#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace fattoriale {

// Everything the program's core asks of the world outside: the real
// terminal and clock in the platform layer, or a test's fakes. The core calls
// the platform through these and nothing else. The other way, the platform
// only feeds the core's inputs: it pushes keys into the key queue and sets
// the run's requests (from the keyboard handler on its reader thread and from
// the signal handlers), which the core reads at its checks.

// Why the console asks for the screen to be shown.
enum class PresentReason : std::uint8_t {
  progress,  // output goes on: show it if the last showing is old enough
  now,       // a wait follows (for a key, or a long computation): show everything
};

// One byte of a redirected standard input, or why there is none.
struct InputByte {
  enum class State : std::uint8_t { byte, ended, signalled };
  State state = State::byte;
  std::uint8_t value = 0;  // meaningful for State::byte
};

// The text screen, the keyboard's redirected stand-in and the standard output.
class ConsoleDevice {
 public:
  // Decided once, at start, from the standard streams.
  virtual bool outputIsConsole() const = 0;
  virtual bool inputIsConsole() const = 0;
  // The standard output stream, used only while outputIsConsole() is false.
  virtual void writeOutput(std::string_view bytes) = 0;
  // The next byte of the standard input, used only while inputIsConsole() is
  // false; signalled when a signal came first (the requests may have changed).
  virtual InputByte readInputByte() = 0;
  // Shows the screen model, which the device only reads. `scrolled` are the
  // rows that left the window since the last call, oldest first, handed over
  // with the content they had when they left.
  virtual void present(const Screen& screen, ScrolledRows scrolled, PresentReason reason) = 0;

 protected:
  ~ConsoleDevice() = default;
};

// What the supervisor needs at the end of the run.
class RunEnvironment {
 public:
  // Puts the terminal back exactly as it was found. Safe to call twice.
  virtual void handBackConsole() = 0;
  // True once the terminal takes no more of the screen (it stopped reading
  // while the run had to end, or it is gone): nothing shown now is seen.
  virtual bool screenLost() const = 0;
  // Writes the message that says why the standard output was lost.
  virtual void reportLostOutput() = 0;
  // Writes the line, for standard error, that says the answers ran out: the
  // failure report itself went to the standard output, out of sight.
  virtual void reportEndOfInput() = 0;

 protected:
  ~RunEnvironment() = default;
};

// The time of day, as the clock of the elapsed-time line reads it.
struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

}  // namespace fattoriale
