#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fattoriale {

// The UTF-8 character at the start of some bytes, as far as they go.
struct Utf8Character {
  enum class Kind : std::uint8_t {
    whole,       // `length` bytes make `codePoint`
    incomplete,  // the `length` bytes so far start a character; the rest is to come
    invalid,     // no character: its first `length` bytes are to be passed over
  };
  Kind kind = Kind::invalid;
  std::size_t length = 1;
  char32_t codePoint = 0;
};

// The one reading of UTF-8 for typed keys and for the command line alike. An
// ASCII byte is a character of its own, controls too. No character: a byte
// that cannot start one, a continuation byte missing (the bytes before it
// are passed over), an overlong form, a surrogate, a code point past
// U+10FFFF (the whole sequence passed over). `bytes` is not empty.
Utf8Character readUtf8(std::string_view bytes);

}  // namespace fattoriale
