#include "app/shown_argument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fattoriale {
namespace {

TEST(ShownArgument, KeepsPrintableCharactersAndTurnsEveryOtherByteIntoAQuestionMark) {
  struct Case {
    std::string argument;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"12 ab-+.", "12 ab-+."},
      {"\xc3\xa8 \xe2\x82\xac \xf0\x9f\x98\x80", "\xc3\xa8 \xe2\x82\xac \xf0\x9f\x98\x80"},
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
  };
  for (const Case& c : cases) EXPECT_EQ(shownArgument(c.argument), c.shown) << c.shown;
}

}  // namespace
}  // namespace fattoriale
