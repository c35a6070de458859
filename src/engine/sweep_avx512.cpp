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

namespace {

struct Splitting {
  __m512d factor;
  __m512d reciprocal;
  __m512d base;
};

// One row of a chunk a register. Rows 1 to rows - 1 add the q of the row
// below as it stands; row 0, swept first and stored last, takes the last
// row's q one lane up (valignq), lane 0 the chunk below's lane 7, which
// lastRowBelow holds and then passes on. Inlined, with the rows of a whole
// chunk known, the loop unrolls.
__attribute__((target("avx512f"), always_inline)) inline void sweepChunk(double* chunk, int rows,
                                                                         const Splitting& with,
                                                                         __m512i& lastRowBelow) {
  const __m512d productFirst = _mm512_mul_pd(_mm512_load_pd(chunk), with.factor);
  const __m512d qFirst = _mm512_floor_pd(_mm512_mul_pd(productFirst, with.reciprocal));
  const __m512d restFirst = _mm512_fnmadd_pd(qFirst, with.base, productFirst);
  __m512d below = qFirst;
  for (int row = 1; row < rows; ++row) {
    double* const cellsOfRow = chunk + row * chunkLanes;
    const __m512d product = _mm512_mul_pd(_mm512_load_pd(cellsOfRow), with.factor);
    const __m512d q = _mm512_floor_pd(_mm512_mul_pd(product, with.reciprocal));
    _mm512_store_pd(cellsOfRow, _mm512_add_pd(_mm512_fnmadd_pd(q, with.base, product), below));
    below = q;
  }
  const __m512i lastRow = _mm512_castpd_si512(below);
  const __m512i up = _mm512_alignr_epi64(lastRow, lastRowBelow, 7);
  _mm512_store_pd(chunk, _mm512_add_pd(restFirst, _mm512_castsi512_pd(up)));
  lastRowBelow = lastRow;
}

}  // namespace

__attribute__((target("avx512f"))) double sweepAvx512(double* cells, int first, int end,
                                                      double factor, double carry) {
  const Splitting with{_mm512_set1_pd(factor), _mm512_set1_pd(reciprocal),
                       _mm512_set1_pd(workBaseAsDouble)};
  // Lane 7: the q of the cell under the chunk.
  __m512i lastRowBelow = _mm512_castpd_si512(_mm512_set1_pd(carry));
  forEachChunk(
      first, end, [&](int low, int rows) __attribute__((target("avx512f"))) {
        sweepChunk(cells + low, rows, with, lastRowBelow);
      });
  return _mm512_cvtsd_f64(_mm512_castsi512_pd(_mm512_alignr_epi64(lastRowBelow, lastRowBelow, 7)));
}

}  // namespace fattoriale::carrySave

#endif  // x86
