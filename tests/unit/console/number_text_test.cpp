/*
 * Pins down the text form of doubles in both directions. numberText turns a value into text, and
 * parseNumber reads a field from the start of a line, giving a status, a value and the number of
 * characters used. Most tests are tables handed to expectTexts or expectParses; loops cover
 * properties that need other checks, such as the sign of zero. The last test feeds the output of
 * one function to the other.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace fattoriale {
namespace {

struct TextCase {
  double x;
  // The first character is the sign's place, a blank or a minus, so 1 is " 1" and -1 is "-1".
  std::string_view text;
};

void expectTexts(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    // Hexfloat shows the exact bits, since neighbouring doubles can look alike in decimal.
    EXPECT_EQ(numberText(c.x), c.text) << "x = " << std::hexfloat << c.x;
  }
}

// Plain notation depends on the places needed, not on size alone. 0.0123456789012345 needs 16
// places after the point and stays plain; 0.01234567890123456 needs 17 and gets an exponent. The
// zero before the point is dropped, and -0.0 loses its sign.
TEST(NumberText, ReferenceValues) {
  expectTexts({
      {0.0, " 0"},
      {-0.0, " 0"},
      {1, " 1"},
      {-1, "-1"},
      {0.5, " .5"},
      {-0.25, "-.25"},
      {120, " 120"},
      {1234567, " 1234567"},
      {9999999, " 9999999"},
      {49899, " 49899"},
      {6402373705728000, " 6402373705728000"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {1e17, " 1D+17"},
      {123456789012345678.0, " 1.234567890123457D+17"},
      {1.0 / 3, " .3333333333333333"},
      {2.0 / 3, " .6666666666666666"},
      {0.00001, " .00001"},
      {0.01, " .01"},
      {1e-16, " .0000000000000001"},
      {1e-17, " 1D-17"},
      {0.0123456789012345, " .0123456789012345"},
      {0.01234567890123456, " 1.234567890123456D-02"},
      {3.5703125, " 3.5703125"},
      {-86396.4296875, "-86396.4296875"},
      {1e300, " 1D+300"},
      {std::numeric_limits<double>::max(), " 1.797693134862316D+308"},
      {std::numeric_limits<double>::denorm_min(), " 4.940656458412465D-324"},
  });
}

// Zeros after the point take up places too: 1.1e-15 is 14 zeros and two digits, 16 in all, while
// 1.5e-16 would need 17 and changes to the exponent form.
TEST(NumberText, PlainNotationReachesSixteenDigitsEachSideOfThePoint) {
  expectTexts({
      {9999999999999998, " 9999999999999998"},
      {9007199254740992, " 9007199254740992"},
      // 17 digits: the 17th is cut, and the exponent takes over.
      {10000000000000002, " 1D+16"},
      {12345678901234560, " 1.234567890123456D+16"},
      {1234567890123456, " 1234567890123456"},
      {0.1234567890123456, " .1234567890123456"},
      {1e-15, " .000000000000001"},
      {1.1e-15, " .0000000000000011"},
      {1.5e-16, " 1.5D-16"},
      {123456789012345.6, " 123456789012345.6"},
      {123456789012345.67, " 123456789012345.7"},
  });
}

TEST(NumberText, ExponentHasTwoDigitsAtLeastAndThreeFromOneHundred) {
  expectTexts({
      {1e22, " 1D+22"},
      {1e-99, " 1D-99"},
      {1e-100, " 1D-100"},
      {1e100, " 1D+100"},
      {1e-300, " 1D-300"},
      {-1.5e-30, "-1.5D-30"},
  });
}

// Sixteen digits are kept, and the rest is weighed against a threshold a little above one half of
// the last digit's unit: a rest of .50007 is dropped, one of .50025 rounds up. Ordinary half-up or
// half-even rounding would fail here.
TEST(NumberText, CutPartRoundsUpOnlyFromTheIncrementThreshold) {
  expectTexts({
      // 0.1 is 0.1000000000000000055..., 0.3 is 0.2999999999999999888...
      {0.1, " .1"},
      {0.3, " .3"},
      // Cut parts of exactly 1/4, 1/2 and 3/4 of a unit: a half goes down.
      {1234567890123456.25, " 1234567890123456"},
      {1234567890123456.5, " 1234567890123456"},
      {1234567890123456.75, " 1234567890123457"},
      // 0.07973991503392377|50007...: above one half, below the threshold.
      {0x1.469d5c741ab62p-4, " 7.973991503392377D-02"},
      // 2640052504460795|50025...: just above the threshold.
      {0x1.10f99ba14cac7p+91, " 2.640052504460796D+27"},
      // 1e23 is 9999999999999999|161... and 1e-20 is 9999999999999999|45...
      {1e23, " 9.999999999999999D+22"},
      {-1e-20, "-9.999999999999999D-21"},
      // 2^63 = 9223372036854775|808.
      {9223372036854775808.0, " 9.223372036854776D+18"},
  });
}

// When all sixteen digits are 9 and the rest rounds up, the digits become a single 1 and the
// exponent grows by one. The last case has no carry: the nearest double is 99999999999999.984375,
// so the digits end in 8 with .4375 cut off.
TEST(NumberText, CarryOutOfTheSixteenthDigitRaisesTheExponent) {
  expectTexts({
      // 1e-16 is 0.9999999999999999|79...e-16; 1e99 is 9999999999999999|67...e83.
      {1e-16, " .0000000000000001"},
      {1e99, " 1D+99"},
      // 1 - 2^-53 = 0.9999999999999998|889...: the last digit goes up, no further carry.
      {1 - 0x1p-53, " .9999999999999999"},
      {99999999999999.99, " 99999999999999.98"},
  });
}

// The digits come from the exact binary value, not from the shortest text that would read back.
// Three times the smallest subnormal is 1.482196937523739|63...e-323; rounding up gives a final 0,
// which is dropped, so the text ends in 374.
TEST(NumberText, SubnormalsShowTheirExactDigits) {
  expectTexts({
      {std::numeric_limits<double>::denorm_min() * 3, " 1.48219693752374D-323"},
      // The largest subnormal (2.2250738585072008|89...) and the smallest normal
      // (2.2250738585072013|83...) share a text.
      {0x0.fffffffffffffp-1022, " 2.225073858507201D-308"},
      {std::numeric_limits<double>::min(), " 2.225073858507201D-308"},
      {-std::numeric_limits<double>::denorm_min(), "-4.940656458412465D-324"},
  });
}

TEST(NumberText, DigitGroupsAndCountsAreTheirDigits) {
  for (double group : {0.0, 7.0, 10.0, 4000000.0, 9999999.0}) {
    const std::string text = numberText(group);
    ASSERT_EQ(text[0], ' ');
    EXPECT_EQ(std::stod(text.substr(1)), group);
    // Looks from position 1, past the sign's place, so a point, an exponent or a trailing blank
    // would be found.
    EXPECT_EQ(text.find_first_not_of("0123456789", 1), std::string::npos) << text;
  }
}

struct ParseCase {
  // Owns its text, because some lines are joined together at run time and some hold a zero byte.
  std::string line;
  ParseStatus status;
  double value;
  // Counts everything used up, including blanks and a type mark: "12 " gives 3.
  std::size_t fieldLength;  // checked only for ok
};

constexpr ParseStatus ok = ParseStatus::ok;
constexpr ParseStatus overflow = ParseStatus::overflow;
constexpr ParseStatus typeMismatch = ParseStatus::typeMismatch;

void expectParses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    const ParsedNumber parsed = parseNumber(c.line);
    EXPECT_EQ(parsed.status, c.status) << '"' << c.line << '"';
    // For the other statuses the 0, 0 in the tables are just fillers. A wrong status has been
    // reported by now, so comparing further would add noise.
    if (c.status != ok || parsed.status != ok) continue;
    EXPECT_EQ(parsed.value, c.value) << '"' << c.line << '"';
    EXPECT_EQ(parsed.fieldLength, c.fieldLength) << '"' << c.line << '"';
  }
}

TEST(ParseNumber, ReferenceLines) {
  const double largest = std::numeric_limits<double>::max();
  expectParses({
      {"12", ok, 12, 2},
      {"12 ", ok, 12, 3},
      {"+12", ok, 12, 3},
      {"-3", ok, -3, 2},
      {"1.5", ok, 1.5, 3},
      {".5", ok, 0.5, 2},
      {"1e3", ok, 1000, 3},
      {"1D3", ok, 1000, 3},
      {"1 2", ok, 12, 3},
      {"12abc", ok, 12, 2},
      {"1,5", ok, 1, 1},
      {"", ok, 0, 0},
      {"-", ok, 0, 1},
      {"abc", ok, 0, 0},
      {"E5", ok, 0, 2},
      {"1e", ok, 1, 2},
      {"..", ok, 0, 2},
      {"1..5", ok, 1, 2},
      {"12%", ok, 12, 3},
      {"40000%", typeMismatch, 0, 0},
      {"40000&", ok, 40000, 6},
      {"1.5#", ok, 1.5, 4},
      {"1e400", overflow, 0, 0},
      {"1.7976931348623158e308", ok, largest, 22},
      {"1.7976931348623159e308", overflow, 0, 0},
      {"1e-400", ok, 0, 6},
      {"12345678901234567890", ok, 12345678901234567168.0, 20},
      {"&HFF", ok, 255, 4},
      {"&HFFFF", ok, -1, 6},
      {"&17", ok, 15, 3},
  });
}

// Compared with no tolerance: the result must be the very double that the compiler makes of the
// same literal, down to the smallest subnormal.
TEST(ParseNumber, ValuesThatADoubleHoldsAreReadExactly) {
  expectParses({
      {"13500", ok, 13500, 5},
      {"13500.5", ok, 13500.5, 7},
      {"9007199254740992", ok, 9007199254740992, 16},
      {"0.1", ok, 0.1, 3},
      {"+.5e1", ok, 5, 5},
      {"1e-2", ok, 0.01, 4},
      {"1d+2", ok, 100, 4},
      {"-86396.4296875", ok, -86396.4296875, 14},
      {"1e-310", ok, 1e-310, 6},
      {"4.9406564584124654e-324", ok, std::numeric_limits<double>::denorm_min(), 23},
  });
}

TEST(ParseNumber, NegativeZeroReadsAsPositiveZero) {
  for (std::string_view line : {"-0", "-.0", "-0e5", "-", "-E3"}) {
    const ParsedNumber parsed = parseNumber(line);
    EXPECT_EQ(parsed.status, ok) << line;
    EXPECT_EQ(parsed.value, 0) << line;
    // Needed beside the check above, because -0.0 == 0 is true and would hide a kept sign.
    EXPECT_FALSE(std::signbit(parsed.value)) << line;
    EXPECT_EQ(parsed.fieldLength, line.size()) << line;
  }
}

// In the last case the 19th digit, 9, would lift the value above half the smallest subnormal. Cut
// to 18 digits it lies just below that half, so it reads as 0.
TEST(ParseNumber, OnlyEighteenSignificantDigitsTakePart) {
  expectParses({
      // Half-way between 2^53 and 2^53 + 2 in 18 digits; the 19th and later would
      // round up, but they do not take part: ties to even.
      {"9007199254740993.0001", ok, 9007199254740992, 21},
      {"0.90071992547409930001e16", ok, 9007199254740992, 25},
      // Leading zeros are no significant digits, before or after the point.
      {"000000009007199254740993.0001", ok, 9007199254740992, 29},
      {"0.0000000000000000000012345678901234567891", ok, 1.23456789012345678e-21, 42},
      // Digits past the 18th still count for the place of the point.
      {"1000000000000000000000e-20", ok, 10, 26},
      {"12345678901234567890123", ok, 1.23456789012345678e22, 23},
      // Half the smallest subnormal is 2.47032822920623272088...e-324.
      {"2.47032822920623272e-324", ok, 0, 24},
      {"2.47032822920623273e-324", ok, std::numeric_limits<double>::denorm_min(), 24},
      {"2.470328229206232729e-324", ok, 0, 25},
  });
}

// Numbers between the largest double and the threshold round down to the largest double and are
// still ok. What counts is the finished value, not the written exponent: 0.00001e313 is 1e308 and
// fits.
TEST(ParseNumber, OverflowThresholdLiesHalfWayToTwoToThe1024) {
  const double largest = std::numeric_limits<double>::max();
  // The threshold is 1.79769313486231580793...e308.
  expectParses({
      {"179769313486231580e291", ok, largest, 22},
      {"179769313486231581e291", overflow, 0, 0},
      {"-179769313486231580e291", ok, -largest, 23},
      {"-179769313486231581e291", overflow, 0, 0},
      // The 19th digit would put the value above the threshold; it does not take part.
      {"1797693134862315809e290", ok, largest, 23},
      {"1e309", overflow, 0, 0},
      {"0.00001e313", ok, 1e308, 11},
  });
}

// A % asks for an integer from -32768 to 32767 and a & for one from -2147483648 to 2147483647; #
// and ! set no such range. One mark at most belongs to the field, so "12#%" uses three characters
// and the % is left.
TEST(ParseNumber, TypeMarks) {
  expectParses({
      {"12#", ok, 12, 3},
      {"12!", ok, 12, 3},
      {"12 %  ", ok, 12, 6},
      {"1 2 &", ok, 12, 5},
      {"32767%", ok, 32767, 6},
      {"-32768%", ok, -32768, 7},
      {"0%", ok, 0, 2},
      {"-0%", ok, 0, 3},
      {"32768%", typeMismatch, 0, 0},
      {"-32769%", typeMismatch, 0, 0},
      {"2147483647&", ok, 2147483647, 11},
      {"-2147483648&", ok, -2147483648.0, 12},
      {"2147483648&", typeMismatch, 0, 0},
      {"-2147483649&", typeMismatch, 0, 0},
      // A point or an exponent letter takes the integer forms away.
      {"1.%", typeMismatch, 0, 0},
      {"1e2&", typeMismatch, 0, 0},
      {"1e%", typeMismatch, 0, 0},
      // So does the lack of a digit.
      {"%", typeMismatch, 0, 0},
      {"-&", typeMismatch, 0, 0},
      // The mark is looked at before an overflow is reported.
      {"1e400%", typeMismatch, 0, 0},
      {"1e400&", typeMismatch, 0, 0},
      {"1e400#", overflow, 0, 0},
      {"1e400!", overflow, 0, 0},
      // Any other character is no mark and stays as the terminator.
      {"12$", ok, 12, 2},
      {"12#%", ok, 12, 3},
  });
}

// Skipped blanks still count in the field's length: "1 . 5 e 1" reads as 1.5e1, which is 15, and
// uses all nine characters.
TEST(ParseNumber, BlanksInsideADecimalNumberAreSkipped) {
  expectParses({
      {"1\t2\n", ok, 12, 4},
      {"- 3", ok, -3, 3},
      {"1 . 5 e 1", ok, 15, 9},
      {"1 e - 2", ok, 0.01, 7},
      {"1\r2", ok, 12, 3},
      {"1 \r", ok, 1, 3},
      // After a mark only space, tab and line feed are passed over.
      {"1# \t\n", ok, 1, 5},
      {"1#\r", ok, 1, 2},
  });
}

// An exponent letter and its sign are used up even when no digit follows, so "1e+" has length 3
// and value 1. Blanks before the terminator count as well: in "12 ," the length 3 is the index of
// the comma.
TEST(ParseNumber, TheNumberEndsAtTheFirstCharacterThatCannotContinueIt) {
  expectParses({
      {"1+2", ok, 1, 1},
      {"1e+", ok, 1, 3},
      {"1e5e5", ok, 100000, 3},
      {"1.5.5", ok, 1.5, 3},
      {".", ok, 0, 1},
      {"...", ok, 0, 2},
      {"..5", ok, 0, 2},
      {"+-3", ok, 0, 1},
      {"12 ,", ok, 12, 3},
      {",12", ok, 0, 0},
      {"x", ok, 0, 0},
      {"e", ok, 0, 1},
      {"d-", ok, 0, 2},
  });
}

// Without a mark, a value that fits in 16 bits is taken as signed, so &HFFFF is -1, while &H10000
// needs more bits and is 65536. The & mark lifts that: &HFFFF& is 65535. A field with no letter
// after its & is octal, so &18 stops at the 8 and gives 1.
TEST(ParseNumber, PrefixedFields) {
  expectParses({
      {"&hff", ok, 255, 4},
      {"&H7FFF", ok, 32767, 6},
      {"&H8000", ok, -32768, 6},
      {"&H10000", ok, 65536, 7},
      {"&HFFFFFFFF", ok, -1, 10},
      {"&HFFFF&", ok, 65535, 7},
      {"&H+10", ok, 16, 5},
      {"&H-1", ok, -1, 4},
      {"&H-10000", ok, -65536, 8},
      {"&O777", ok, 511, 5},
      {"&o17", ok, 15, 4},
      {"&-17", ok, -15, 4},
      {"&0", ok, 0, 2},
      // No blank is skipped inside; blanks after the field are passed over.
      {"&H1 2", ok, 1, 4},
      {"&HFF  ", ok, 255, 6},
      {"&18", ok, 1, 2},
      {"&HFFG", ok, 255, 4},
      {"&HFF#", ok, 255, 5},
      {"&HFF!", ok, 255, 5},
  });
}

// The two integer marks differ at the top bit: &H8000% wraps to -32768, but &H80000000& does not
// wrap and is a mismatch. A sign is applied before the range check, so &H-8000% just fits and
// &H-8001% does not.
TEST(ParseNumber, PrefixedFieldTypeMarks) {
  expectParses({
      {"&HFFFF%", ok, -1, 7},
      {"&H8000%", ok, -32768, 7},
      {"&H-8000%", ok, -32768, 8},
      {"&H-8001%", typeMismatch, 0, 0},
      {"&H10000%", typeMismatch, 0, 0},
      {"&H7FFFFFFF&", ok, 2147483647, 11},
      {"&H-80000000&", ok, -2147483648.0, 12},
      {"&H80000000&", typeMismatch, 0, 0},
      {"&H-80000001&", typeMismatch, 0, 0},
      // A field without digits, or with more than 32 bits of them, has no integer form.
      {"&H%", typeMismatch, 0, 0},
      {"&&", typeMismatch, 0, 0},
      {"&H100000000&", typeMismatch, 0, 0},
      {"&H100000000%", typeMismatch, 0, 0},
  });
}

TEST(ParseNumber, PrefixedFieldWithoutDigitsOrWithTooManyIsStillOk) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the zero byte of "&H\0" in the line. That byte is a terminator, so the
  // expected length below is counted up to it, or to the end when there is none.
  for (std::string_view line :
       {"&"sv, "&H"sv, "&O"sv, "&H-"sv, "&H\0"sv, "&H0123456789ABCDEF0123456789ABCDEF01234567"sv}) {
    const ParsedNumber parsed = parseNumber(line);
    EXPECT_EQ(parsed.status, ok) << line;
    EXPECT_EQ(parsed.fieldLength, line.substr(0, line.find('\0')).size()) << line;
  }
}

// A huge exponent must not wrap round to a small one. Zero stays zero whatever its exponent, and
// 5000 leading zeros do not saturate anything: the exponent after them is 1, so the value is 10.
TEST(ParseNumber, ExponentsOfThousandsOfDigitsSaturate) {
  const std::string nines(5000, '9');
  const std::string zeros(5000, '0');
  expectParses({
      {"1e-" + nines, ok, 0, 5003},
      {"0e" + nines, ok, 0, 5002},
      {"1e" + zeros + "1", ok, 10, 5003},
  });
  expectParses({{"1e" + nines, overflow, 0, 0}, {"-1e+" + nines + "#", overflow, 0, 0}});
  // Point places far beyond any exponent still add up with no wrap-around.
  const std::string tiny = "." + std::string(400, '0') + "1e401";
  // A 1 with 400 zeros and the exponent -400 is exactly 1. Limiting either part to a double's own
  // range before the two are added would break this line and the one above.
  const std::string huge = "1" + std::string(400, '0') + "e-400";
  expectParses({{tiny, ok, 1, tiny.size()}, {huge, ok, 1, huge.size()}});
}

// The literals are split so that an escape ends where it should: "\02" would be one octal
// character, and \xff would swallow the 12 as further hex digits. The count 3 keeps the text from
// ending at its zero byte.
TEST(ParseNumber, AnyBytesAreAFieldOrItsTerminator) {
  expectParses({
      {std::string("1\0"
                   "2",
                   3),
       ok, 1, 1},
      {std::string(1, '\0'), ok, 0, 0},
      {"\xff"
       "12",
       ok, 0, 0},
      {"12\x82", ok, 12, 2},
      {"1\xe5", ok, 1, 1},
  });
  // All 255 digits count for the length and the size of the number, though the value rests on the
  // first 18.
  const std::string digits(255, '7');
  const ParsedNumber parsed = parseNumber(digits);
  EXPECT_EQ(parsed.status, ok);
  EXPECT_EQ(parsed.fieldLength, 255u);
  EXPECT_EQ(parsed.value, 7.77777777777777777e254);
}

// Holds for the values chosen here, not for every double: sixteen digits cannot tell all
// neighbours apart, as the largest subnormal and the smallest normal share one text.
TEST(NumberTextRoundTrip, ShownTextReadsBackAsTheSameValue) {
  for (double x : {0.5, -0.25, 120.0, 13500.5, 1e16, 1e-17, -86396.4296875, 0.1, 1e300,
                   std::numeric_limits<double>::denorm_min()}) {
    const std::string text = numberText(x);
    // The comparison yields 1 or 0, so a blank in the sign's place is cut off while a minus stays
    // for the parser to read.
    const ParsedNumber parsed = parseNumber(std::string_view(text).substr(text[0] == ' '));
    EXPECT_EQ(parsed.status, ok) << text;
    EXPECT_EQ(parsed.value, x) << text;
    EXPECT_EQ(parsed.fieldLength, text.size() - (text[0] == ' ')) << text;
  }
}

}  // namespace
}  // namespace fattoriale
