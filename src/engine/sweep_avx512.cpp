#include "engine/carry_save_sweep.h"

#if defined(__x86_64__) || defined(__i386__)

// GCC 12's AVX-512 intrinsics (clang's do not) start some results from a deliberately
// uninitialised register (_mm512_undefined_pd) and then warn about it where
// they are inlined; the warnings stay on for our own lines. Those written as
// macros when not optimising (roundscale) would carry such casts into our
// lines: floor is a function in every build.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace fattoriale::carrySave {

// Eight cells a register, two registers a step. valignq moves the q of each
// lane up one lane, the top lane's into lane 0 of the register above, where
// it becomes the carry of the cell above.
__attribute__((target("avx512f"))) double sweepAvx512(double* cells, int first, int end,
                                                      double factor, double carry) {
  const __m512d f = _mm512_set1_pd(factor);
  const __m512d r = _mm512_set1_pd(reciprocal);
  const __m512d b = _mm512_set1_pd(workBaseAsDouble);
  // Lane 7: the q of the cell under these sixteen.
  __m512i below = _mm512_castpd_si512(_mm512_set1_pd(carry));
  for (int j = first; j < end; j += 16) {
    double* const lowCells = cells + j;
    double* const highCells = lowCells + 8;
    const __m512d productLow = _mm512_mul_pd(_mm512_load_pd(lowCells), f);
    const __m512d productHigh = _mm512_mul_pd(_mm512_load_pd(highCells), f);
    const __m512d qLow = _mm512_floor_pd(_mm512_mul_pd(productLow, r));
    const __m512d qHigh = _mm512_floor_pd(_mm512_mul_pd(productHigh, r));
    const __m512d restLow = _mm512_fnmadd_pd(qLow, b, productLow);
    const __m512d restHigh = _mm512_fnmadd_pd(qHigh, b, productHigh);
    const __m512i qLowLanes = _mm512_castpd_si512(qLow);
    const __m512i qHighLanes = _mm512_castpd_si512(qHigh);
    const __m512i upLow = _mm512_alignr_epi64(qLowLanes, below, 7);
    const __m512i upHigh = _mm512_alignr_epi64(qHighLanes, qLowLanes, 7);
    _mm512_store_pd(lowCells, _mm512_add_pd(restLow, _mm512_castsi512_pd(upLow)));
    _mm512_store_pd(highCells, _mm512_add_pd(restHigh, _mm512_castsi512_pd(upHigh)));
    below = qHighLanes;
  }
  return _mm512_cvtsd_f64(_mm512_castsi512_pd(_mm512_alignr_epi64(below, below, 7)));
}

}  // namespace fattoriale::carrySave

#endif  // x86
