// The text of a digit group, the road every group of a listing takes, against that of a
// value with a fraction, and the reading of a typed field.

#include <benchmark/benchmark.h>

#include <string_view>

#include "console/number_text.h"

namespace fattoriale {
namespace {

void DigitGroupText(benchmark::State& state) {
  double group = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numberText(group));
    group = group < 9999999 ? group + 7919 : 0;
  }
}
BENCHMARK(DigitGroupText);

void FractionText(benchmark::State& state) {
  double seconds = 0.01;
  for (auto _ : state) {
    benchmark::DoNotOptimize(numberText(seconds));
    seconds = seconds < 86400 ? seconds * 1.37 : 0.01;
  }
}
BENCHMARK(FractionText);

void LargestDoubleText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(numberText(1.7976931348623157e308));
}
BENCHMARK(LargestDoubleText);

void TypedNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseNumber(std::string_view("13500.5")));
}
BENCHMARK(TypedNumber);

}  // namespace
}  // namespace fattoriale
