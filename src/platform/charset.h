#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace fattoriale {

// The first character of typed bytes: how many bytes it takes (0 while it
// goes on in bytes yet to come) and its code page 437 byte, if it has one.
struct TypedCharacter {
  std::size_t length = 0;
  std::optional<std::uint8_t> byte;
};

// A character of the set at the start of some bytes: how many bytes it
// takes, and its code point, or none when they are no character of the set.
struct SetCharacter {
  std::size_t length = 0;
  std::optional<char32_t> codePoint;
};

// The terminal's character set, found once at start: the bytes that show
// each code page 437 glyph, and how typed bytes read back. In UTF-8 every
// glyph has its own character; in any other set a glyph the set lacks, or
// has only as several bytes (two columns wide on the terminals of such
// sets), shows as a plain ASCII look-alike, so each cell is one byte and
// nothing undecodable reaches the terminal.
class Charset {
 public:
  // UTF-8.
  Charset();
  // The set of the locale in force (LC_ALL, LC_CTYPE, LANG); the process's
  // own locale is left as it was.
  static Charset ofLocale();
  // A set by the name iconv and nl_langinfo(CODESET) give it: "UTF-8",
  // "ISO-8859-1", "ANSI_X3.4-1968" (the C locale's ASCII) ...
  static Charset named(std::string_view codeset);

  const std::string& name() const { return name_; }
  bool isUtf8() const { return utf8_; }
  const GlyphTable& glyphs() const { return glyphs_; }

  // Typed bytes that start with one at or above 128, in a set other than
  // UTF-8. With atDeadline no more bytes will come for this character.
  // Not thread-safe: only the thread that reads the keys calls it.
  TypedCharacter typed(std::string_view bytes, bool atDeadline) const;
  // The first character of bytes (not empty) that are all at hand, such as
  // an argument of the command line, which comes in this set. Not
  // thread-safe, as typed().
  SetCharacter character(std::string_view bytes) const;
  // Whether a byte from 0x80 to 0x9F stands alone as a C1 control in this
  // set (ISO 8859, ASCII, where it is no character at all), and not as a
  // character or the start of one. Never in UTF-8, where a C1 control takes
  // two bytes.
  bool readsAsC1Control(std::uint8_t byte) const {
    return byte >= 0x80 && byte <= 0x9F && (c1Controls_ >> (byte - 0x80) & 1U) != 0;
  }

 private:
  struct Converter;
  std::string name_ = "UTF-8";
  bool utf8_ = true;
  GlyphTable glyphs_ = cp437Utf8;
  std::shared_ptr<Converter> typedToUnicode_;
  std::uint32_t c1Controls_ = 0;  // bit b: byte 0x80 + b is a C1 control
};

// The ASCII character that stands for a code page 437 glyph where the
// terminal's set has none of its own (è as e, ─ as -, █ as #).
char asciiLookalike(std::uint8_t byte);

}  // namespace fattoriale
