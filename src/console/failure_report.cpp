/*
 * Builds the one-line text of a failure from its number and place: the wording, the line label
 * when there is one, the module and the address.
 */
#include "console/failure_report.h"

#include <cstdio>

namespace fattoriale {

namespace {

std::string_view errorText(int errorNumber) {
  switch (errorNumber) {
    case error::illegalFunctionCall:
      return "Illegal function call";
    case error::overflow:
      return "Overflow";
    case error::subscriptOutOfRange:
      return "Subscript out of range";
    case error::divisionByZero:
      return "Division by zero";
    case error::outOfStringSpace:
      return "Out of string space";
    case error::inputPastEndOfFile:
      return "Input past end of file";
    default:
      return "Unprintable error";
  }
}

}  // namespace

std::string failureReport(int errorNumber, FailurePlace place) {
  std::string report(errorText(errorNumber));
  report += " in ";
  // Label 0 means no labelled point, so the whole line part is left out.
  if (place.label != 0) {
    report += "line ";
    report += std::to_string(place.label);
    report += " of ";
  }
  report += "module ";
  report += moduleName;
  report += " at address ";
  // Four hex digits, a colon, four more and the terminating zero fill all 10 bytes; both numbers
  // are 16-bit, so neither prints wider.
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", place.segment, place.offset);
  report += address;
  return report;
}

}  // namespace fattoriale
