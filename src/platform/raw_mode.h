#pragma once

#include <termios.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fattoriale {

// The terminal settings found at start and the raw mode that keys are read
// in: no echo, no line editing, no signal keys, no flow control, CR kept as
// CR, every byte as soon as it comes. Output processing is left as found,
// but for plain lines and for verbatim output.
class RawMode {
 public:
  // Saves the settings of fd and enters raw mode. False when fd is no terminal.
  // With plainLines (a terminal that cannot move its cursor) the terminal
  // turns a typed line feed into CR, and its output processing is off: each
  // line goes out ended by CR LF already, which must reach the terminal once,
  // not with another CR added in front of the LF. With verbatimOutput (a
  // terminal type whose own sequences hold a line feed, or may) the output
  // processing is off too, so that those bytes reach it as they are.
  bool enter(int fd, bool plainLines = false, bool verbatimOutput = false);
  // For plain lines, or verbatim output, on a terminal the keys do not come
  // from: only the output processing is off, the terminal's keys and signals
  // stay as found.
  bool enterPlainOutput(int fd);
  // Raw mode again over the same saved settings, after a stop.
  void reenter();
  // The saved settings handed back, also from the background.
  // Async-signal-safe; harmless when already done.
  void handBack();
  // The byte that suspended the job in the settings found at start (Ctrl+Z
  // as a rule), when they had one.
  std::optional<std::uint8_t> suspendByte() const;
  // How many bytes were queued already when raw mode came, typed while the
  // settings found turned each CR into LF (ICRNL, as a shell leaves them):
  // their line feeds are the Enter typed. 0 when those settings kept CR.
  std::size_t cookedTypeAhead() const { return cookedTypeAhead_; }

 private:
  int fd_ = -1;
  std::size_t cookedTypeAhead_ = 0;
  termios saved_{};
  termios raw_{};
  std::atomic<bool> on_{false};
};

}  // namespace fattoriale
