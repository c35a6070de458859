/*
 * Writes the top group through to_chars, then sizes the string once for all lower groups and fills
 * each from its last digit back.
 */
#include "engine/decimal_digits.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>

namespace fattoriale {

void appendDecimalDigits(const GroupArray& groups, std::string& out) {
  const auto top = static_cast<std::size_t>(groups.top);
  // Twenty characters hold any unsigned 64-bit value, so to_chars cannot run short.
  std::array<char, 20> topText{};
  const auto written =
      std::to_chars(topText.begin(), topText.end(), static_cast<std::uint64_t>(groups.cells[top]));
  out.append(topText.data(), written.ptr);
  constexpr auto width = static_cast<std::size_t>(GroupArray::groupWidth);
  const std::size_t start = out.size();
  out.resize(start + top * width);
  char* group = out.data() + start;
  for (std::size_t j = top; j-- > 0; group += width) {
    auto value = static_cast<std::uint32_t>(groups.cells[j]);
    // Runs seven times even once value is 0, so 42 gives 0000042.
    for (std::size_t d = width; d-- > 0; value /= 10) {
      group[d] = static_cast<char>('0' + value % 10);
    }
  }
}

}  // namespace fattoriale
