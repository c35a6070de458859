#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fattoriale {

// The single field that an answer line must hold: its value, or what to
// show before "Redo from start" (nothing for a bad field, "Overflow" or
// "Type mismatch" for a number that cannot be converted).
template <typename T>
struct AnswerField {
  std::optional<T> value;
  std::string_view conversionError;
};

// A number, with blanks before and after it and nothing else.
AnswerField<double> numberField(std::string_view line);
// A text up to a comma or the end of the line, its trailing spaces dropped;
// or everything between double quotes, blanks and commas included.
AnswerField<std::string> textField(std::string_view line);

}  // namespace fattoriale
