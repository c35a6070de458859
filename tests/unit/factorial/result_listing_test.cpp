#include "factorial/result_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "factorial/listing_harness.h"

namespace fattoriale {
namespace {

using harness::ListingHarness;

constexpr std::string_view heading19 = "                 il valore di 19! \x8a il seguente:";

// An array holding the given cells, listed from the top down.
std::unique_ptr<GroupArray> arrayOf(const std::vector<double>& fromTop) {
  auto groups = std::make_unique<GroupArray>();
  groups->top = static_cast<double>(fromTop.size() - 1);
  for (std::size_t i = 0; i < fromTop.size(); ++i) {
    groups->cells[fromTop.size() - 1 - i] = fromTop[i];
  }
  return groups;
}

// count cells: a top cell of 9, then 1234567 down to cell 1, and 5 in cell 0.
std::unique_ptr<GroupArray> arrayOfGroups(int count) {
  std::vector<double> cells(static_cast<std::size_t>(count), 1234567);
  cells.front() = 9;
  cells.back() = 5;
  return arrayOf(cells);
}

// What the listing writes to a redirected stream, built by the fit rule of
// the console: an item that does not fit in the rest of the 80-column line
// starts a new line, unless the line is empty.
std::string streamListing(std::string_view nText, int count) {
  std::string bytes = "                 il valore di";
  bytes += nText;
  bytes += "! \x8a il seguente:\r\n\r\n";
  std::size_t column = 1;
  for (int i = 0; i < count; ++i) {
    if (column + 7 > 81) {
      bytes += "\r\n";
      column = 1;
    }
    bytes += i == 0 ? "      9" : i == count - 1 ? "0000005" : "1234567";
    column += 7;
  }
  if (column + 11 > 81) bytes += "\r\n";
  return bytes + "      FINE \r\n";
}

TEST(ListResult, WritesTheSmallResultsWholeToAStream) {
  struct Case {
    std::vector<double> cells;
    std::string_view nText;
    std::string_view digitsRow;
  } const cases[] = {
      {{1216, 4510040, 8832000}, " 19", "   121645100408832000      FINE "},
      // The nine-digit seed cell stands whole; the row holds the 16 digits of 18!.
      {{640237370, 5728000}, " 18.5", "6402373705728000      FINE "},
      {{24329, 200817, 6640000}, " 20", "  2432902008176640000      FINE "},
      // A zero cell gives seven zeros, a 5 six zeros and a 5.
      {{3, 0, 5}, " 21", "      300000000000005      FINE "},
  };
  for (const Case& c : cases) {
    ListingHarness h(false, false);
    listResult(*arrayOf(c.cells), c.nText, "", h.console, h.listing);
    std::string expected = "                 il valore di";
    expected += c.nText;
    expected += "! \x8a il seguente:\r\n\r\n";
    expected += c.digitsRow;
    expected += "\r\n";
    EXPECT_EQ(h.device.output, expected) << c.nText;
  }
}

TEST(ListResult, ClearsTheScreenAndFillsRowsWithElevenGroups) {
  ListingHarness h;
  h.console.printText("left from before", LineEnd::end);
  listResult(*arrayOf({1216, 4510040, 8832000}), " 19", "", h.console, h.listing);
  EXPECT_EQ(h.row(1), heading19);
  EXPECT_EQ(h.row(2), "");
  EXPECT_EQ(h.row(3), "   121645100408832000      FINE");
  EXPECT_EQ(h.screen.cursorRow(), 4);
  EXPECT_EQ(h.screen.cursorColumn(), 1);

  // Groups of arrayOfGroups, from the first to the last.
  const auto groupsText = [](int first, int last, int count) {
    std::string text;
    for (int i = first; i <= last; ++i) {
      text += i == 0 ? "      9" : i == count - 1 ? "0000005" : "1234567";
    }
    return text;
  };
  struct Case {
    int groups;
    std::string row3;
    std::string row4;
  } const cases[] = {
      // 9 groups: FINE stays on the row and ends in column 74.
      {9, groupsText(0, 8, 9) + "      FINE", ""},
      // 10 groups: 70 columns leave 10, too few for FINE.
      {10, groupsText(0, 9, 10), "      FINE"},
      // 11 groups fill 77 columns.
      {11, groupsText(0, 10, 11), "      FINE"},
      // The 12th group starts the next row.
      {12, groupsText(0, 10, 12), groupsText(11, 11, 12) + "      FINE"},
  };
  for (const Case& c : cases) {
    ListingHarness g;
    listResult(*arrayOfGroups(c.groups), " 19", "", g.console, g.listing);
    EXPECT_EQ(g.row(3), c.row3) << c.groups;
    EXPECT_EQ(g.row(4), c.row4) << c.groups;
  }
}

TEST(ListResult, PausesEvery410GroupsWhenPagingWasChosen) {
  struct Case {
    int groups;
    std::string_view answer;
    std::size_t keysTaken;
  } const cases[] = {
      {410, "222", 0},
      {411, "222", 1},
      {820, "222", 1},
      {821, "222", 2},
      {7129, "222", 17},
      // Only exactly 222 chooses paging.
      {411, "", 0},
      {411, "22", 0},
      {411, "2222", 0},
      {411, "222 ", 0},
  };
  for (const Case& c : cases) {
    ListingHarness h(false, false);
    h.device.input = std::string(20, 'x');
    listResult(*arrayOfGroups(c.groups), " 19", c.answer, h.console, h.listing);
    EXPECT_EQ(h.device.inputPosition, c.keysTaken) << c.groups << " '" << c.answer << "'";
    // Nothing is written at a pause.
    EXPECT_EQ(h.device.output, streamListing(" 19", c.groups)) << c.groups;
  }
}

TEST(ListResult, ThePauseComesJustBeforeGroup411) {
  // No key ever comes: the run ends at the pause, after 410 groups.
  ListingHarness h(false, false);
  EXPECT_NE(
      h.exitStatusOf([&] { listResult(*arrayOfGroups(411), " 19", "222", h.console, h.listing); }),
      -1);
  EXPECT_EQ(h.listing.failedAt, ListingStep::pause);
  const std::string full = streamListing(" 19", 411);
  // 37 full rows, then three groups of the 38th: only the last group is missing.
  const std::string beforePause = full.substr(0, full.find("0000005"));
  EXPECT_EQ(beforePause.substr(beforePause.rfind("\r\n") + 2).size(), 21u);
  EXPECT_EQ(h.device.output.substr(0, beforePause.size()), beforePause);
  EXPECT_EQ(h.device.output.find("0000005"), std::string::npos);
  EXPECT_EQ(h.device.output.find("FINE"), std::string::npos);
}

// A group below the top with more than seven digits has no text of the
// group width: the listing reports it at the group and prints nothing of it.
TEST(ListResult, AGroupWiderThanSevenDigitsIsReportedAtItsStep) {
  ListingHarness h(false, false);
  EXPECT_EQ(h.exitStatusOf([&] {
    listResult(*arrayOf({12, 10'000'000, 5}), " 19", "", h.console, h.listing);
  }),
            error::illegalFunctionCall);
  EXPECT_EQ(h.listing.failedAt, ListingStep::group);
  EXPECT_EQ(h.device.output.find("10000000"), std::string::npos);
  EXPECT_NE(h.device.output.find("Illegal function call"), std::string::npos);
}

// A group below the top shows the digits of its number text, zeros in front:
// at the ends of the group range, and for the values no checked result holds
// (a sign is dropped, a fraction keeps its point).
TEST(ListResult, AGroupBelowTheTopShowsTheDigitsOfItsNumberText) {
  struct Case {
    double cell;
    std::string_view group;
  } const cases[] = {
      {0, "0000000"},       {-0.0, "0000000"}, {1, "0000001"},   {9999999, "9999999"},
      {1000000, "1000000"}, {-5, "0000005"},   {2.5, "00002.5"},
  };
  for (const Case& c : cases) {
    ListingHarness h(false, false);
    listResult(*arrayOf({12, c.cell, 5}), " 21", "", h.console, h.listing);
    std::string expected = "                 il valore di 21! \x8a il seguente:\r\n\r\n     12";
    expected += c.group;
    expected += "0000005      FINE \r\n";
    EXPECT_EQ(h.device.output, expected) << c.cell;
  }
}

TEST(ListResult, APauseWaitsForAKeyThatPollKeyPassesOn) {
  // A key that pollKey turns into the empty text does not end the wait; an
  // arrow or a letter does, and is used up.
  struct Case {
    std::vector<KeyEvent> keys;
    bool ends;
  } const cases[] = {
      {{characterKey('a')}, true},     {{extendedKey(scan::up)}, true},
      {{extendedKey(scan::f1)}, true}, {{extendedKey(2), characterKey(13)}, true},
      {{extendedKey(2)}, false},
  };
  for (const Case& c : cases) {
    ListingHarness h(false, true);
    for (const KeyEvent& key : c.keys) h.keys.push(key);
    h.keys.close();
    const int status = h.exitStatusOf(
        [&] { listResult(*arrayOfGroups(411), " 19", "222", h.console, h.listing); });
    EXPECT_EQ(status == -1, c.ends) << c.keys.size();
    EXPECT_EQ(h.device.output.find("      FINE ") != std::string::npos, c.ends);
    EXPECT_TRUE(h.keys.empty());
  }
}

TEST(ListResult, KeysTypedEarlyEndThePausesAtOnce) {
  ListingHarness h(false, true);
  h.type("ab");
  listResult(*arrayOfGroups(821), " 19", "222", h.console, h.listing);
  EXPECT_TRUE(h.keys.empty());
  EXPECT_EQ(h.device.output, streamListing(" 19", 821));
}

// The wait at a pause runs no interruption check, but SIGTERM or SIGHUP
// still ends it, with no key and nothing more printed.
TEST(ListResult, ATerminationRequestEndsAPauseThatWaitsForAKey) {
  ListingHarness h(false, true);
  h.device.onPresent = [&](const Screen&, PresentReason reason) {
    if (reason != PresentReason::now) return;
    h.requests.terminateSignal = 15;
    h.keys.wake();
  };
  EXPECT_EQ(
      h.exitStatusOf([&] { listResult(*arrayOfGroups(411), " 19", "222", h.console, h.listing); }),
      128 + 15);
  EXPECT_EQ(h.device.output.find("FINE"), std::string::npos);
  EXPECT_EQ(h.device.handBacks, 1);
}

TEST(ListResult, ABreakRequestEndsTheListingBeforeItsNextStep) {
  ListingHarness h(false, false);
  h.requests.keyboard.breakRequest = true;
  EXPECT_EQ(h.exitStatusOf([&] { listResult(*arrayOfGroups(3), " 19", "", h.console, h.listing); }),
            breakExitStatus);
  EXPECT_EQ(h.device.output, "*Break*");
}

}  // namespace
}  // namespace fattoriale
