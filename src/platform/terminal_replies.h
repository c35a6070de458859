#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fattoriale {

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

// The answers the program waits for. DA1 comes last: once it is in, the
// terminal has answered everything it was asked before.
struct AwaitedReplies {
  bool cursorStyle = false;       // ESC P 1 $ r N SP q ESC \, or ESC P 0 $ r ESC \.
  bool deviceAttributes = false;  // ESC [ ? ... c
  bool any() const { return cursorStyle || deviceAttributes; }
  void note(const TerminalReply& reply);
  friend constexpr bool operator==(AwaitedReplies, AwaitedReplies) = default;
};

// The body of a DECRQSS answer about the cursor style: "1$r" N " q", or
// "0$r" when the terminal took the query as invalid; nothing for another
// DCS string.
std::optional<TerminalReply> cursorStyleReply(std::string_view body);

// How the bytes at `start` (an ESC and at least one more byte) stand to the
// answers awaited. An answer that is awaited is read whatever the gaps in it:
// its bytes so far are `incomplete`, never cut off by a deadline. Bytes that
// do not fit an awaited answer are `noFit`, to be read as usual.
struct ReplyMatch {
  enum class Kind : std::uint8_t { noFit, incomplete, complete };
  Kind kind = Kind::noFit;
  std::size_t length = 0;  // for complete
  std::optional<TerminalReply> reply;
};
ReplyMatch matchAwaitedReply(std::string_view bytes, std::size_t start, AwaitedReplies awaited);

}  // namespace fattoriale
