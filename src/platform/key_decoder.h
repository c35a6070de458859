#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace fattoriale {

// Turns the bytes a terminal sends for key presses into PC key events. Pure:
// the caller passes the time at which bytes arrived, so a lone Esc can be told
// from the start of a sequence without the decoder reading a clock.
class KeyDecoder {
 public:
  using Time = std::chrono::milliseconds;  // from any fixed origin
  // A sequence that has not gone on within this time was a key of its own.
  static constexpr Time sequenceWait{40};

  std::vector<KeyEvent> feed(std::string_view bytes, Time now);
  // When bytes wait for the rest of a sequence: when they will stand alone.
  std::optional<Time> deadline() const;
  // Settles bytes that waited past the deadline (a lone Esc, a cut sequence).
  std::vector<KeyEvent> expire(Time now);

 private:
  std::size_t decode(std::vector<KeyEvent>& out, bool atDeadline);

  std::string pending_;
  Time pendingSince_{};
};

}  // namespace fattoriale
