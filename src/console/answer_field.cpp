/*
 * Reads an answer line as one number or one text: leading blanks are skipped, the field is taken,
 * and what follows it decides whether it stands. A result with neither value nor error text is a
 * bad field.
 */
#include "console/answer_field.h"

#include <algorithm>

#include "console/number_text.h"

namespace fattoriale {

namespace {

constexpr std::string_view overflowText = "Overflow";
constexpr std::string_view typeMismatchText = "Type mismatch";

constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::string_view skipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return text.substr(i);
}

}  // namespace

AnswerField<double> numberField(std::string_view line) {
  const std::string_view rest = skipBlanks(line);
  const ParsedNumber parsed = parseNumber(rest);
  switch (parsed.status) {
    case ParseStatus::overflow:
      return {std::nullopt, overflowText};
    case ParseStatus::typeMismatch:
      return {std::nullopt, typeMismatchText};
    case ParseStatus::ok:
      break;
  }
  // The min keeps substr from throwing if fieldLength exceeds rest. With a fieldLength of 2, "12
  // x" leaves "x" and is refused.
  if (!skipBlanks(rest.substr(std::min(parsed.fieldLength, rest.size()))).empty()) return {};
  return {parsed.value, {}};
}

AnswerField<std::string> textField(std::string_view line) {
  std::string_view rest = skipBlanks(line);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos) return {std::string(rest), {}};
    if (!skipBlanks(rest.substr(close + 1)).empty()) return {};
    return {std::string(rest.substr(0, close)), {}};
  }
  const std::size_t comma = rest.find(',');
  if (comma != std::string_view::npos) return {};
  // Leading blanks are gone, so npos means an empty rest: the value is then an empty string, not a
  // bad field.
  const std::size_t last = rest.find_last_not_of(' ');
  return {std::string(rest.substr(0, last == std::string_view::npos ? 0 : last + 1)), {}};
}

}  // namespace fattoriale
