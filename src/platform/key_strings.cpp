#include "platform/key_strings.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/named_keys.h"

namespace fattoriale {

namespace {

constexpr char esc = '\x1b';

// ESC [ (CSI), ESC O (SS3), and the strings' ESC P, ESC X, ESC ^, ESC ], ESC _.
bool isBareIntroducer(std::string_view bytes) {
  constexpr std::string_view introducers = "[OPX^]_";
  return bytes.size() == 2 && introducers.find(bytes[1]) != std::string_view::npos;
}

bool isKeypadCode(std::string_view bytes) {
  return bytes.size() == 3 && bytes[1] == 'O' && keypadKey(bytes[2]).has_value();
}

// The VT52's keypad in its alternate mode: ESC ? and the same final as the
// DEC application keypad's code for the key (ESC ? q is its 1).
std::optional<KeyEvent> vt52KeypadKey(std::string_view bytes) {
  if (bytes.size() != 3 || bytes[1] != '?') return std::nullopt;
  return keypadKey(bytes[2]);
}

}  // namespace

void addKeyString(KeyStrings& keys, std::string bytes, KeyEvent key) {
  if (bytes.size() < 2 || bytes.front() != esc) return;
  if (isBareIntroducer(bytes) || isKeypadCode(bytes)) return;
  // Whichever capability holds it (vt52's ka1 is its keypad's 1, not a 7).
  if (const std::optional<KeyEvent> own = vt52KeypadKey(bytes)) key = *own;
  const auto same = [&bytes](const KeyString& known) { return known.bytes == bytes; };
  if (std::any_of(keys.begin(), keys.end(), same)) return;
  keys.push_back({std::move(bytes), key});
}

KeyStringMatch matchKeyString(const KeyStrings& keys, std::string_view bytes, std::size_t start) {
  const std::string_view rest = bytes.substr(start);
  KeyStringMatch match;
  for (const KeyString& key : keys) {
    if (rest.starts_with(key.bytes)) {
      if (key.bytes.size() > match.length) {
        match.length = key.bytes.size();
        match.key = key.key;
      }
    } else if (std::string_view(key.bytes).starts_with(rest)) {
      match.longer = true;
    }
  }
  return match;
}

}  // namespace fattoriale
