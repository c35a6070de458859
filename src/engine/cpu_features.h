#pragma once

namespace fattoriale {

// What the vector sweeps need from the CPU and the operating system (which
// must save the wider registers on a task switch). Read with CPUID when asked,
// not by a constructor at start: under a hypervisor every CPUID is a trap, and
// a run that never computes should not pay for them.
struct CpuFeatures {
  bool avx2Fma = false;  // AVX2 and FMA, with the YMM state saved
  bool avx512f = false;  // AVX-512F, with the opmask and ZMM state saved
};

CpuFeatures readCpuFeatures();

}  // namespace fattoriale
