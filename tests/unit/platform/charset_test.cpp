#include "platform/charset.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace fattoriale {
namespace {

std::string glyph(const Charset& set, std::uint8_t byte) {
  return std::string(set.glyphs()[byte].view());
}

TEST(Charset, Utf8IsTheGlyphTableAsIs) {
  for (const char* name : {"UTF-8", "utf8", "UTF8"}) {
    const Charset set = Charset::named(name);
    EXPECT_TRUE(set.isUtf8()) << name;
    for (int b = 0; b < 256; ++b) {
      EXPECT_EQ(set.glyphs()[static_cast<std::size_t>(b)].view(),
                glyphUtf8(static_cast<std::uint8_t>(b)));
    }
  }
  EXPECT_TRUE(Charset().isUtf8());
}

TEST(Charset, Latin1HasTheDialoguesLettersAndLookAlikesForTheRest) {
  const Charset set = Charset::named("ISO-8859-1");
  EXPECT_FALSE(set.isUtf8());
  const struct {
    std::uint8_t byte;
    const char* shown;
  } cases[] = {
      {0x82, "\xe9"},                            // é
      {0x85, "\xe0"},                            // à
      {0x8A, "\xe8"},                            // è
      {0x80, "\xc7"},                            // Ç
      {0xE1, "\xdf"},                            // ß
      {0xAB, "\xbd"},                            // ½
      {0xF8, "\xb0"},                            // °
      {'A', "A"},     {'~', "~"},  {0xB0, "#"},  // ░
      {0xDB, "#"},                               // █
      {0xB3, "|"},                               // │
      {0xBA, "|"},                               // ║
      {0xC4, "-"},                               // ─
      {0xCD, "="},                               // ═
      {0xDA, "+"},                               // ┌
      {0xCE, "+"},                               // ╬
      {0x01, "o"},                               // ☺
      {0x1A, ">"},                               // →
      {0x7F, "^"},                               // ⌂
      {0xE3, "p"},                               // π (not in Latin-1)
      {0x00, " "},    {0xFF, " "},
  };
  for (const auto& c : cases) EXPECT_EQ(glyph(set, c.byte), c.shown) << int{c.byte};
}

TEST(Charset, TheCLocalesSetGetsOnlyPrintableAscii) {
  const Charset set = Charset::named("ANSI_X3.4-1968");
  for (int b = 0; b < 256; ++b) {
    const std::string shown = glyph(set, static_cast<std::uint8_t>(b));
    ASSERT_EQ(shown.size(), 1u) << b;
    EXPECT_GE(shown[0], 0x20) << b;
    EXPECT_LT(shown[0], 0x7F) << b;
    EXPECT_EQ(shown[0], asciiLookalike(static_cast<std::uint8_t>(b))) << b;
  }
  EXPECT_EQ(glyph(set, 0x82), "e");
  EXPECT_EQ(glyph(set, 0x85), "a");
  EXPECT_EQ(glyph(set, 0x8A), "e");
  EXPECT_EQ(glyph(set, 0x90), "E");  // É
  EXPECT_EQ(glyph(set, 0x87), "c");  // ç
}

// In every set each cell is one byte, never a control byte, and a letter or
// sign of the set's own reads back as the byte it came from.
TEST(Charset, EverySetShowsOneSafeByteAGlyphThatReadsBack) {
  for (const char* name : {"ISO-8859-1", "ISO-8859-15", "ISO-8859-2", "ISO-8859-7", "KOI8-R",
                           "CP1251", "ANSI_X3.4-1968", "GBK", "EUC-JP", "BIG5"}) {
    const Charset set = Charset::named(name);
    int own = 0;
    for (int b = 0; b < 256; ++b) {
      const std::string shown = glyph(set, static_cast<std::uint8_t>(b));
      ASSERT_EQ(shown.size(), 1u) << name << " " << b;
      const auto byte = static_cast<unsigned char>(shown[0]);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << name << " " << b;
      if (byte < 0x80 || b < 128 || b == 255) continue;
      ++own;
      const TypedCharacter back = set.typed(shown, true);
      EXPECT_EQ(back.length, 1u) << name << " " << b;
      EXPECT_EQ(back.byte, b) << name << " " << b;
    }
    if (std::string(name) == "ISO-8859-1") {
      EXPECT_GT(own, 40);
    }
  }
}

TEST(Charset, TypedBytesBecomeTheirCodePage437Byte) {
  const Charset latin1 = Charset::named("ISO-8859-1");
  const struct {
    const char* name;
    const Charset& set;
    std::string bytes;
    bool atDeadline;
    TypedCharacter expected;
  } cases[] = {
      {"Latin-1 è", latin1, "\xe8", false, {1, 138}},
      {"Latin-1 à, more after it", latin1, "\xe0x", false, {1, 133}},
      {"Latin-1 é", latin1, "\xe9", false, {1, 130}},
      {"Latin-1 ¤, not in the page", latin1, "\xa4", false, {1, std::nullopt}},
  };
  for (const auto& c : cases) {
    const TypedCharacter got = c.set.typed(c.bytes, c.atDeadline);
    EXPECT_EQ(got.length, c.expected.length) << c.name;
    EXPECT_EQ(got.byte, c.expected.byte) << c.name;
  }

  // A two-byte set: è is A8 A8; its first byte alone waits for the second.
  const Charset gbk = Charset::named("GBK");
  EXPECT_EQ(gbk.typed("\xa8\xa8", false).byte, 138);
  EXPECT_EQ(gbk.typed("\xa8\xa8", false).length, 2u);
  EXPECT_EQ(gbk.typed("\xa8", false).length, 0u);
  EXPECT_EQ(gbk.typed("\xa8", true).length, 1u);
  EXPECT_EQ(gbk.typed("\xa8", true).byte, std::nullopt);
  // A Chinese character takes its two bytes, the second (an ASCII byte
  // value) included, and types nothing.
  EXPECT_EQ(gbk.typed("\x81\x40", false).length, 2u);
  EXPECT_EQ(gbk.typed("\x81\x40", false).byte, std::nullopt);

  const Charset ascii = Charset::named("ANSI_X3.4-1968");
  EXPECT_EQ(ascii.typed("\xe8", false).length, 1u);
  EXPECT_EQ(ascii.typed("\xe8", false).byte, std::nullopt);

  // A set iconv does not know: only ASCII goes out, and nothing is typed.
  const Charset unknown = Charset::named("NO-SUCH-SET");
  EXPECT_EQ(glyph(unknown, 0x8A), "e");
  EXPECT_EQ(unknown.typed("\xe8", false).length, 1u);
  EXPECT_EQ(unknown.typed("\xe8", false).byte, std::nullopt);
}

// Bytes all at hand, as an argument: the character they start in the set,
// controls included, whatever code page 437 has.
TEST(Charset, BytesAtHandReadAsTheCharacterOfTheSet) {
  const struct {
    const char* set;
    std::string bytes;
    SetCharacter expected;
  } cases[] = {
      {"UTF-8", "\xc3\xa8x", {2, U'\u00e8'}},
      {"UTF-8", "\xe2\x80\xae", {3, U'\u202e'}},
      {"UTF-8", "\xc2\x85", {2, U'\u0085'}},
      {"UTF-8", "\xc0\xaf", {1, std::nullopt}},      // starts no character
      {"UTF-8", "\xed\xa0\x80", {3, std::nullopt}},  // a surrogate
      {"UTF-8", "\xe2\x82", {2, std::nullopt}},      // cut short
      {"ISO-8859-1", "A", {1, U'A'}},
      {"ISO-8859-1", "\xe8", {1, U'\u00e8'}},
      {"ISO-8859-1", "\xc3", {1, U'\u00c3'}},  // not in code page 437, still a letter
      {"ISO-8859-1", "\x85", {1, U'\u0085'}},
      {"ANSI_X3.4-1968", "\x1b", {1, U'\x1b'}},
      {"ANSI_X3.4-1968", "\xe8", {1, std::nullopt}},
      {"EUC-JP", "\xa4\xa2", {2, U'\u3042'}},
      {"EUC-JP", "\xa4", {1, std::nullopt}},
      {"NO-SUCH-SET", "\xe8", {1, std::nullopt}},
      {"NO-SUCH-SET", "e", {1, U'e'}},
  };
  for (const auto& c : cases) {
    const SetCharacter got = Charset::named(c.set).character(c.bytes);
    EXPECT_EQ(got.length, c.expected.length) << c.set << " " << c.bytes;
    EXPECT_EQ(got.codePoint, c.expected.codePoint) << c.set << " " << c.bytes;
  }
}

// The locale's set, from the environment; the process's own locale stays.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(LocaleEnvironment, TheSetOfTheLocaleInForce) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  const struct {
    const char* variable;
    const char* value;
    const char* set;
  } cases[] = {
      {"LC_ALL", "C", "ANSI_X3.4-1968"},
      {"LC_ALL", "POSIX", "ANSI_X3.4-1968"},
      {"LC_ALL", "C.UTF-8", "UTF-8"},
      {"LC_CTYPE", "C.UTF-8", "UTF-8"},
      {"LANG", "C.UTF-8", "UTF-8"},
      // Named but not installed: the name still tells the set.
      {"LC_ALL", "xx_XX.ISO-8859-1", "ISO-8859-1"},
      {"LANG", "xx_XX.UTF-8@variant", "UTF-8"},
      // However the name spells it, a UTF-8 locale's set is the one name.
      {"LC_CTYPE", "xx_XX.utf8", "UTF-8"},
      {"LANG", "xx_XX", "ANSI_X3.4-1968"},
  };
  for (const auto& c : cases) {
    setenv(c.variable, c.value, 1);
    EXPECT_EQ(Charset::ofLocale().name(), c.set) << c.variable << "=" << c.value;
    unsetenv(c.variable);
  }
  EXPECT_EQ(Charset::ofLocale().name(), "ANSI_X3.4-1968");  // nothing set: the C locale
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
}  // namespace fattoriale
