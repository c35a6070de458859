#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/carry_save_sweep.h"

namespace fattoriale {

// Which sweep runs the passes. Automatic is the choice made once at start:
// the sweep named by the environment variable below when the CPU can run it,
// else the fastest one the CPU has. Tests and benchmarks force each.
enum class EnginePath : std::uint8_t { automatic, portable, avx2, avx512 };

// Every sweep, slowest first.
inline constexpr std::array<EnginePath, 3> everySweep = {EnginePath::portable, EnginePath::avx2,
                                                         EnginePath::avx512};

// Lets a user check a result on another sweep: "portable", "avx2" or
// "avx512". A name the program does not know, or a sweep this CPU lacks, is
// ignored: nothing is written to a screen that a run is about to take over,
// and a forced sweep never ends in an illegal instruction.
inline constexpr const char* sweepVariable = "FATTORIALE_SWEEP";

// The name the variable takes ("automatic" for automatic) and what the CPU
// needs for the sweep ("" for the portable one).
std::string_view pathName(EnginePath path);
std::string_view pathNeeds(EnginePath path);
bool pathAvailable(EnginePath path);

// The fastest sweep this CPU runs.
EnginePath fastestPath();
// The sweep for a value of the variable (nullptr when it is not set).
EnginePath pathForRequest(const char* request);

// What automatic stands for in this run.
EnginePath chosenPath();

// The sweep's block function; a forced sweep the CPU lacks runs the fastest
// one it has.
carrySave::SweepBlock sweepFor(EnginePath path);

}  // namespace fattoriale
