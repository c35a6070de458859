#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fattoriale {

// Error numbers of the failure reports.
namespace error {
inline constexpr int illegalFunctionCall = 5;
inline constexpr int overflow = 6;
inline constexpr int subscriptOutOfRange = 9;
inline constexpr int divisionByZero = 11;
inline constexpr int outOfStringSpace = 14;
inline constexpr int inputPastEndOfFile = 62;
// A result that failed its check on both sweeps (engine/result_check.h). No
// text of its own, so the report says "Unprintable error"; as the run's
// status it is EX_SOFTWARE of sysexits.h, an internal software error.
inline constexpr int resultCheckFailed = 70;
}  // namespace error

inline constexpr std::string_view moduleName = "FATTOR  ";

// Where a failure happened, as its report names it: the label of the last
// labelled point at or before the failing step (0 for none) and the step's
// address. The layer that owns the steps knows their places.
struct FailurePlace {
  int label = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// "<text> in line <label> of module <name> at address XXXX:XXXX"
std::string failureReport(int errorNumber, FailurePlace place);

}  // namespace fattoriale
