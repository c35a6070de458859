#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"

namespace fattoriale {

class Charset;

// An answer of the terminal to a query the program sent, which comes in
// among the keys and is never typed.
struct TerminalReply {
  enum class Kind : std::uint8_t {
    cursorStyle,         // DECRQSS of DECSCUSR: the style in force, in value
    cursorStyleUnknown,  // the terminal took the query as invalid
    deviceAttributes,    // DA1, which every terminal answers after the queries before it
  };
  Kind kind = Kind::deviceAttributes;
  int value = 0;
  friend constexpr bool operator==(const TerminalReply&, const TerminalReply&) = default;
};

// Turns the bytes a terminal sends for key presses into PC key events. Pure:
// the caller passes the time at which bytes arrived, so a lone Esc can be told
// from the start of a sequence without the decoder reading a clock.
class KeyDecoder {
 public:
  using Time = std::chrono::milliseconds;  // from any fixed origin
  // A sequence that has not gone on within this time was a key of its own.
  static constexpr Time sequenceWait{40};

  // Typed bytes above 127 are read in `charset` (UTF-8 when null), which
  // must outlive the decoder.
  explicit KeyDecoder(const Charset* charset = nullptr) : charset_(charset) {}

  std::vector<KeyEvent> feed(std::string_view bytes, Time now);
  // When bytes wait for the rest of a sequence: when they will stand alone.
  std::optional<Time> deadline() const;
  // Settles bytes that waited past the deadline (a lone Esc, a cut sequence).
  std::vector<KeyEvent> expire(Time now);
  // The replies that came since the last call, in order.
  std::vector<TerminalReply> takeReplies();

 private:
  std::size_t decode(std::vector<KeyEvent>& out, bool atDeadline);

  const Charset* charset_;
  std::vector<TerminalReply> replies_;
  std::string pending_;
  Time pendingSince_{};
};

}  // namespace fattoriale
