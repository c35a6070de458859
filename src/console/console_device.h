#pragma once

#include <string_view>

namespace fattoriale {

class Screen;

// Why the console asks for the screen to be shown.
enum class PresentReason {
  beforeWait,  // a key is about to be waited for: show everything now
  progress,    // output goes on: show it if the last showing is old enough
  now,         // a long computation follows: show everything now
};

// Result of reading one byte of a redirected standard input.
inline constexpr int inputEnded = -1;
inline constexpr int inputInterrupted = -2;  // a signal arrived; look at the requests

// What the console needs from the world outside: the real terminal, or a
// test's fake. The core talks to the platform only through this.
class ConsoleDevice {
 public:
  // Decided once, at start, from the standard streams.
  virtual bool outputIsConsole() const = 0;
  virtual bool inputIsConsole() const = 0;
  // The standard output stream, used only while outputIsConsole() is false.
  virtual void writeOutput(std::string_view bytes) = 0;
  // One byte of the standard input, used only while inputIsConsole() is false.
  virtual int readInputByte() = 0;
  virtual void present(Screen& screen, PresentReason reason) = 0;

 protected:
  ~ConsoleDevice() = default;
};

}  // namespace fattoriale
