// Any bytes as a typed field, and any double as a shown number that is typed back.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console/number_text.h"

namespace {

using fattoriale::numberText;
using fattoriale::ParsedNumber;
using fattoriale::parseNumber;
using fattoriale::ParseStatus;

void require(bool condition) {
  if (!condition) std::abort();
}

void checkField(std::string_view text) {
  const ParsedNumber parsed = parseNumber(text);
  if (parsed.status != ParseStatus::ok) return;
  require(parsed.fieldLength <= text.size());
  require(std::isfinite(parsed.value));
}

void checkShape(const std::string& text) {
  require(text.size() >= 2 && text.size() <= 23);
  require(text[0] == ' ' || text[0] == '-');
  require(text.find_first_not_of(" -.+D0123456789") == std::string::npos);
}

// As the number question reads it: blanks in front skipped, the rest one whole field. Only
// the text of the largest doubles, rounded up past the overflow threshold, is refused.
ParsedNumber typedBack(const std::string& text) {
  const std::string_view field = std::string_view(text).substr(text.find_first_not_of(' '));
  const ParsedNumber parsed = parseNumber(field);
  require(parsed.status != ParseStatus::typeMismatch);
  if (parsed.status == ParseStatus::ok) require(parsed.fieldLength == field.size());
  return parsed;
}

// A value of at most 15 significant digits shows digits that read back as the same double.
// Just above a power of two the doubles below lie twice as close, so there the text, when it
// lies below the value, may read back as the next double down.
void checkRoundTrip(double x) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer - 1, x, std::chars_format::general, 15);
  *end.ptr = '\0';
  const double reduced = std::strtod(buffer, nullptr);
  // The 15 digits of the largest doubles lie beyond them.
  if (std::isinf(reduced)) return;
  const std::string text = numberText(reduced);
  checkShape(text);
  const ParsedNumber parsed = typedBack(text);
  require(parsed.status == ParseStatus::ok);
  if (parsed.value == reduced) return;
  int exponent = 0;
  require(std::fabs(std::frexp(reduced, &exponent)) == 0.5 &&
          parsed.value == std::nextafter(reduced, 0.0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkField(std::string_view(reinterpret_cast<const char*>(data), size));
  if (size >= sizeof(double)) {
    double x = 0;
    std::memcpy(&x, data, sizeof x);
    if (std::isfinite(x)) {
      const std::string text = numberText(x);
      checkShape(text);
      typedBack(text);
      checkRoundTrip(x);
    }
  }
  return 0;
}
