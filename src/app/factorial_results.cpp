#include "app/factorial_results.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "console/exit_status.h"
#include "console/failure_report.h"
#include "engine/decimal_digits.h"
#include "platform/fd_io.h"
#include "platform/stream_messages.h"

namespace fattoriale {
namespace {

// Results are written once this much waits: a whole 13500! in one write.
constexpr std::size_t writeSize = 64 * 1024;

int reportLostOutput(int error) {
  (void)writeAll(STDERR_FILENO, lostOutputMessage(error), -1);
  return lostOutputExitStatus;
}

// The exit status when the output could not take the bytes, or nothing.
std::optional<int> writeOut(std::string& bytes) {
  const WriteResult result = writeAll(STDOUT_FILENO, bytes, -1);
  bytes.clear();
  if (result.outcome == WriteOutcome::written) return std::nullopt;
  // A reader that has gone wants no more: nothing to report, as with the
  // default SIGPIPE.
  if (result.error == EPIPE) return signalExitStatus(SIGPIPE);
  return reportLostOutput(result.error);
}

// Italian, then English, each on a line of its own within 80 columns, as the
// command line's other messages.
std::string checkLines(int n, const std::string& italian, const std::string& english) {
  const std::string factorial = "fattoriale: " + std::to_string(n) + "! ";
  return factorial + italian + "\n" + factorial + english + "\n";
}

std::string computedAgainLines(int n) {
  const CheckedSweeps sweeps = programSweeps();
  const std::string first(sweeps.firstName);
  const std::string again(sweeps.againName);
  return checkLines(n, "(" + first + ") non supera la verifica: ricalcolato (" + again + ")",
                    "(" + first + ") failed its check: computed again (" + again + ")");
}

std::string failedCheckLines(int n) {
  const std::string again(programSweeps().againName);
  return checkLines(n, "non verificato neanche ricalcolato (" + again + "): non scritto",
                    "failed its check, also computed again (" + again + "): not written");
}

}  // namespace

CheckedResult appendFactorialDigits(int n, GroupArray& groups, std::string& out) {
  // Nothing interrupts this run but a signal's default action.
  const CheckedResult result = computeCheckedFactorial(groups, n, [] {});
  if (result == CheckedResult::outOfCells) {
    throw std::logic_error("fattoriale: N past the groups' capacity");
  }
  if (result != CheckedResult::failed) appendDecimalDigits(groups, out);
  return result;
}

int printFactorials(const std::vector<int>& numbers, ClosedStreams closed) {
  // What goes to a standard output closed at start would reach no one.
  if (closed.output) return reportLostOutput(EBADF);
  const auto groups = std::make_unique<GroupArray>();
  std::string pending;
  pending.reserve(writeSize + GroupArray::capacity * GroupArray::groupWidth + 1);
  for (const int n : numbers) {
    const CheckedResult result = appendFactorialDigits(n, *groups, pending);
    if (result == CheckedResult::exactWhenAgain) {
      (void)writeAll(STDERR_FILENO, computedAgainLines(n), -1);
    }
    if (result == CheckedResult::failed) {
      if (const std::optional<int> status = writeOut(pending)) return *status;
      (void)writeAll(STDERR_FILENO, failedCheckLines(n), -1);
      return error::resultCheckFailed;
    }
    pending += '\n';
    if (pending.size() < writeSize) continue;
    if (const std::optional<int> status = writeOut(pending)) return *status;
  }
  return writeOut(pending).value_or(0);
}

}  // namespace fattoriale
