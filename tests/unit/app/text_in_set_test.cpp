#include "app/text_in_set.h"

#include <gtest/gtest.h>

namespace fattoriale {
namespace {

TEST(TextInSet, EachLetterAsTheSetHasItOrAsItsLookAlike) {
  const struct {
    const char* set;
    const char* text;
  } cases[] = {
      {"UTF-8", "pi\xc3\xb9, ci\xc3\xb2, \xc3\xa8 \xc3\xa0 \xc3\xa9 \xc3\xac"},
      {"ISO-8859-1", "pi\xf9, ci\xf2, \xe8 \xe0 \xe9 \xec"},
      {"ISO-8859-15", "pi\xf9, ci\xf2, \xe8 \xe0 \xe9 \xec"},
      {"CP850", "pi\x97, ci\x95, \x8a \x85 \x82 \x8d"},
      {"ANSI_X3.4-1968", "piu, cio, e a e i"},
      {"KOI8-R", "piu, cio, e a e i"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textInSet("pi\xc3\xb9, ci\xc3\xb2, \xc3\xa8 \xc3\xa0 \xc3\xa9 \xc3\xac",
                        Charset::named(c.set)),
              c.text)
        << c.set;
  }
}

TEST(TextInSet, ACharacterCodePage437LacksIsAQuestionMark) {
  // Never in the program's own texts: the command line's tests see no '?'.
  EXPECT_EQ(textInSet("a\xe2\x80\x94z \xc3\x83", Charset()), "a?z ?");  // U+2014, U+00C3
  // FF never occurs in UTF-8, so the stray byte is replaced and the text after it goes on.
  EXPECT_EQ(textInSet("a\xffz", Charset()), "a?z");
}

}  // namespace
}  // namespace fattoriale
