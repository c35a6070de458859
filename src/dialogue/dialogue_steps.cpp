#include "dialogue/dialogue_steps.h"

#include <array>
#include <cstddef>

namespace fattoriale {

namespace {

constexpr std::uint16_t codeSegment = 0x1F3A;

// Where each step lies in the program: the label of the last labelled point
// at or before it (0 for none) and its offset in the code segment.
constexpr std::array<FailurePlace, static_cast<std::size_t>(Step::count)> stepPlaces{{
    {0, codeSegment, 0x0010},    // firstClear
    {0, codeSegment, 0x0024},    // firstQuestion
    {0, codeSegment, 0x0052},    // blankAfterQuestion
    {5, codeSegment, 0x0066},    // validationTest
    {5, codeSegment, 0x00B4},    // validationQuestion
    {5, codeSegment, 0x00E2},    // pagingOffer
    {5, codeSegment, 0x02C8},    // pagingQuestion
    {5, codeSegment, 0x02F6},    // clearAfterOffer
    {333, codeSegment, 0x0304},  // waitNotice
    {333, codeSegment, 0x033E},  // startClock
    {333, codeSegment, 0x035A},  // smallRoad
    {333, codeSegment, 0x03D0},  // engine
    {333, codeSegment, 0x04B4},  // resultCheck
    {333, codeSegment, 0x05A2},  // listingPause
    {31, codeSegment, 0x05F4},   // listingGroup
    {31, codeSegment, 0x07C2},   // elapsedTime
    {31, codeSegment, 0x08A4},   // repeatQuestion
    {31, codeSegment, 0x08D2},   // repeatTest
}};
// Every step has its place: a step added to the enum without one leaves a
// zero entry at the end.
static_assert(stepPlaces.back().offset != 0);

}  // namespace

FailurePlace placeOf(Step step) {
  return stepPlaces[static_cast<std::size_t>(step)];
}

}  // namespace fattoriale
