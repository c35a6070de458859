#include "dialogue/dialogue_steps.h"

#include <gtest/gtest.h>

#include <map>

namespace fattoriale {
namespace {

// The three labelled points of the dialogue: the test of the validation
// loop, the blank before the wait notice, the text of a group below the top.
const std::map<Step, int> labelledPoints = {
    {Step::validationTest, 5},
    {Step::waitNotice, 333},
    {Step::listingGroup, 31},
};

// Each step carries the label of the last labelled point at or before it in
// program order, none before the first.
TEST(DialogueSteps, CarryTheLabelOfTheLastLabelledPointBeforeThem) {
  int label = 0;
  for (int s = 0; s < static_cast<int>(Step::count); ++s) {
    const Step step = static_cast<Step>(s);
    if (const auto point = labelledPoints.find(step); point != labelledPoints.end()) {
      label = point->second;
    }
    EXPECT_EQ(placeOf(step).label, label) << s;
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
