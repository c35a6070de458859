#include "app/factorial_results.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "console/exit_status.h"
#include "engine/decimal_digits.h"
#include "platform/fd_io.h"
#include "platform/stream_messages.h"

namespace fattoriale {
namespace {

constexpr int largestSmallN = 18;  // 18! < 2^64; the engine starts above it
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

}  // namespace

void appendFactorialDigits(int n, GroupArray& groups, std::string& out) {
  if (n <= largestSmallN) {
    std::uint64_t product = 1;
    for (int k = 2; k <= n; ++k) product *= static_cast<std::uint64_t>(k);
    char text[20];
    out.append(text, std::to_chars(text, text + sizeof text, product).ptr);
    return;
  }
  // Nothing interrupts this run but a signal's default action.
  if (computeFactorial(groups, n, [] {}) != EngineResult::complete) {
    throw std::logic_error("fattoriale: N past the groups' capacity");
  }
  appendDecimalDigits(groups, out);
}

int printFactorials(const std::vector<int>& numbers, ClosedStreams closed) {
  // What goes to a standard output closed at start would reach no one.
  if (closed.output) return reportLostOutput(EBADF);
  const auto groups = std::make_unique<GroupArray>();
  std::string pending;
  pending.reserve(writeSize + GroupArray::capacity * GroupArray::groupWidth + 1);
  for (const int n : numbers) {
    appendFactorialDigits(n, *groups, pending);
    pending += '\n';
    if (pending.size() < writeSize) continue;
    if (const std::optional<int> status = writeOut(pending)) return *status;
  }
  return writeOut(pending).value_or(0);
}

}  // namespace fattoriale
