#include "platform/time_of_day.h"

#include <ctime>

namespace fattoriale {

TimeOfDay localTimeOfDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

}  // namespace fattoriale
