#pragma once

#include <string_view>

#include "engine/grouped_factorial.h"
#include "factorial/listing_run.h"

namespace fattoriale {

class Console;

// Lists every digit of the factorial in groups, under a heading naming N,
// pausing every 410 groups when pagingAnswer is exactly "222".
void listResult(const GroupArray& groups, std::string_view nText, std::string_view pagingAnswer,
                Console& console, ListingRun& run);

}  // namespace fattoriale
