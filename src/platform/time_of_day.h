#pragma once

#include "console/platform_interface.h"

namespace fattoriale {

// The local time of day, to the hundredth of a second.
TimeOfDay localTimeOfDay();

}  // namespace fattoriale
