#include "engine/cpu_features.h"

#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<sys/platform/x86.h>)

// glibc gives its inline functions there the C type _Bool, which GCC also
// takes in C++ and clang does not.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

namespace fattoriale {

// glibc read the CPU and the register states the kernel saves once, as the
// program was loaded: asking it costs a call, where every CPUID of our own
// would trap to the hypervisor. "Active" means usable: the instructions are
// there and the operating system saves their registers.
CpuFeatures readCpuFeatures() {
  CpuFeatures features;
  features.avx2Fma = CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(FMA);
  features.avx512f = CPU_FEATURE_ACTIVE(AVX512F);
  return features;
}

}  // namespace fattoriale

#else

namespace fattoriale {

// No x86, or a C library that does not say: the portable sweep alone.
CpuFeatures readCpuFeatures() {
  return {};
}

}  // namespace fattoriale

#endif
