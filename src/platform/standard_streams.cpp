#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fd_io.h"
#include "platform/stream_messages.h"

namespace fattoriale {

ClosedStreams openClosedStandardStreams() {
  ClosedStreams closed;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower descriptors are all open by now: open takes this one.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
    if (fd == 1) closed.output = true;
  }
  return closed;
}

StandardStreams::StandardStreams(ClosedStreams closed, RunRequests& requests, KeyQueue& keys,
                                 const WakePipe& endNotice)
    : requests_(requests),
      keys_(keys),
      endNotice_(endNotice),
      outputIsTerminal_(::isatty(1) == 1),
      inputIsTerminal_(::isatty(0) == 1),
      outputClosedAtStart_(closed.output) {}

void StandardStreams::write(std::string_view bytes) {
  if (outputLeft_) return;
  output_.append(bytes);
  if (output_.size() >= outputBufferLimit) flush();
}

void StandardStreams::flush() {
  if (output_.empty() || outputLeft_) {
    output_.clear();
    return;
  }
  // What goes to a standard output that was closed at start reaches no one.
  const WriteResult result = outputClosedAtStart_ ? WriteResult{WriteOutcome::failed, EBADF}
                                                  : writeAll(1, output_, endNotice_.readFd());
  output_.clear();
  if (result.outcome == WriteOutcome::written) return;
  outputLeft_ = true;
  if (result.outcome == WriteOutcome::failed) noteLostOutput(result.error);
}

void StandardStreams::noteLostOutput(int error) {
  int none = 0;
  if (!lostOutputError_.compare_exchange_strong(none, error)) return;
  requests_.outputLost.store(true);
  endNotice_.wake();  // other writes that wait give up soon
  keys_.wake();       // a main thread that waits for a key looks at the requests
}

void StandardStreams::reportLostOutput() {
  const int error = lostOutputError_.load();
  if (error == 0) return;
  writeAll(2, lostOutputMessage(error), endNotice_.readFd());
}

void StandardStreams::reportEndOfInput() {
  writeAll(2, endOfInputMessage, endNotice_.readFd());
}

InputByte StandardStreams::readByte() {
  if (inputStart_ == inputEnd_) {
    flush();  // whoever writes the input may be waiting for this output
    const ssize_t got = ::read(0, input_.data(), input_.size());
    if (got < 0 && errno == EINTR) return {InputByte::State::signalled};
    if (got <= 0) return {InputByte::State::ended};
    inputStart_ = 0;
    inputEnd_ = static_cast<std::size_t>(got);
  }
  return {InputByte::State::byte, static_cast<std::uint8_t>(input_[inputStart_++])};
}

}  // namespace fattoriale
