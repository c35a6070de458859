#include "engine/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>

#include <cstdint>

namespace fattoriale {
namespace {

bool hasBit(unsigned value, int bit) {
  return ((value >> bit) & 1U) != 0;
}

// XCR0: which register states the operating system saves.
std::uint64_t savedStates() {
  unsigned low = 0;
  unsigned high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (std::uint64_t{high} << 32) | low;
}

constexpr std::uint64_t ymmStates = 0x6;   // SSE and AVX
constexpr std::uint64_t zmmStates = 0xE6;  // and the opmask, ZMM_Hi256 and Hi16_ZMM

}  // namespace

CpuFeatures readCpuFeatures() {
  CpuFeatures features;
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return features;
  const bool fma = hasBit(c, 12);
  const bool osSavesState = hasBit(c, 27);  // OSXSAVE: XGETBV may run
  const bool avx = hasBit(c, 28);
  if (!osSavesState || !avx || __get_cpuid_max(0, nullptr) < 7) return features;
  const std::uint64_t states = savedStates();
  __cpuid_count(7, 0, a, b, c, d);
  features.avx2Fma = (states & ymmStates) == ymmStates && fma && hasBit(b, 5);
  features.avx512f = (states & zmmStates) == zmmStates && hasBit(b, 16);
  return features;
}

}  // namespace fattoriale

#else

namespace fattoriale {

CpuFeatures readCpuFeatures() {
  return {};
}

}  // namespace fattoriale

#endif
