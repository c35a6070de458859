#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fattoriale {

// What reading a typed line came to. The console reports; the questions
// decide what the program does about it.
enum class LineOutcome : std::uint8_t {
  entered,     // Enter ended the line
  breakTyped,  // Ctrl+C: the cursor stands at the end of the typed text
  inputEnded,  // the keyboard or the redirected input has nothing more
};

struct TypedLine {
  LineOutcome outcome = LineOutcome::entered;
  std::string text;
};

// What a key wait or a key poll came to.
enum class KeyOutcome : std::uint8_t {
  ready,       // a key waits (waitForKey) or was taken (pollKey)
  inputEnded,  // no key will ever come
  woken,       // a signal or a wake came first: look at the requests, then ask again
};

struct PolledKey {
  KeyOutcome outcome = KeyOutcome::ready;
  std::string text;  // 0, 1 or 2 characters when ready
};

// Line input runs this again and again while it waits for a key, with the
// cursor after the typed text; it may end the run and not return.
using InterruptCheck = std::function<void()>;

}  // namespace fattoriale
