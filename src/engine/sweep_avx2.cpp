#include "engine/carry_save_sweep.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

namespace fattoriale::carrySave {

namespace {

struct Splitting {
  __m256d factor;
  __m256d reciprocal;
  __m256d base;
};

constexpr int floorMode = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;

// One row of a chunk in two registers, lanes 0 to 3 and 4 to 7. Rows 1 to
// rows - 1 add the q of the row below as it stands; row 0, swept first and
// stored last, takes the last row's q one lane up: each register rotated up
// one lane, lane 0 taken from the register below it (the low one's from the
// chunk below, which lastRowBelow holds and then passes on). Inlined, with
// the rows of a whole chunk known, the loop unrolls.
__attribute__((target("avx2,fma"), always_inline)) inline void sweepChunk(double* chunk, int rows,
                                                                          const Splitting& with,
                                                                          __m256d& lastRowBelow) {
  constexpr int rotateUp = _MM_SHUFFLE(2, 1, 0, 3);
  constexpr int half = chunkLanes / 2;
  const __m256d productLow = _mm256_mul_pd(_mm256_load_pd(chunk), with.factor);
  const __m256d productHigh = _mm256_mul_pd(_mm256_load_pd(chunk + half), with.factor);
  const __m256d qLow = _mm256_round_pd(_mm256_mul_pd(productLow, with.reciprocal), floorMode);
  const __m256d qHigh = _mm256_round_pd(_mm256_mul_pd(productHigh, with.reciprocal), floorMode);
  const __m256d restLow = _mm256_fnmadd_pd(qLow, with.base, productLow);
  const __m256d restHigh = _mm256_fnmadd_pd(qHigh, with.base, productHigh);
  __m256d belowLow = qLow;
  __m256d belowHigh = qHigh;
  for (int row = 1; row < rows; ++row) {
    double* const low = chunk + row * chunkLanes;
    double* const high = low + half;
    const __m256d pLow = _mm256_mul_pd(_mm256_load_pd(low), with.factor);
    const __m256d pHigh = _mm256_mul_pd(_mm256_load_pd(high), with.factor);
    const __m256d q0 = _mm256_round_pd(_mm256_mul_pd(pLow, with.reciprocal), floorMode);
    const __m256d q1 = _mm256_round_pd(_mm256_mul_pd(pHigh, with.reciprocal), floorMode);
    _mm256_store_pd(low, _mm256_add_pd(_mm256_fnmadd_pd(q0, with.base, pLow), belowLow));
    _mm256_store_pd(high, _mm256_add_pd(_mm256_fnmadd_pd(q1, with.base, pHigh), belowHigh));
    belowLow = q0;
    belowHigh = q1;
  }
  const __m256d upLow = _mm256_permute4x64_pd(belowLow, rotateUp);
  const __m256d upHigh = _mm256_permute4x64_pd(belowHigh, rotateUp);
  _mm256_store_pd(chunk, _mm256_add_pd(restLow, _mm256_blend_pd(upLow, lastRowBelow, 1)));
  _mm256_store_pd(chunk + half, _mm256_add_pd(restHigh, _mm256_blend_pd(upHigh, upLow, 1)));
  lastRowBelow = upHigh;
}

}  // namespace

__attribute__((target("avx2,fma"))) double sweepAvx2(double* cells, int first, int end,
                                                     double factor, double carry) {
  const Splitting with{_mm256_set1_pd(factor), _mm256_set1_pd(reciprocal),
                       _mm256_set1_pd(workBaseAsDouble)};
  // Lane 0: the q of the cell under the chunk.
  __m256d lastRowBelow = _mm256_set1_pd(carry);
  forEachChunk(
      first, end, [&](int low, int rows) __attribute__((target("avx2,fma"))) {
        sweepChunk(cells + low, rows, with, lastRowBelow);
      });
  return _mm256_cvtsd_f64(lastRowBelow);
}

}  // namespace fattoriale::carrySave

#endif  // x86
