#include "factorial/carry_save_sweep.h"

#include <array>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FATTORIALE_VECTOR_SWEEP 1
#endif

namespace fattoriale::carrySave {

namespace {

constexpr double base = static_cast<double>(workBase);

// Both sweeps form the same values: p in one multiplication, q as the whole
// part of p * r (below 2^16, so truncating and flooring agree), low as
// p - q * B and the new cell as low plus the carry, each exact whatever the
// instruction (fused or not).
inline double quotient(double product) {
  return static_cast<double>(static_cast<std::int32_t>(product * reciprocal));
}

std::uint64_t digitCount(std::uint64_t value) {
  std::uint64_t digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// The digits of the working copy once normalised, found without changing it.
std::uint64_t normalisedDigits(const WorkCells& work) {
  std::uint64_t carry = 0;
  std::uint64_t digits = 0;
  for (int j = 0; j <= work.top; ++j) {
    const std::uint64_t value =
        static_cast<std::uint64_t>(work.cells[static_cast<std::size_t>(j)]) + carry;
    carry = value / workBase;
    if (value % workBase != 0) {
      digits = static_cast<std::uint64_t>(j) * workDigits + digitCount(value % workBase);
    }
  }
  if (carry != 0) {
    digits = static_cast<std::uint64_t>(work.top + 1) * workDigits + digitCount(carry);
  }
  return digits;
}

}  // namespace

void startWork(WorkCells& work) {
  work.cells.fill(0);
  work.cells[0] = static_cast<double>(seedLow);
  work.cells[1] = static_cast<double>(seedHigh);
  work.top = 1;
}

// In two loops over the block, so that the compiler can vectorise each: the
// split of every product, then every carry added to the cell above.
double sweepPortable(double* cells, int first, int end, double factor, double carry) {
  std::array<double, blockCells + 1> carries;
  carries[0] = carry;
  const int count = end - first;
  double* const block = cells + first;
  for (int i = 0; i < count; ++i) {
    const double product = block[i] * factor;
    const double q = quotient(product);
    block[i] = product - q * base;
    carries[static_cast<std::size_t>(i + 1)] = q;
  }
  for (int i = 0; i < count; ++i) block[i] += carries[static_cast<std::size_t>(i)];
  return carries[static_cast<std::size_t>(count)];
}

#ifdef FATTORIALE_VECTOR_SWEEP

// Four cells a register, two registers a step. The q of each lane moves up
// one lane (the top lane's into the next register's lane 0) to become the
// carry of the cell above.
__attribute__((target("avx2,fma"))) double sweepVector(double* cells, int first, int end,
                                                       double factor, double carry) {
  const __m256d f = _mm256_set1_pd(factor);
  const __m256d r = _mm256_set1_pd(reciprocal);
  const __m256d b = _mm256_set1_pd(base);
  __m256d below = _mm256_set1_pd(carry);  // lane 0: the q of the cell under this step
  constexpr int rotateUp = _MM_SHUFFLE(2, 1, 0, 3);
  constexpr int floorMode = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
  for (int j = first; j < end; j += cellsPerStep) {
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

bool vectorSweepAvailable() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

#else

double sweepVector(double* cells, int first, int end, double factor, double carry) {
  return sweepPortable(cells, first, end, factor, carry);
}

bool vectorSweepAvailable() {
  return false;
}

#endif

bool closePass(WorkCells& work) {
  if (work.cells[static_cast<std::size_t>(work.top + 1)] != 0) ++work.top;
  if (work.top <= lastSureTop) return true;
  return normalisedDigits(work) <= resultDigitLimit;
}

}  // namespace fattoriale::carrySave
