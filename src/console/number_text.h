#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fattoriale {

// The text form of a finite double: a sign character (blank or "-"), then at
// most 16 significant digits, plain or with a "D" exponent.
std::string numberText(double x);

enum class ParseStatus { ok, overflow, typeMismatch };

struct ParsedNumber {
  ParseStatus status = ParseStatus::ok;
  double value = 0;
  std::size_t fieldLength = 0;  // meaningful when status is ok
};

// Reads one numeric field that begins at the start of text.
ParsedNumber parseNumber(std::string_view text);

}  // namespace fattoriale
