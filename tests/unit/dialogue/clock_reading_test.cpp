/*
 * Checks that a time of day becomes seconds since midnight in single precision, and that
 * differences hold across midnight.
 */
#include "dialogue/clock_reading.h"

#include <gtest/gtest.h>

namespace fattoriale {
namespace {

TEST(ClockReading, IsRoundedToSinglePrecision) {
  // 12:30:00.23 and 12:30:03.53: held as multiples of 1/256 s.
  const double start = clockReading({12, 30, 0, 23});
  const double end = clockReading({12, 30, 3, 53});
  EXPECT_EQ(start, 45000.23046875);
  EXPECT_EQ(end, 45003.53125);
  // The rounding of both readings shows in the difference, which is not 3.3.
  EXPECT_EQ(elapsedSeconds(start, end), 3.30078125);
}

TEST(ClockReading, FollowsTheSteps) {
  EXPECT_EQ(clockReading({0, 0, 0, 0}), 0);
  EXPECT_EQ(clockReading({0, 0, 1, 50}), 1.5);
  EXPECT_EQ(clockReading({1, 2, 3, 0}), 3723);
  // After 18:12:16 a reading is a multiple of 1/128 s.
  EXPECT_EQ(clockReading({23, 59, 59, 99}), 86399.9921875);
}

TEST(ElapsedSeconds, AcrossMidnightShowsTheTimeThatPassed) {
  const double beforeMidnight = clockReading({23, 59, 58, 0});
  const double afterMidnight = clockReading({0, 0, 1, 50});
  // 1.5 - 86398 is negative, so a day of 86400 seconds is added, giving 3.5.
  EXPECT_EQ(elapsedSeconds(beforeMidnight, afterMidnight), 3.5);
  // Equal readings give 0, not a whole day.
  EXPECT_EQ(elapsedSeconds(10, 10), 0);
}

}  // namespace
}  // namespace fattoriale
