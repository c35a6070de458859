#include "app/shown_argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fattoriale {
namespace {

struct Case {
  std::string argument;
  std::string shown;
};

void expectShown(const Charset& set, const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(shownArgument(c.argument, set), c.shown) << set.name() << " " << c.shown;
}

TEST(ShownArgument, KeepsTheTextOfUtf8AndTurnsEveryOtherByteIntoAQuestionMark) {
  expectShown(Charset(), {
                             {"", ""},
                             {"12 ab-+.", "12 ab-+."},
                             {"\xc3\xa8 \xe2\x82\xac \xf0\x9f\x98\x80",
                              "\xc3\xa8 \xe2\x82\xac \xf0\x9f\x98\x80"},
                             {"\xc2\xa0", "\xc2\xa0"},  // the first character past the C1 controls
                             {std::string("a\0b", 3), "a?b"},
                             {"\t\n\r\x1b\x7f", "?????"},
                             {"\xc2\x9b"
                              "2J",
                              "??2J"},  // C1 CSI in UTF-8
                             {"\x9b"
                              "2J",
                              "?2J"},                       // the same as a lone byte
                             {"\xc0\xaf", "??"},            // an overlong '/'
                             {"\xed\xa0\x80", "???"},       // a surrogate
                             {"\xf4\x90\x80\x80", "????"},  // past U+10FFFF
                             {"\xe2\x82", "??"},            // cut short at the end
                             {"\xe2x\xac", "?x?"},          // cut short by another character
                         });
}

TEST(ShownArgument, FormatControlsAndLineSeparatorsAreNoText) {
  expectShown(
      Charset(),
      {
          {"1\xe2\x80\xae"
           "2",
           "1???2"},                               // U+202E RIGHT-TO-LEFT OVERRIDE
          {"\xe2\x80\xaa\xe2\x80\xad", "??????"},  // U+202A, U+202D: embedding, override
          {"\xe2\x81\xa6\xe2\x81\xa9", "??????"},  // U+2066, U+2069: the isolates
          {"\xe2\x80\x8b\xe2\x80\x8f", "??????"},  // U+200B ZERO WIDTH SPACE, U+200F RLM
          {"\xd8\x9c", "??"},                      // U+061C ARABIC LETTER MARK
          {"\xef\xbb\xbf"
           "7",
           "???7"},                                // U+FEFF, a byte order mark
          {"\xc2\xad", "??"},                      // U+00AD SOFT HYPHEN
          {"\xf3\xa0\x80\x81", "????"},            // U+E0001 LANGUAGE TAG
          {"\xf3\xa0\x81\xbf", "????"},            // U+E007F CANCEL TAG, the last one
          {"\xe2\x80\xa8\xe2\x80\xa9", "??????"},  // U+2028, U+2029: the separators
          // Their neighbours are text: U+200A, U+2010, U+2027, U+202F, U+2065.
          {"\xe2\x80\x8a\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5",
           "\xe2\x80\x8a\xe2\x80\x90\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5"},
          {"\xef\xbb\xbe\xf3\xa0\x82\x80", "\xef\xbb\xbe\xf3\xa0\x82\x80"},  // U+FEFE, U+E0080
      });
}

TEST(ShownArgument, ReadsTheArgumentInTheTerminalsSet) {
  // Latin-1: every byte from A0 up is a letter or sign, C1 controls are
  // bytes of their own, and the soft hyphen is a format control there too.
  expectShown(Charset::named("ISO-8859-1"),
              {
                  {"pi\xf9 \xe8\xa0\xff", "pi\xf9 \xe8\xa0\xff"},
                  {"\x85\x9b"
                   "2J",
                   "??2J"},
                  {"a\xad"
                   "b",
                   "a?b"},
                  {"\xe2\x80\xae", "\xe2?\xae"},  // UTF-8 bytes of U+202E: no override in this set
              });
  // The C locale's ASCII: no byte from 80 up is a character.
  expectShown(Charset::named("ANSI_X3.4-1968"), {
                                                    {"abc", "abc"},
                                                    {"pi\xc3\xb9", "pi??"},
                                                    {"\x1b\x7f\xff", "???"},
                                                });
  // A set of two-byte characters: each whole character stays, a lone first byte does not.
  expectShown(Charset::named("EUC-JP"), {
                                            {"\xa4\xa2"
                                             "7",
                                             "\xa4\xa2"
                                             "7"},  // あ
                                            {"7\xa4", "7?"},
                                        });
}

}  // namespace
}  // namespace fattoriale
