#include "dialogue/dialogue_steps.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace fattoriale {
namespace {

// Each step carries the label of the last labelled point at or before it in
// program order: none up to the blank after the first question, 5 from the
// validation test, 333 from the blank before the wait notice through the
// listing's pause, 31 from the group text on.
TEST(DialogueSteps, CarryTheLabelOfTheLastLabelledPointBeforeThem) {
  const std::pair<Step, int> cases[] = {
      {Step::firstClear, 0},     {Step::firstQuestion, 0},      {Step::blankAfterQuestion, 0},
      {Step::validationTest, 5}, {Step::validationQuestion, 5}, {Step::pagingOffer, 5},
      {Step::pagingQuestion, 5}, {Step::clearAfterOffer, 5},    {Step::waitNotice, 333},
      {Step::startClock, 333},   {Step::smallRoad, 333},        {Step::engine, 333},
      {Step::resultCheck, 333},  {Step::listingStart, 333},     {Step::listingPause, 333},
      {Step::listingGroup, 31},  {Step::listingEnd, 31},        {Step::figures, 31},
      {Step::elapsedTime, 31},   {Step::repeatQuestion, 31},    {Step::repeatTest, 31},
  };
  for (const auto& [step, label] : cases) {
    EXPECT_EQ(placeOf(step).label, label) << static_cast<int>(step);
  }
}

// Two steps with the same label are still told apart by their addresses,
// which rise in program order within one segment.
TEST(DialogueSteps, HaveAddressesOfTheirOwnInProgramOrder) {
  const int count = static_cast<int>(Step::count);
  for (int s = 1; s < count; ++s) {
    const FailurePlace before = placeOf(static_cast<Step>(s - 1));
    const FailurePlace place = placeOf(static_cast<Step>(s));
    EXPECT_EQ(place.segment, before.segment) << s;
    EXPECT_GT(place.offset, before.offset) << s;
  }
}

}  // namespace
}  // namespace fattoriale
