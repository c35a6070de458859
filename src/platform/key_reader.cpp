#include "platform/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/signals.h"

namespace fattoriale {

KeyReader::KeyReader(KeyReceiver& receiver, int inputFd, const WakePipe& pipe,
                     KeyDecoder::Setup setup)
    : receiver_(receiver), inputFd_(inputFd), pipe_(pipe), setup_(setup) {}

void KeyReader::start() {
  thread_ = std::thread([this] {
    takeTerminalSignalsInThisThread();
    run();
  });
}

void KeyReader::stop() {
  if (!thread_.joinable()) return;
  quit_.store(true);
  pipe_.wake();
  thread_.join();
}

void KeyReader::deliver(const std::vector<KeyEvent>& events, KeyDecoder& decoder) {
  for (const KeyEvent& key : events) receiver_.receiveKey(key);
  for (const TerminalReply& reply : decoder.takeReplies()) receiver_.receiveReply(reply);
}

namespace {

using Time = KeyDecoder::Time;

// What woke the reader: the wake pipe, the terminal, or neither (a deadline
// of the decoder passed, or a signal came).
struct Ready {
  bool pipe = false;
  bool input = false;
};

int millisecondsLeft(std::optional<Time> deadline, Time now) {
  if (!deadline) return -1;
  return static_cast<int>(std::clamp<long long>((*deadline - now).count() + 1, 0, 60'000));
}

// Sleeps until the terminal sends bytes, the pipe is woken or the deadline
// passes; nothing when waiting itself failed. poll, not select: any
// descriptor number will do, and the sanitizers see the wait.
std::optional<Ready> waitForActivity(int input, int pipe, std::optional<Time> deadline, Time now) {
  pollfd watched[2] = {{pipe, POLLIN, 0}, {input, POLLIN, 0}};
  const int count = ::poll(watched, input >= 0 ? 2 : 1, millisecondsLeft(deadline, now));
  if (count < 0) return errno == EINTR ? std::optional<Ready>(Ready{}) : std::nullopt;
  return Ready{watched[0].revents != 0, input >= 0 && watched[1].revents != 0};
}

}  // namespace

KeyReader::Time KeyReader::elapsed() const {
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - origin_);
}

bool KeyReader::readKeys(int input, KeyDecoder& decoder) {
  char bytes[256];
  const ssize_t got = ::read(input, bytes, sizeof bytes);
  if (got > 0) {
    deliver(decoder.feed({bytes, static_cast<std::size_t>(got)}, elapsed()), decoder);
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // The terminal is gone: no key will ever come.
  deliver(decoder.expire(Time::max()), decoder);
  receiver_.keysEnded();
  return false;
}

void KeyReader::run() {
  origin_ = std::chrono::steady_clock::now();
  KeyDecoder decoder(setup_);
  int input = inputFd_;
  while (!quit_.load()) {
    const std::optional<Ready> ready =
        waitForActivity(input, pipe_.readFd(), decoder.deadline(), elapsed());
    if (!ready || quit_.load()) return;
    if (ready->pipe) {
      pipe_.drain();
      if (quit_.load()) return;
      receiver_.afterWake();
    }
    if (ready->input && !readKeys(input, decoder)) input = -1;
    deliver(decoder.expire(elapsed()), decoder);
  }
}

}  // namespace fattoriale
