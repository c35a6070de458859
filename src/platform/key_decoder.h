#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.h"
#include "platform/key_strings.h"
#include "platform/terminal_replies.h"

namespace fattoriale {

class Charset;

// Turns the bytes a terminal sends for key presses into PC key events. Pure:
// the caller passes the time at which bytes arrived, so a lone Esc can be told
// from the start of a sequence without the decoder reading a clock.
class KeyDecoder {
 public:
  using Time = std::chrono::milliseconds;  // from any fixed origin
  // An Esc that nothing has followed for this long is the Esc key. Over a
  // slow network the bytes of one key may come apart by more than a local
  // terminal ever shows; much longer, and the line that Esc erases would
  // visibly wait.
  static constexpr Time escapeWait{150};
  // After the start of a sequence (ESC [, ESC O, the string introducers, the
  // first byte of a UTF-8 letter) the rest may come this long after the last
  // byte: nobody types those by hand. Cut off then, what it left unsaid is
  // still not typed when it comes within the same time.
  static constexpr Time sequenceWait{500};
  // The most of an OSC, DCS, APC, PM or SOS string that waits whole; the
  // rest of a longer one is passed over up to its end.
  static constexpr std::size_t longestString = 512;

  // What the decoder knows of the terminal: typed bytes above 127 are read
  // in `charset` (UTF-8 when null); `keys` are the terminal type's own key
  // strings, read as their keys where no longer reading of the bytes can
  // still come; `awaited` are the answers to the queries sent, whose bytes
  // are read whatever the gaps in them; the first `cookedBytes` bytes were
  // typed before raw mode, while the terminal turned each CR into LF (ICRNL).
  // The charset and the keys must outlive the decoder.
  struct Setup {
    const Charset* charset = nullptr;
    const KeyStrings* keys = nullptr;
    AwaitedReplies awaited;
    std::size_t cookedBytes = 0;
  };
  explicit KeyDecoder(const Charset* charset = nullptr) : KeyDecoder(Setup{charset, nullptr, {}}) {}
  explicit KeyDecoder(Setup setup) : setup_(setup), cookedLeft_(setup.cookedBytes) {}

  std::vector<KeyEvent> feed(std::string_view bytes, Time now);
  // When bytes wait for the rest of a sequence: when they will stand alone.
  std::optional<Time> deadline() const;
  // Settles bytes that waited past the deadline (a lone Esc, a cut sequence).
  std::vector<KeyEvent> expire(Time now);
  // The replies that came since the last call, in order.
  std::vector<TerminalReply> takeReplies();
  // The answers still awaited.
  AwaitedReplies awaited() const { return setup_.awaited; }

  // At the end of the run and before a stop, while answers are still
  // awaited: the bytes read then are answers, or typed for whoever reads the
  // terminal next. From the first byte that can be no part of an answer on
  // (or once none is awaited) they are `typed`, with any whole answer among
  // them read and left out.
  struct Settling {
    bool over = false;
    std::string typed;
  };
  // The bytes read meanwhile; none for those waiting already.
  void settle(std::string_view bytes, Settling& settling);
  // The wait is over: what still waits is the start of an answer, and goes.
  // Keys are read afresh after it.
  void endSettling();

  // What the bytes that come next may finish, though their start is gone.
  enum class Tail : std::uint8_t {
    none,
    afterEscape,  // an Esc taken as a key: a '[' or 'O' now still starts a sequence
    sequence,     // a cut CSI or SS3: its parameters and final byte are passed over
    string,       // a string too long or cut: passed over up to its terminator
  };

 private:
  void decode(std::vector<KeyEvent>& out, Time now, bool atDeadline);
  void take(std::string_view bytes);

  Setup setup_;
  std::size_t cookedLeft_ = 0;
  std::vector<TerminalReply> replies_;
  std::string pending_;
  Time lastByteAt_{};
  Tail tail_ = Tail::none;
  Time tailUntil_{};
};

}  // namespace fattoriale
