#include "platform/key_strings.h"

namespace fattoriale {

KeyStringMatch matchKeyString(const KeyStrings& keys, std::string_view bytes, std::size_t start) {
  const std::string_view rest = bytes.substr(start);
  KeyStringMatch match;
  for (const KeyString& key : keys) {
    if (rest.starts_with(key.bytes)) {
      if (key.bytes.size() > match.length)
        match = {KeyStringMatch::Kind::full, key.bytes.size(), key.key};
    } else if (match.kind == KeyStringMatch::Kind::none &&
               std::string_view(key.bytes).starts_with(rest)) {
      match.kind = KeyStringMatch::Kind::prefix;
    }
  }
  return match;
}

}  // namespace fattoriale
