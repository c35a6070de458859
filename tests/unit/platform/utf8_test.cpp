/*
 * Feeds readUtf8 a table of byte strings and checks the kind, the length and, for whole
 * characters, the code point. The rows cover characters of one to four bytes, input cut short and
 * sequences that are refused.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace fattoriale {
namespace {

TEST(Utf8, ReadsWholeCharactersAndRefusesWhatIsNone) {
  using Kind = Utf8Character::Kind;
  const struct {
    const char* name;
    std::string_view bytes;
    Kind kind;
    // Bytes the reading covers, not the size of the input: C3 A9 followed by x gives 2. For
    // refused input it shows how far the reading got: C1 can never lead, so 1, while E0 83 A9 is
    // well formed but its value E9 fits in two bytes, so all 3.
    std::size_t length;
    char32_t codePoint;
  } cases[] = {
      {"ASCII", "a\xc3", Kind::whole, 1, U'a'},
      {"a control is a character here", "\x1b", Kind::whole, 1, 0x1B},
      {"two bytes", "\xc3\xa9x", Kind::whole, 2, U'é'},
      {"three bytes", "\xe2\x82\xac", Kind::whole, 3, U'€'},
      {"four bytes", "\xf0\x9f\x98\x80", Kind::whole, 4, 0x1F600},
      {"the last code point", "\xf4\x8f\xbf\xbf", Kind::whole, 4, 0x10FFFF},
      {"the first past the C1 controls", "\xc2\xa0", Kind::whole, 2, 0xA0},
      {"cut after the lead", "\xe2", Kind::incomplete, 1, 0},
      {"cut after two bytes", "\xf0\x9f", Kind::incomplete, 2, 0},
      {"a continuation byte alone", "\xa9x", Kind::invalid, 1, 0},
      {"a lead past Unicode", "\xf5\x80\x80\x80", Kind::invalid, 1, 0},
      {"broken by another byte", "\xe2\x82x", Kind::invalid, 2, 0},
      {"overlong in two bytes", "\xc1\xa9", Kind::invalid, 1, 0},
      {"overlong in three bytes", "\xe0\x83\xa9", Kind::invalid, 3, 0},
      {"overlong in four bytes", "\xf0\x80\x83\xa9", Kind::invalid, 4, 0},
      {"a surrogate", "\xed\xa0\x80", Kind::invalid, 3, 0},
      {"past U+10FFFF", "\xf4\x90\x80\x80", Kind::invalid, 4, 0},
  };
  for (const auto& c : cases) {
    const Utf8Character read = readUtf8(c.bytes);
    EXPECT_EQ(read.kind, c.kind) << c.name;
    EXPECT_EQ(read.length, c.length) << c.name;
    // The 0 in the other rows is only a filler and is not compared.
    if (c.kind == Kind::whole) {
      EXPECT_EQ(read.codePoint, c.codePoint) << c.name;
    }
  }
}

}  // namespace
}  // namespace fattoriale
