// The answers to the start's queries, put anywhere between the keys of a
// stream and cut into pieces with any gaps: the keys that come out must be
// the very keys of the stream without them, in UTF-8, Latin-1 and ASCII,
// with the answers in 7-bit or 8-bit form, and both answers must be read.
// Each key stands alone in its read, apart from the next by more than any
// wait of the decoder; a piece of the answers never ends right after the
// control that starts one (a lone Esc there is the Esc key, as typed).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/charset.h"
#include "platform/key_decoder.h"

namespace {

using fattoriale::Charset;
using fattoriale::KeyDecoder;
using fattoriale::KeyEvent;
using fattoriale::TerminalReply;

using Time = KeyDecoder::Time;
constexpr Time apart{1000};  // between two keys: past every wait

// Complete keys as terminals send them; the letters above 127 per set.
constexpr std::array<std::string_view, 16> asciiKeys = {
    "a",      "7",       " ",         "\r",     "\x7f",  "\t",   "\x1b",   "\x1b[A",
    "\x1bOP", "\x1b[3~", "\x1b[1;5C", "\x1b[Z", "\x1bx", "\x15", "\x1bOM", "\x1c",
};
constexpr std::array<std::string_view, 3> charsetNames = {"UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"};
constexpr std::array<std::string_view, 3> letters = {"\xc3\xa9", "\xe9", "e"};

// The two answers, the style then the attributes, in 7-bit form or in the
// 8-bit form of the set; and where a piece may not end: right after the Esc
// that starts an answer, or inside a two-byte control of UTF-8.
struct Answers {
  std::string bytes;
  std::vector<std::size_t> introducerEnds;
};

Answers answersIn(std::size_t set, bool eightBit) {
  if (!eightBit) return {"\x1bP1$r2 q\x1b\\\x1b[?62;22c", {1, 11}};
  if (set == 0)
    return {
        "\xc2\x90"
        "1$r2 q\xc2\x9c\xc2\x9b?62;22c",
        {1, 9, 11}};
  return {
      "\x90"
      "1$r2 q\x9c\x9b?62;22c",
      {}};
}

struct Decoded {
  std::vector<KeyEvent> keys;
  std::vector<TerminalReply> replies;
};

struct Feeder {
  explicit Feeder(const Charset& set) : decoder({&set, nullptr, {true, true}}) {}
  void at(Time now, std::string_view bytes) {
    while (decoder.deadline() && *decoder.deadline() <= now)
      take(decoder.expire(*decoder.deadline()));
    take(decoder.feed(bytes, now));
  }
  Decoded finish(Time now) {
    take(decoder.expire(now));
    result.replies = decoder.takeReplies();
    return result;
  }
  void take(const std::vector<KeyEvent>& keys) {
    result.keys.insert(result.keys.end(), keys.begin(), keys.end());
  }
  KeyDecoder decoder;
  Decoded result;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t set = data[0] % charsetNames.size();
  const bool eightBit = (data[1] & 1) != 0;
  const std::size_t insertAt = data[2];
  const std::size_t pieceCount = data[3] % 4 + 1;
  std::size_t i = 4;
  std::vector<std::size_t> cuts;  // where the answers' pieces end
  std::vector<Time> gaps;
  const Answers answers = answersIn(set, eightBit);
  for (std::size_t p = 1; p < pieceCount && i + 1 < size; ++p, i += 2) {
    const std::size_t cut = data[i] % answers.bytes.size();
    bool allowed = cut > 0;
    for (std::size_t end : answers.introducerEnds) allowed = allowed && cut != end;
    if (allowed) cuts.push_back(cut);
    gaps.push_back(Time(data[i + 1] * 8));  // up to 2 s between pieces
  }
  std::vector<std::string_view> keys;
  for (; i < size; ++i) {
    const std::size_t pick = data[i] % (asciiKeys.size() + 1);
    keys.push_back(pick == asciiKeys.size() ? letters[set] : asciiKeys[pick]);
  }

  const Charset charset = Charset::named(charsetNames[set]);
  Feeder plain(charset);
  Feeder answered(charset);
  Time now{0};
  Time shifted{0};  // the time of the answered stream, later by the answers' pieces
  const std::size_t where = keys.empty() ? 0 : insertAt % (keys.size() + 1);
  for (std::size_t k = 0; k <= keys.size(); ++k) {
    if (k == where) {
      std::size_t from = 0;
      std::size_t gap = 0;
      std::vector<std::size_t> ends = cuts;
      std::sort(ends.begin(), ends.end());
      ends.push_back(answers.bytes.size());
      for (std::size_t end : ends) {
        if (end <= from) continue;
        answered.at(shifted, std::string_view(answers.bytes).substr(from, end - from));
        shifted += gap < gaps.size() ? gaps[gap++] : Time(0);
        from = end;
      }
      shifted += apart;
    }
    if (k == keys.size()) break;
    plain.at(now, keys[k]);
    answered.at(shifted, keys[k]);
    now += apart;
    shifted += apart;
  }
  const Decoded without = plain.finish(now + apart);
  const Decoded with = answered.finish(shifted + apart);
  if (with.keys != without.keys) std::abort();
  const std::vector<TerminalReply> both = {{TerminalReply::Kind::cursorStyle, 2},
                                           {TerminalReply::Kind::deviceAttributes, 0}};
  if (with.replies != both || !without.replies.empty()) std::abort();
  if (answered.decoder.awaited().any()) std::abort();
  return 0;
}
