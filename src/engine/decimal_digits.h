#pragma once

#include <string>

#include "engine/grouped_factorial.h"

namespace fattoriale {

// The value of the groups as plain decimal digits, appended to out: the top
// group with no zero in front (it may be wider than a group, as the seed's
// nine digits are), every group below it as exactly seven digits.
void appendDecimalDigits(const GroupArray& groups, std::string& out);

}  // namespace fattoriale
