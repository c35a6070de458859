#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>

#include "platform/utf8.h"

namespace fattoriale {
namespace {

// The look-alikes of the control pictures (bytes 0-31) and of bytes 127-255.
constexpr std::string_view lowLookalikes = " oo*****#o#oo***><|!PS-|^v><L-^v";
constexpr std::string_view highLookalikes =
    "^"                  // 127 house
    "CueaaaaceeeiiiAA"   // 128
    "EaAooouuyOUcLYPf"   // 144
    "aiounNao?--%%!<>"   // 160
    "###|++++++|+++++"   // 176 shades and box drawing
    "++++-++++++++=++"   // 192
    "+++++++++++#####"   // 208 box drawing and blocks
    "aBGpEoutOOOd8oen"   // 224 Greek and mathematics
    "=+><||/~o..vn2# ";  // 240
static_assert(lowLookalikes.size() == 32 && highLookalikes.size() == 129);

constexpr std::string_view asciiName = "ANSI_X3.4-1968";
constexpr std::size_t longestTypedCharacter = 8;

iconv_t invalidConverter() {
  return reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
}

bool namesUtf8(std::string_view codeset) {
  std::string plain;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    plain.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return plain == "utf8";
}

Glyph oneByte(std::uint8_t byte) {
  Glyph g;
  g.bytes[0] = static_cast<char>(byte);
  g.length = 1;
  return g;
}

// The glyph in the set of `toSet`, when the set has it as one byte of its
// own (not ASCII, which would stand for another character).
std::optional<std::uint8_t> singleByteGlyph(iconv_t toSet, std::string_view utf8) {
  iconv(toSet, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  std::array<char, 8> converted{};
  char* out = converted.data();
  std::size_t outLeft = converted.size();
  if (iconv(toSet, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  // A set with shift states may need bytes to return to its initial state.
  if (iconv(toSet, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  const std::size_t length = converted.size() - outLeft;
  const auto byte = static_cast<std::uint8_t>(converted[0]);
  if (length != 1 || byte < 0x80) return std::nullopt;
  return byte;
}

GlyphTable glyphsIn(const std::string& codeset) {
  GlyphTable table{};
  const iconv_t toSet = iconv_open(codeset.c_str(), "UTF-8");
  for (std::size_t b = 0; b < table.size(); ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    if (byte >= 0x20 && byte < 0x7F) {
      table[b] = oneByte(byte);
      continue;
    }
    table[b] = oneByte(static_cast<std::uint8_t>(asciiLookalike(byte)));
    if (toSet == invalidConverter() || cp437CodePoints[b] < 0x80) continue;
    if (const auto own = singleByteGlyph(toSet, cp437Utf8[b].view())) table[b] = oneByte(*own);
  }
  if (toSet != invalidConverter()) iconv_close(toSet);
  return table;
}

// The codeset part of a locale name such as it_IT.ISO-8859-1@euro.
std::string codesetOfName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = name.substr(dot + 1);
  return std::string(rest.substr(0, rest.find('@')));
}

std::string_view localeNameInEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// Bit b set when the byte 0x80 + b alone is a C1 control in the set that
// toUnicode reads: it reads as that control, or as no character at all. A
// byte that starts a longer character, or stands for a printable one, is not.
std::uint32_t c1ControlsOf(iconv_t toUnicode) {
  std::uint32_t mask = 0;
  for (unsigned b = 0; b < 32; ++b) {
    iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
    char byte = static_cast<char>(0x80 + b);
    char* in = &byte;
    std::size_t inLeft = 1;
    std::array<unsigned char, 4> unit{};
    char* out = reinterpret_cast<char*>(unit.data());
    std::size_t outLeft = unit.size();
    const bool failed =
        iconv(toUnicode, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1);
    const bool control = failed ? errno == EILSEQ
                                : outLeft == 0 && unit[0] == 0x80 + b && unit[1] == 0 &&
                                      unit[2] == 0 && unit[3] == 0;
    if (control) mask |= 1U << b;
  }
  return mask;
}

// The set that the locale's name alone tells: ASCII for the C locale (by
// that name, or none), UTF-8 for a name that says so (it_IT.UTF-8, C.utf8).
// Loading the locale only to read that back costs a start on a terminal
// more than any other step before the first prompt.
std::optional<std::string_view> codesetOfPlainName(std::string_view name) {
  if (name.empty() || name == "C" || name == "POSIX") return asciiName;
  if (namesUtf8(codesetOfName(name))) return "UTF-8";
  return std::nullopt;
}

}  // namespace

// Typed bytes to Unicode, one character at a time.
struct Charset::Converter {
  explicit Converter(iconv_t handle) : toUnicode(handle) {}
  ~Converter() { iconv_close(toUnicode); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  SetCharacter first(std::string_view bytes, bool atDeadline) {
    iconv(toUnicode, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = std::min(bytes.size(), longestTypedCharacter);
    std::array<unsigned char, 4> unit{};  // exactly one UTF-32 code unit
    char* out = reinterpret_cast<char*>(unit.data());
    std::size_t outLeft = unit.size();
    const bool failed =
        iconv(toUnicode, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1);
    const int error = errno;
    const auto used = static_cast<std::size_t>(in - bytes.data());
    if (outLeft == 0) {
      const char32_t c = char32_t{unit[0]} | (char32_t{unit[1]} << 8) | (char32_t{unit[2]} << 16) |
                         (char32_t{unit[3]} << 24);
      return {used, c};
    }
    if (used > 0) return {used, std::nullopt};  // shift bytes of a stateful set
    if (failed && error == EINVAL) {
      // The start of a character whose rest has not come (yet).
      return atDeadline ? SetCharacter{std::min(bytes.size(), longestTypedCharacter), std::nullopt}
                        : SetCharacter{};
    }
    return {1, std::nullopt};  // a byte that starts no character of the set
  }

  iconv_t toUnicode;
};

Charset::Charset() = default;

Charset Charset::ofLocale() {
  if (const auto codeset = codesetOfPlainName(localeNameInEnvironment())) return named(*codeset);
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
  } else {
    // A locale that is named but not installed here: its name still says
    // which set the terminal was set up for.
    codeset = codesetOfName(localeNameInEnvironment());
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  return named(codeset.empty() ? asciiName : std::string_view(codeset));
}

Charset Charset::named(std::string_view codeset) {
  Charset set;
  set.name_ = std::string(codeset);
  if (namesUtf8(codeset)) return set;
  set.utf8_ = false;
  set.glyphs_ = glyphsIn(set.name_);
  const iconv_t toUnicode = iconv_open("UTF-32LE", set.name_.c_str());
  if (toUnicode == invalidConverter()) {
    set.c1Controls_ = 0xFFFFFFFF;  // a set iconv does not know types no such byte
    return set;
  }
  set.c1Controls_ = c1ControlsOf(toUnicode);
  set.typedToUnicode_ = std::make_shared<Converter>(toUnicode);
  return set;
}

TypedCharacter Charset::typed(std::string_view bytes, bool atDeadline) const {
  if (bytes.empty()) return {};
  if (!typedToUnicode_) return {1, std::nullopt};
  const SetCharacter c = typedToUnicode_->first(bytes, atDeadline);
  return {c.length, c.codePoint ? cp437ByteOf(*c.codePoint) : std::nullopt};
}

SetCharacter Charset::character(std::string_view bytes) const {
  if (utf8_) {
    const Utf8Character c = readUtf8(bytes);
    if (c.kind == Utf8Character::Kind::whole) return {c.length, c.codePoint};
    return {c.length, std::nullopt};
  }
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  if (first < 0x80) return {1, char32_t{first}};  // every set here keeps ASCII as it is
  if (!typedToUnicode_) return {1, std::nullopt};
  return typedToUnicode_->first(bytes, true);
}

char asciiLookalike(std::uint8_t byte) {
  if (byte < 0x20) return lowLookalikes[byte];
  if (byte < 0x7F) return static_cast<char>(byte);
  return highLookalikes[byte - 0x7F];
}

}  // namespace fattoriale
