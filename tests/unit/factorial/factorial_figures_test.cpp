#include "factorial/factorial_figures.h"

#include <gtest/gtest.h>

#include <string>

#include "factorial/listing_harness.h"

namespace fattoriale {
namespace {

using harness::ListingHarness;

TEST(FactorialFigures, CountsDigitsAndTrailingZeros) {
  struct Case {
    double n;
    double digits;
    double zeros;
  } const cases[] = {
      {18.5, 16, 3},        {19, 18, 3},    {20, 19, 4},    {20.5, 19, 4},
      {24, 24, 4},          {25, 26, 6},  // the quotient 5 does not stop the zero loop
      {100, 158, 24},       {124, 208, 28}, {125, 210, 31}, {1000, 2568, 249},
      {11671, 42402, 2914},  // the digit sum comes closest to a whole number here
      {13500, 49899, 3373},
  };
  ListingHarness h;
  for (const Case& c : cases) {
    EXPECT_EQ(countDigits(c.n), c.digits) << c.n;
    EXPECT_EQ(countTrailingZeros(c.n, h.listing), c.zeros) << c.n;
  }
}

TEST(FactorialFigures, PrintsABlankLineAndTwoFigureLines) {
  struct Case {
    double n;
    std::string_view nText;
    std::string_view expected;
  } const cases[] = {
      {19, " 19",
       "\r\nnumero di cifre di 19!: 18 \r\n"
       " numero di cifre 0 finali che compongono 19!: 3 \r\n"},
      // A fractional n keeps its own label; the counts are those of 18!.
      {18.5, " 18.5",
       "\r\nnumero di cifre di 18.5!: 16 \r\n"
       " numero di cifre 0 finali che compongono 18.5!: 3 \r\n"},
      {13500, " 13500",
       "\r\nnumero di cifre di 13500!: 49899 \r\n"
       " numero di cifre 0 finali che compongono 13500!: 3373 \r\n"},
  };
  for (const Case& c : cases) {
    ListingHarness h(false, false);
    printFigures(c.n, c.nText, h.console, h.listing);
    EXPECT_EQ(h.device.output, c.expected) << c.n;
  }
}

TEST(FactorialFigures, EachPassPrintsItsOwnZeroCount) {
  ListingHarness h(false, false);
  printFigures(125, " 125", h.console, h.listing);
  h.device.output.clear();
  printFigures(25, " 25", h.console, h.listing);
  EXPECT_EQ(h.device.output,
            "\r\nnumero di cifre di 25!: 26 \r\n"
            " numero di cifre 0 finali che compongono 25!: 6 \r\n");
}

TEST(FactorialFigures, ABreakRequestEndsTheRunBeforeAnyLine) {
  ListingHarness h(false, false);
  h.console.printText("      FINE ", LineEnd::end);
  h.requests.keyboard.breakRequest = true;
  EXPECT_EQ(h.exitStatusOf([&] { printFigures(19, " 19", h.console, h.listing); }),
            breakExitStatus);
  EXPECT_EQ(h.device.output, "      FINE \r\n*Break*");
}

}  // namespace
}  // namespace fattoriale
