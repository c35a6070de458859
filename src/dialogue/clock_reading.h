#pragma once

namespace fattoriale {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

// Seconds since midnight, rounded to single precision and widened to double,
// as every reading of the elapsed-time clock is held.
double clockReading(TimeOfDay time);

// end - start in seconds; a pass that runs across midnight still shows the
// time that passed.
double elapsedSeconds(double start, double end);

}  // namespace fattoriale
