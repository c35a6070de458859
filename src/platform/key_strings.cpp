#include "platform/key_strings.h"

#include <algorithm>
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

}  // namespace

void addKeyString(KeyStrings& keys, std::string bytes, KeyEvent key) {
  if (bytes.size() < 2 || bytes.front() != esc) return;
  if (isBareIntroducer(bytes) || isKeypadCode(bytes)) return;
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
