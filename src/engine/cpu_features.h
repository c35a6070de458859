#pragma once

namespace fattoriale {

// What the vector sweeps need from the CPU and the operating system (which
// must save the wider registers on a task switch), as the C library found
// them at load time; read when asked, at the first computation.
struct CpuFeatures {
  bool avx2Fma = false;  // AVX2 and FMA, with the YMM state saved
  bool avx512f = false;  // AVX-512F, with the opmask and ZMM state saved
};

CpuFeatures readCpuFeatures();

}  // namespace fattoriale
