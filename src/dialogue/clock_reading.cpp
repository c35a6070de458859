/*
 * Turns a time of day into seconds and measures spans between two readings.
 */
#include "dialogue/clock_reading.h"

namespace fattoriale {

double clockReading(TimeOfDay time) {
  const double seconds =
      ((time.hours * 60.0 + time.minutes) * 60.0 + time.seconds) + time.hundredths / 100.0;
  return static_cast<double>(static_cast<float>(seconds));
}

double elapsedSeconds(double start, double end) {
  constexpr double secondsPerDay = 86400;
  const double difference = end - start;
  // From 86390 to 5 gives -86385, plus a day: 15.
  return difference < 0 ? difference + secondsPerDay : difference;
}

}  // namespace fattoriale
