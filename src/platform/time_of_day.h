#pragma once

#include "dialogue/clock_reading.h"

namespace fattoriale {

// The local time of day, to the hundredth of a second.
TimeOfDay localTimeOfDay();

}  // namespace fattoriale
