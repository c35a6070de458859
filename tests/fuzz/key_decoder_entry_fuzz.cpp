// A terminal type with any key strings led by ESC (its entry, as the terminal
// database would give them to the decoder), the start's answers awaited or
// not, and a stream of keys each alone in its read, apart from the next by
// more than any wait of the decoder: typed text, the decoder's own sequences,
// the entry's key strings and, when awaited, the answers. Typed text must
// come out unchanged, every own sequence as the key it is with no entry at
// all (or as the entry's key where a key string has its very bytes), every
// key string as its key, nothing of the answers, and both answers read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/key_strings.h"
#include "platform/terminal_replies.h"

namespace {

using fattoriale::AwaitedReplies;
using fattoriale::KeyDecoder;
using fattoriale::KeyEvent;
using fattoriale::KeyStrings;
using fattoriale::ReplyMatch;
using fattoriale::TerminalReply;

using Time = KeyDecoder::Time;
constexpr Time apart{1000};  // between two keys: past every wait

constexpr std::array<std::string_view, 8> typedText = {
    "a", "7", " ", "[", "O", "~", "P", "\xc3\xa9",
};
// Keys the decoder knows on every terminal: cursor, editing and function
// keys in their forms, Alt with a letter, the keypad's own codes, the Esc key.
constexpr std::array<std::string_view, 18> ownSequences = {
    "\x1b[A", "\x1bOA",   "\x1bOP",  "\x1b[3~", "\x1b[1;5C", "\x1b[15;2~",
    "\x1b[Z", "\x1bx",    "\x1bOM",  "\x1bOp",  "\x1bOn",    "\x1b[[A",
    "\x1b[H", "\x1b[24~", "\x1bO2P", "\x1b\t",  "\x1b[1~",   "\x1b",
};
// What the key strings are made of after their ESC: the bytes of sequences
// and strings, and a few others.
constexpr std::string_view keyStringBytes = "[O?P]_^X0123456789;$~ABCDHMZacpqx\t\x1b";

const std::string styleAnswer = "\x1bP1$r2 q\x1b\\";
const std::string attributesAnswer = "\x1b[?62;22c";

std::vector<KeyEvent> alone(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> keys = decoder.feed(bytes, Time(0));
  for (const KeyEvent& key : decoder.expire(apart)) keys.push_back(key);
  return keys;
}

struct Feeder {
  explicit Feeder(KeyDecoder::Setup setup) : decoder(setup) {}
  void at(Time now, std::string_view bytes) {
    while (decoder.deadline() && *decoder.deadline() <= now)
      take(decoder.expire(*decoder.deadline()));
    take(decoder.feed(bytes, now));
  }
  void take(const std::vector<KeyEvent>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
  }
  KeyDecoder decoder;
  std::vector<KeyEvent> keys;
};

// The entry's key for exactly these bytes, if it has one.
const KeyEvent* entryKey(const KeyStrings& keys, std::string_view bytes) {
  for (const auto& key : keys) {
    if (key.bytes == bytes) return &key.key;
  }
  return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::size_t stringCount = data[0] % 8;
  const std::size_t awaitedKind = data[1] % 3;
  const std::size_t answersAt = data[2];
  std::size_t i = 3;
  KeyStrings keys;
  for (std::size_t k = 0; k < stringCount && i < size; ++k) {
    const std::size_t length = data[i++] % 4 + 1;
    std::string bytes = "\x1b";
    for (std::size_t b = 0; b < length && i < size; ++b, ++i) {
      bytes.push_back(keyStringBytes[data[i] % keyStringBytes.size()]);
    }
    addKeyString(keys, bytes, fattoriale::extendedKey(static_cast<std::uint8_t>(200 + k)));
  }
  AwaitedReplies awaited;
  awaited.deviceAttributes = awaitedKind > 0;
  awaited.cursorStyle = awaitedKind > 1;
  const std::string answers = (awaited.cursorStyle ? styleAnswer : "") + attributesAnswer;

  // The stream, and the keys it must give.
  std::vector<std::string> reads;
  std::vector<KeyEvent> expected;
  for (; i < size; ++i) {
    const std::size_t pick = data[i] / 4;
    switch (data[i] % 4) {
      case 0: {
        const std::string_view text = typedText[pick % typedText.size()];
        reads.emplace_back(text);
        for (const KeyEvent& key : alone(text)) expected.push_back(key);
        break;
      }
      case 1: {
        if (keys.empty()) break;
        // A key string that an awaited answer could begin waits for its
        // rest whatever the time: it is typed among the answers only.
        const auto& key = keys[pick % keys.size()];
        if (matchAwaitedReply(key.bytes, 0, awaited).kind != ReplyMatch::Kind::noFit) break;
        reads.push_back(key.bytes);
        expected.push_back(key.key);
        break;
      }
      default: {
        const std::string_view sequence = ownSequences[pick % ownSequences.size()];
        reads.emplace_back(sequence);
        if (const KeyEvent* key = entryKey(keys, sequence)) {
          expected.push_back(*key);
        } else {
          for (const KeyEvent& own : alone(sequence)) expected.push_back(own);
        }
        break;
      }
    }
  }
  if (awaited.any())
    reads.insert(reads.begin() + static_cast<std::ptrdiff_t>(answersAt % (reads.size() + 1)),
                 answers);

  Feeder feeder({nullptr, &keys, awaited});
  Time now{0};
  for (const std::string& bytes : reads) {
    feeder.at(now, bytes);
    now += apart;
  }
  feeder.take(feeder.decoder.expire(now + apart));
  if (feeder.keys != expected) std::abort();
  if (feeder.decoder.deadline()) std::abort();
  if (feeder.decoder.awaited().any()) std::abort();
  std::vector<TerminalReply> replies;
  if (awaited.cursorStyle) replies.push_back({TerminalReply::Kind::cursorStyle, 2});
  if (awaited.deviceAttributes) replies.push_back({TerminalReply::Kind::deviceAttributes, 0});
  if (feeder.decoder.takeReplies() != replies) std::abort();
  return 0;
}
