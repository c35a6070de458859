#include "platform/key_decoder.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/c1_controls.h"
#include "platform/charset.h"
#include "platform/cp437.h"
#include "platform/named_keys.h"
#include "platform/utf8.h"

namespace fattoriale {
namespace {

using Tail = KeyDecoder::Tail;

constexpr std::uint8_t belByte = 0x07;
constexpr std::uint8_t escByte = 0x1B;
// A terminal has neither Ctrl+Break nor Ctrl+Num Lock: Ctrl+\ (28) stands
// for the break key and Ctrl+S (19) for the pause key, the bytes terminal
// users already know for "quit" and "stop output".
constexpr std::uint8_t breakByte = 28;
constexpr std::uint8_t pauseByte = 19;
constexpr std::uint8_t delByte = 0x7F;
constexpr std::size_t longestSequence = 32;

// One step of decoding: how many bytes it took, the key they made, if any,
// a reply to one of the program's queries (no key at all), and what the
// bytes that come next may still finish. A length of 0 means the bytes so
// far start a sequence that is not complete.
struct DecodeStep {
  constexpr DecodeStep() = default;
  constexpr DecodeStep(std::size_t bytes, std::optional<KeyEvent> typed, Tail after = Tail::none)
      : length(bytes), key(typed), tail(after) {}
  constexpr DecodeStep(std::size_t bytes, std::optional<KeyEvent> typed,
                       std::optional<TerminalReply> answer)
      : length(bytes), key(typed), reply(answer) {}
  std::size_t length = 0;
  std::optional<KeyEvent> key;
  std::optional<TerminalReply> reply;
  Tail tail = Tail::none;
};
constexpr DecodeStep incomplete{};

DecodeStep named(std::size_t length, NamedKey key, int modifierParameter) {
  return {length, namedKeyEvent(key, modifierParameter)};
}

// The final letter of ESC [ ... and ESC O ... for the cursor and F1-F4 keys.
std::optional<NamedKey> letterKey(char final) {
  switch (final) {
    case 'A':
      return NamedKey::up;
    case 'B':
      return NamedKey::down;
    case 'C':
      return NamedKey::right;
    case 'D':
      return NamedKey::left;
    case 'H':
      return NamedKey::home;
    case 'F':
      return NamedKey::end;
    case 'P':
      return functionKey(1);
    case 'Q':
      return functionKey(2);
    case 'R':
      return functionKey(3);
    case 'S':
      return functionKey(4);
    default:
      return std::nullopt;
  }
}

// The number of ESC [ n ~ (both the VT220 and the rxvt numberings of Home/End).
std::optional<NamedKey> tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return NamedKey::home;
    case 2:
      return NamedKey::insert;
    case 3:
      return NamedKey::del;
    case 4:
    case 8:
      return NamedKey::end;
    case 5:
      return NamedKey::pageUp;
    case 6:
      return NamedKey::pageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(number - 11);
    case 23:
    case 24:
      return functionKey(number - 12);
    default:
      return std::nullopt;
  }
}

std::optional<KeyEvent> altKey(std::uint8_t c) {
  constexpr std::array<std::string_view, 3> letterRows = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::array<std::uint8_t, 3> rowBases = {scan::altQ, scan::altA, scan::altZ};
  constexpr std::string_view digits = "1234567890";
  const bool upper = c >= 'A' && c <= 'Z';
  const char lower = static_cast<char>(upper ? c - 'A' + 'a' : c);
  for (std::size_t r = 0; r < letterRows.size(); ++r) {
    if (const auto at = letterRows[r].find(lower); at != std::string_view::npos) {
      return extendedKey(static_cast<std::uint8_t>(rowBases[r] + at), {false, true, upper});
    }
  }
  if (const auto at = digits.find(static_cast<char>(c)); at != std::string_view::npos) {
    return extendedKey(static_cast<std::uint8_t>(scan::alt1 + at), {false, true, false});
  }
  if (c == '-') return extendedKey(scan::altMinus, {false, true, false});
  if (c == '=') return extendedKey(scan::altEquals, {false, true, false});
  return std::nullopt;
}

KeyEvent controlKey(std::uint8_t c) {
  switch (c) {
    case 0:
      return extendedKey(scan::ctrlAt, {true, false, false});
    case '\t':
      return characterKey('\t');
    case '\r':
      return characterKey('\r');
    case delByte:
      return characterKey('\b');
    case breakByte:
      return extendedKey(scan::scrollLock, {true, false, false});
    case pauseByte:
      return extendedKey(scan::numLock, {true, false, false});
    default:
      return characterKey(c, {true, false, false});
  }
}

// Parameters of a sequence: numbers separated by ';'. Anything else in them
// (private markers such as '?' or '>') means no key this program knows.
struct Parameters {
  std::array<int, 4> values{};
  std::size_t count = 0;
  bool valid = true;
  int at(std::size_t i, int otherwise) const { return i < count ? values[i] : otherwise; }
};

Parameters parseParameters(std::string_view text) {
  Parameters p;
  if (text.empty()) return p;
  int value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value < 1000 ? value * 10 + (c - '0') : value;
    } else if (c == ';' && p.count + 1 < p.values.size()) {
      p.values[p.count++] = value;
      value = 0;
    } else {
      p.valid = false;
    }
  }
  p.values[p.count++] = value;
  return p;
}

bool isParameterByte(std::uint8_t c) {
  return c >= 0x30 && c <= 0x3F;
}
bool isIntermediateByte(std::uint8_t c) {
  return c >= 0x20 && c <= 0x2F;
}
bool isFinalByte(std::uint8_t c) {
  return c >= 0x40 && c <= 0x7E;
}

std::uint8_t byteAt(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

// ESC [ parameters intermediates final. The whole sequence is consumed even
// when it means nothing here, so that none of it is ever typed as text.
DecodeStep parseCsi(std::string_view s, std::size_t start, bool atDeadline) {
  std::size_t i = start + 2;
  const std::size_t parametersStart = i;
  while (i < s.size() && isParameterByte(byteAt(s, i))) ++i;
  const std::size_t parametersEnd = i;
  while (i < s.size() && isIntermediateByte(byteAt(s, i))) ++i;
  if (i == s.size()) {
    if (atDeadline || i - start >= longestSequence) {
      return {i - start, std::nullopt, Tail::sequence};
    }
    return incomplete;
  }
  const std::uint8_t final = byteAt(s, i);
  if (!isFinalByte(final)) return {i - start, std::nullopt};  // cut short: drop, go on at the byte
  const std::size_t length = i + 1 - start;
  if (final == 'c' && parametersEnd > parametersStart && s[parametersStart] == '?') {
    return {length, std::nullopt, TerminalReply{TerminalReply::Kind::deviceAttributes}};
  }
  if (final == 'M' && parametersStart == i) {
    // An X10 mouse report: three bytes of button and place, of any value, follow.
    constexpr std::size_t reportBytes = 3;
    if (s.size() - start >= length + reportBytes) return {length + reportBytes, std::nullopt};
    return atDeadline ? DecodeStep{s.size() - start, std::nullopt, Tail::sequence} : incomplete;
  }
  if (parametersEnd != i) return {length, std::nullopt};
  const Parameters p = parseParameters(s.substr(parametersStart, parametersEnd - parametersStart));
  if (!p.valid) return {length, std::nullopt};
  if (final == '[' && p.count == 0) {  // the Linux console's F1-F5: ESC [ [ A..E
    if (i + 1 == s.size()) return atDeadline ? DecodeStep{length, std::nullopt} : incomplete;
    const std::uint8_t letter = byteAt(s, i + 1);
    if (letter >= 'A' && letter <= 'E') return named(length + 1, functionKey(letter - 'A' + 1), 1);
    return {length, std::nullopt};
  }
  if (final == '~') {
    if (const auto key = tildeKey(p.at(0, 0))) return named(length, *key, p.at(1, 1));
    return {length, std::nullopt};
  }
  if (final == 'Z') return {length, extendedKey(scan::shiftTab, {false, false, true})};
  if (const auto key = letterKey(static_cast<char>(final))) return named(length, *key, p.at(1, 1));
  return {length, std::nullopt};
}

// ESC O final, with an optional modifier digit before the final, as some
// terminals send for the cursor keys, F1-F4 and the application keypad.
DecodeStep parseSs3(std::string_view s, std::size_t start, bool atDeadline) {
  std::size_t i = start + 2;
  int modifier = 1;
  if (i < s.size() && s[i] >= '1' && s[i] <= '9') modifier = s[i++] - '0';
  if (i == s.size()) {
    if (!atDeadline) return incomplete;
    if (i == start + 2) return {2, altKey('O')};  // ESC O and nothing more: Alt+Shift+O
    return {i - start, std::nullopt, Tail::sequence};
  }
  const std::uint8_t final = byteAt(s, i);
  if (!isFinalByte(final)) {
    if (i == start + 2) return {2, altKey('O')};
    return {i - start, std::nullopt};
  }
  const std::size_t length = i + 1 - start;
  if (const auto key = letterKey(static_cast<char>(final))) return named(length, *key, modifier);
  return {length, keypadKey(static_cast<char>(final))};
}

// A UTF-8 character: its code page 437 byte, or nothing when the page lacks
// it or the bytes are no character.
DecodeStep parseUtf8(std::string_view s, std::size_t start, bool atDeadline) {
  const Utf8Character c = readUtf8(s.substr(start));
  switch (c.kind) {
    case Utf8Character::Kind::incomplete:
      return atDeadline ? DecodeStep{c.length, std::nullopt} : incomplete;
    case Utf8Character::Kind::invalid:
      return {c.length, std::nullopt};
    case Utf8Character::Kind::whole:
      break;
  }
  if (const auto byte = cp437ByteOf(c.codePoint)) return {c.length, characterKey(*byte)};
  return {c.length, std::nullopt};
}

// A typed character at or above 128, in the terminal's character set.
DecodeStep parseCharacter(std::string_view s, std::size_t start, bool atDeadline,
                          const Charset* charset) {
  if (charset == nullptr || charset->isUtf8()) return parseUtf8(s, start, atDeadline);
  const TypedCharacter c = charset->typed(s.substr(start), atDeadline);
  if (c.byte) return {c.length, characterKey(*c.byte)};
  return {c.length, std::nullopt};
}

bool isStringIntroducer(std::uint8_t c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';  // OSC DCS APC PM SOS
}

// Where the body of a string that starts at `from` ends.
struct StringEnd {
  std::size_t bodyEnd;  // one past the body's last byte
  std::size_t next;     // where decoding goes on
  bool complete;        // false: all the bytes so far are body (a last Esc may start ST)
};

// A string runs up to BEL or ST (ESC \). Another Esc starts a sequence of
// its own and a control byte (Enter, say) is a key: either ends the string
// early, as no string that a terminal sends holds one.
StringEnd findStringEnd(std::string_view s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i) {
    const std::uint8_t c = byteAt(s, i);
    if (c == belByte) return {i, i + 1, true};
    if (c == escByte) {
      if (i + 1 == s.size()) return {i, i, false};
      return {i, s[i + 1] == '\\' ? i + 2 : i, true};
    }
    if (c < 0x20) return {i, i, true};
  }
  return {s.size(), s.size(), false};
}

// ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM) and ESC X (SOS) strings,
// such as the replies to queries and the reports of other programs, are
// consumed whole and never typed: none of them is a key.
DecodeStep parseString(std::string_view s, std::size_t start, bool atDeadline) {
  const std::size_t bodyStart = start + 2;
  const StringEnd end = findStringEnd(s, bodyStart);
  if (end.complete) {
    if (byteAt(s, start + 1) != 'P') return {end.next - start, std::nullopt};
    const std::string_view body = s.substr(bodyStart, end.bodyEnd - bodyStart);
    return {end.next - start, std::nullopt, cursorStyleReply(body)};
  }
  if (atDeadline) {
    // ESC P and ESC X and nothing more are Alt+Shift+P and Alt+Shift+X.
    const std::uint8_t introducer = byteAt(s, start + 1);
    if (s.size() == bodyStart && introducer != ']' && introducer != '_' && introducer != '^') {
      return {2, altKey(introducer)};
    }
    return {s.size() - start, std::nullopt, Tail::string};
  }
  if (end.bodyEnd - bodyStart > KeyDecoder::longestString) {
    return {end.next - start, std::nullopt, Tail::string};
  }
  return incomplete;
}

// The rest of a sequence or a string whose start was settled already: how
// many bytes of it are here, and whether it has ended.
struct TailStep {
  std::size_t length;
  bool ended;
};

TailStep skipTail(std::string_view s, std::size_t start, Tail tail, bool atDeadline) {
  if (tail == Tail::string) {
    const StringEnd end = findStringEnd(s, start);
    if (end.complete) return {end.next - start, true};
    return {(atDeadline ? s.size() : end.next) - start, atDeadline};
  }
  std::size_t i = start;
  while (i < s.size() && (isParameterByte(byteAt(s, i)) || isIntermediateByte(byteAt(s, i)))) ++i;
  if (i == s.size()) return {i - start, atDeadline};
  // A final byte ends the sequence; any other byte is decoded afresh.
  return {i - start + (isFinalByte(byteAt(s, i)) ? 1 : 0), true};
}

// An answer that is awaited, read whatever the gaps in it.
std::optional<DecodeStep> awaitedReply(std::string_view s, std::size_t start,
                                       const KeyDecoder::Setup& setup) {
  const ReplyMatch match = matchAwaitedReply(s, start, setup.awaited);
  switch (match.kind) {
    case ReplyMatch::Kind::noFit:
      return std::nullopt;
    case ReplyMatch::Kind::incomplete:
      return incomplete;
    case ReplyMatch::Kind::complete:
      return DecodeStep{match.length, std::nullopt, match.reply};
  }
  return std::nullopt;
}

// The decoder's own reading of ESC and what follows it.
DecodeStep parseSequence(std::string_view s, std::size_t start, bool atDeadline,
                         const Charset* charset) {
  const std::uint8_t next = byteAt(s, start + 1);
  if (next == '[') return parseCsi(s, start, atDeadline);
  if (next == 'O') return parseSs3(s, start, atDeadline);
  if (isStringIntroducer(next)) return parseString(s, start, atDeadline);
  // Esc followed by a control key or another Esc: two keys typed quickly.
  if (next < 0x20 || next == delByte) return {1, characterKey(escByte)};
  if (next < 0x80) return {2, altKey(next)};
  const DecodeStep character = parseCharacter(s, start + 1, atDeadline, charset);
  if (character.length == 0) return incomplete;
  return {1 + character.length, std::nullopt};  // Alt with a letter the PC has no code for
}

// Whether bytes that wait for the rest of the decoder's own sequence may
// still become a key, an answer or a string: a CSI with a private marker or
// an intermediate byte (rxvt's Shift+Del, ESC [ 3 $) is none of its keys.
bool mayStillMean(std::string_view s, std::size_t start) {
  if (byteAt(s, start + 1) != '[') return true;
  for (std::size_t i = start + 2; i < s.size(); ++i) {
    const std::uint8_t c = byteAt(s, i);
    if (c == '[' && i == start + 2) return true;  // the Linux console's F1-F5
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

// The longest reading wins: the terminal type's key string, or the
// decoder's own sequence where that is longer and means something (a key,
// an answer, or a string, which is never typed). While a longer key string
// or such a sequence may still come of the bytes, they wait, as for any
// sequence. An own reading no longer than the key string loses to it (ESC
// Tab is Shift+Tab on the Linux console, Alt+Tab elsewhere).
DecodeStep longestOf(const KeyStringMatch& entry, const DecodeStep& own, std::string_view s,
                     std::size_t start, bool atDeadline) {
  if (entry.longer && !atDeadline) return incomplete;
  if (entry.length == 0) return own;
  const DecodeStep entryStep{entry.length, entry.key};
  if (own.length == 0) return !atDeadline && mayStillMean(s, start) ? incomplete : entryStep;
  const bool ownMeans = own.key || own.reply || isStringIntroducer(byteAt(s, start + 1));
  return own.length > entry.length && ownMeans ? own : entryStep;
}

DecodeStep parseEscape(std::string_view s, std::size_t start, bool atDeadline,
                       const KeyDecoder::Setup& setup) {
  if (start + 1 == s.size()) {
    return atDeadline ? DecodeStep{1, characterKey(escByte), Tail::afterEscape} : incomplete;
  }
  if (const auto reply = awaitedReply(s, start, setup)) return *reply;
  const DecodeStep own = parseSequence(s, start, atDeadline, setup.charset);
  if (setup.keys == nullptr) return own;
  return longestOf(matchKeyString(*setup.keys, s, start), own, s, start, atDeadline);
}

DecodeStep parseAt(std::string_view s, std::size_t start, bool atDeadline,
                   const KeyDecoder::Setup& setup) {
  const std::uint8_t c = byteAt(s, start);
  if (c == escByte) return parseEscape(s, start, atDeadline, setup);
  if (c < 0x20 || c == delByte) return {1, controlKey(c)};
  if (c < 0x80) return {1, characterKey(c)};
  return parseCharacter(s, start, atDeadline, setup.charset);
}

// The end of a sequence wait from now; the end of time stays the end of time.
KeyDecoder::Time waitEnd(KeyDecoder::Time now) {
  const KeyDecoder::Time last = KeyDecoder::Time::max() - KeyDecoder::sequenceWait;
  return now < last ? now + KeyDecoder::sequenceWait : KeyDecoder::Time::max();
}

}  // namespace

void KeyDecoder::decode(std::vector<KeyEvent>& out, Time now, bool atDeadline) {
  std::size_t i = 0;
  while (i < pending_.size()) {
    if (tail_ == Tail::sequence || tail_ == Tail::string) {
      const TailStep step = skipTail(pending_, i, tail_, atDeadline);
      i += step.length;
      if (!step.ended) {
        tailUntil_ = waitEnd(now);  // it is still coming
        break;
      }
      tail_ = Tail::none;
      continue;
    }
    const DecodeStep step = parseAt(pending_, i, atDeadline, setup_);
    if (step.length == 0) break;
    if (step.key) out.push_back(*step.key);
    if (step.reply) {
      replies_.push_back(*step.reply);
      setup_.awaited.note(*step.reply);
    }
    if (step.tail != Tail::none) {
      tail_ = step.tail;
      tailUntil_ = waitEnd(now);
    }
    i += step.length;
  }
  pending_.erase(0, i);
}

std::vector<KeyEvent> KeyDecoder::feed(std::string_view bytes, Time now) {
  std::vector<KeyEvent> keys = expire(now);
  if (now > tailUntil_) tail_ = Tail::none;
  if (tail_ == Tail::afterEscape) {
    // The rest of a sequence whose Esc came too long before: the Esc has
    // been a key, the rest is still no text.
    tail_ = Tail::none;
    if (!bytes.empty() && (bytes.front() == '[' || bytes.front() == 'O')) {
      pending_.push_back(static_cast<char>(escByte));
    }
  }
  take(bytes);
  lastByteAt_ = now;
  decode(keys, now, false);
  return keys;
}

void KeyDecoder::take(std::string_view bytes) {
  // The last byte waiting may be the first of a two-byte control in UTF-8.
  const std::size_t unsettled = pending_.empty() ? 0 : pending_.size() - 1;
  const std::size_t from = pending_.size();
  pending_.append(bytes);
  // Typed before raw mode, each Enter became a line feed on its way in.
  for (std::size_t i = from; i < pending_.size() && cookedLeft_ > 0; ++i, --cookedLeft_) {
    if (pending_[i] == '\n') pending_[i] = '\r';
  }
  toSevenBitControls(pending_, unsettled, setup_.charset);
}

std::optional<KeyDecoder::Time> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  // An awaited answer begun waits for its rest, however long it takes.
  if (matchAwaitedReply(pending_, 0, setup_.awaited).kind == ReplyMatch::Kind::incomplete) {
    return std::nullopt;
  }
  const bool loneEscape = pending_.size() == 1 && byteAt(pending_, 0) == escByte &&
                          tail_ != Tail::sequence && tail_ != Tail::string;
  return lastByteAt_ + (loneEscape ? escapeWait : sequenceWait);
}

std::vector<KeyEvent> KeyDecoder::expire(Time now) {
  std::vector<KeyEvent> keys;
  // Settled as at the deadline, however late the call: the rest of a cut
  // sequence is waited for from then on, and what was typed after that,
  // while the reader was held (stopped, or the machine busy), is keys.
  if (const auto due = deadline(); due && now >= *due) decode(keys, *due, true);
  return keys;
}

namespace {

// An awaited answer at `at` while the answers are settled: whole, begun (a
// last Esc, or in UTF-8 the first byte of an 8-bit control, may start one),
// or none.
ReplyMatch answerAt(std::string_view s, std::size_t at, const KeyDecoder::Setup& setup) {
  if (!setup.awaited.any()) return {};
  if (at + 1 == s.size()) {
    const std::uint8_t c = byteAt(s, at);
    const bool utf8 = setup.charset == nullptr || setup.charset->isUtf8();
    if (c == escByte || (utf8 && c == 0xC2)) return {ReplyMatch::Kind::incomplete, 0, {}};
  }
  return matchAwaitedReply(s, at, setup.awaited);
}

}  // namespace

void KeyDecoder::settle(std::string_view bytes, Settling& settling) {
  take(bytes);
  std::size_t i = 0;
  while (i < pending_.size()) {
    const ReplyMatch answer = answerAt(pending_, i, setup_);
    if (answer.kind == ReplyMatch::Kind::incomplete) break;
    if (answer.kind == ReplyMatch::Kind::complete) {
      replies_.push_back(*answer.reply);
      setup_.awaited.note(*answer.reply);
      i += answer.length;
      continue;
    }
    settling.over = true;
    settling.typed.push_back(pending_[i++]);
  }
  pending_.erase(0, i);
  if (!setup_.awaited.any()) settling.over = true;
}

void KeyDecoder::endSettling() {
  pending_.clear();
  tail_ = Tail::none;
}

std::vector<TerminalReply> KeyDecoder::takeReplies() {
  return std::exchange(replies_, {});
}

}  // namespace fattoriale
