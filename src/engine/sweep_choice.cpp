/*
 * Turns a requested or automatic sweep choice into the block function that runs the passes. CPU
 * features gate each choice, so a sweep the CPU lacks falls back to the fastest available one. The
 * automatic choice is settled on first use and then kept for the whole run.
 */
#include "engine/sweep_choice.h"

#include <cstdlib>

#include "engine/cpu_features.h"

namespace fattoriale {

std::string_view pathName(EnginePath path) {
  switch (path) {
    case EnginePath::portable:
      return "portable";
    case EnginePath::avx2:
      return "avx2";
    case EnginePath::avx512:
      return "avx512";
    case EnginePath::automatic:
      break;
  }
  return "automatic";
}

std::string_view pathNeeds(EnginePath path) {
  switch (path) {
    case EnginePath::avx2:
      return "AVX2 and FMA";
    case EnginePath::avx512:
      return "AVX-512F";
    case EnginePath::portable:
    case EnginePath::automatic:
      break;
  }
  return "";
}

bool pathAvailable(EnginePath path) {
  static const CpuFeatures cpu = readCpuFeatures();
  switch (path) {
    case EnginePath::avx2:
      return cpu.avx2Fma;
    case EnginePath::avx512:
      return cpu.avx512f;
    case EnginePath::portable:
    case EnginePath::automatic:
      break;
  }
  return true;
}

EnginePath fastestPath() {
  EnginePath fastest = EnginePath::portable;
  // The last available entry wins, so this relies on everySweep being ordered slowest first.
  for (EnginePath path : everySweep) {
    if (pathAvailable(path)) fastest = path;
  }
  return fastest;
}

EnginePath pathForRequest(const char* request) {
  if (request != nullptr) {
    for (EnginePath path : everySweep) {
      // "automatic" is not in everySweep, so it falls through to the fastest sweep, as an unknown
      // name does.
      if (pathName(path) == request && pathAvailable(path)) return path;
    }
  }
  return fastestPath();
}

EnginePath chosenPath() {
  // The CPU's features and the environment are read once, at the first
  // computation.
  static const EnginePath chosenAtStart = pathForRequest(std::getenv(sweepVariable));
  return chosenAtStart;
}

carrySave::SweepBlock sweepFor(EnginePath path) {
  // Must come before the availability test: automatic counts as available and would otherwise end
  // at the portable sweep.
  if (path == EnginePath::automatic) path = chosenPath();
  // With AVX2 but no AVX-512F, a forced avx512 becomes avx2 here.
  if (!pathAvailable(path)) path = fastestPath();
  switch (path) {
    case EnginePath::avx2:
      return &carrySave::sweepAvx2;
    case EnginePath::avx512:
      return &carrySave::sweepAvx512;
    case EnginePath::portable:
    case EnginePath::automatic:
      break;
  }
  return &carrySave::sweepPortable;
}

}  // namespace fattoriale
