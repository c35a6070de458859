#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace fattoriale {

// The terminal settings found at start and the raw mode that keys are read
// in: no echo, no line editing, no signal keys, no flow control, CR kept as
// CR, every byte as soon as it comes. Output processing is left as found.
class RawMode {
 public:
  // Saves the settings of fd and enters raw mode. False when fd is no terminal.
  // With lineFeedIsEnter the terminal turns a typed line feed into CR.
  bool enter(int fd, bool lineFeedIsEnter = false);
  // Raw mode again over the same saved settings, after a stop.
  void reenter();
  // The saved settings back, also from the background. Async-signal-safe;
  // harmless when already done.
  void restore();
  // The byte that suspended the job in the settings found at start (Ctrl+Z
  // as a rule), when they had one.
  std::optional<std::uint8_t> suspendByte() const;

 private:
  int fd_ = -1;
  termios saved_{};
  termios raw_{};
  std::atomic<bool> on_{false};
};

}  // namespace fattoriale
