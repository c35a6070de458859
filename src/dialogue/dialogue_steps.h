#pragma once

#include <cstdint>

#include "console/failure_report.h"

namespace fattoriale {

// The places of the program where a failure can be reported, in program
// order: the dialogue's own steps, the engine's and the listing's. Each
// carries the label of the last labelled point at or before it and an
// address of its own.
enum class Step : std::uint8_t {
  firstClear,
  firstQuestion,
  blankAfterQuestion,
  validationTest,
  validationQuestion,
  pagingOffer,
  pagingQuestion,
  clearAfterOffer,
  waitNotice,
  startClock,
  smallRoad,
  engine,
  resultCheck,
  listingPause,
  listingGroup,
  elapsedTime,
  repeatQuestion,
  repeatTest,
  count,  // not a step: how many there are
};

FailurePlace placeOf(Step step);

}  // namespace fattoriale
