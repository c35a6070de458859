#include "engine/carry_save_sweep.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace fattoriale::carrySave {

// Four cells a register, two registers a step. The q of each lane moves up
// one lane (the top lane's into the next register's lane 0) to become the
// carry of the cell above.
__attribute__((target("avx2,fma"))) double sweepAvx2(double* cells, int first, int end,
                                                     double factor, double carry) {
  const __m256d f = _mm256_set1_pd(factor);
  const __m256d r = _mm256_set1_pd(reciprocal);
  const __m256d b = _mm256_set1_pd(workBaseAsDouble);
  __m256d below = _mm256_set1_pd(carry);  // lane 0: the q of the cell under these four
  constexpr int rotateUp = _MM_SHUFFLE(2, 1, 0, 3);
  constexpr int floorMode = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
  for (int j = first; j < end; j += 8) {
    double* const lowCells = cells + j;
    double* const highCells = lowCells + 4;
    const __m256d productLow = _mm256_mul_pd(_mm256_load_pd(lowCells), f);
    const __m256d productHigh = _mm256_mul_pd(_mm256_load_pd(highCells), f);
    const __m256d qLow = _mm256_round_pd(_mm256_mul_pd(productLow, r), floorMode);
    const __m256d qHigh = _mm256_round_pd(_mm256_mul_pd(productHigh, r), floorMode);
    const __m256d restLow = _mm256_fnmadd_pd(qLow, b, productLow);
    const __m256d restHigh = _mm256_fnmadd_pd(qHigh, b, productHigh);
    const __m256d upLow = _mm256_permute4x64_pd(qLow, rotateUp);
    const __m256d upHigh = _mm256_permute4x64_pd(qHigh, rotateUp);
    _mm256_store_pd(lowCells, _mm256_add_pd(restLow, _mm256_blend_pd(upLow, below, 1)));
    _mm256_store_pd(highCells, _mm256_add_pd(restHigh, _mm256_blend_pd(upHigh, upLow, 1)));
    below = upHigh;
  }
  return _mm256_cvtsd_f64(below);
}

}  // namespace fattoriale::carrySave

#endif  // x86
