#pragma once

#include "console/platform_interface.h"

namespace fattoriale {

// Seconds since midnight, rounded to single precision and widened to double,
// as every reading of the elapsed-time clock is held.
double clockReading(TimeOfDay time);

// end - start in seconds; a pass that runs across midnight still shows the
// time that passed.
double elapsedSeconds(double start, double end);

}  // namespace fattoriale
