#include "app/shown_argument.h"

#include <algorithm>
#include <iterator>

namespace fattoriale {
namespace {

struct CodePointRange {
  char32_t first;
  char32_t last;
};

// The format controls, general category Cf of Unicode 15: invisible, and
// some of them (the bidirectional ones) change how the rest of the line reads.
constexpr CodePointRange formatControls[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

bool isFormatControl(char32_t c) {
  const auto* after =
      std::upper_bound(std::begin(formatControls), std::end(formatControls), c,
                       [](char32_t x, const CodePointRange& r) { return x < r.first; });
  return after != std::begin(formatControls) && c <= std::prev(after)->last;
}

bool isText(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  const bool separator = c == 0x2028 || c == 0x2029;  // a line break of their own
  return !control && !separator && !isFormatControl(c);
}

}  // namespace

std::string shownArgument(std::string_view argument, const Charset& set) {
  std::string shown;
  while (!argument.empty()) {
    const SetCharacter c = set.character(argument);
    if (c.codePoint && isText(*c.codePoint)) {
      shown += argument.substr(0, c.length);
    } else {
      shown.append(c.length, '?');
    }
    argument.remove_prefix(c.length);
  }
  return shown;
}

}  // namespace fattoriale
