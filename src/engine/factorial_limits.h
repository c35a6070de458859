#pragma once

namespace fattoriale {

// The largest N taken, by the dialogue and on the command line alike: 13500!
// has 49,899 digits, within the groups' capacity.
inline constexpr int largestN = 13500;

}  // namespace fattoriale
