#include "platform/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <utility>

#include "platform/signals.h"
#include "platform/typed_give_back.h"

namespace fattoriale {

KeyReader::KeyReader(KeyReceiver& receiver, int inputFd, const WakePipe& pipe,
                     KeyDecoder::Setup setup)
    : receiver_(receiver), input_(inputFd), pipe_(pipe), decoder_(setup) {}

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

void KeyReader::finish(Clock::time_point until) {
  if (!thread_.joinable()) return;
  finishUntil_ = until;
  finishing_.store(true);
  pipe_.wake();
  thread_.join();
}

void KeyReader::deliver(const std::vector<KeyEvent>& events) {
  for (const KeyEvent& key : events) receiver_.receiveKey(key);
  for (const TerminalReply& reply : decoder_.takeReplies()) receiver_.receiveReply(reply);
}

namespace {

using Time = KeyDecoder::Time;

// What woke the reader: the wake pipe, the terminal, or neither (the time
// to wait passed, or a signal came).
struct Ready {
  bool pipe = false;
  bool input = false;
};

int millisecondsLeft(std::optional<Time> deadline, Time now) {
  if (!deadline) return -1;
  return static_cast<int>(std::clamp<long long>((*deadline - now).count() + 1, 0, 60'000));
}

int millisecondsUntil(KeyReader::Clock::time_point until) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - KeyReader::Clock::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

// Sleeps until the terminal sends bytes, the pipe is woken or `timeout`
// milliseconds pass (-1: no limit); nothing when waiting itself failed.
// poll, not select: any descriptor number will do, and the sanitizers see
// the wait.
std::optional<Ready> waitForActivity(int input, int pipe, int timeout) {
  pollfd watched[2] = {{pipe, POLLIN, 0}, {input, POLLIN, 0}};
  const int count = ::poll(watched, input >= 0 ? 2 : 1, timeout);
  if (count < 0) return errno == EINTR ? std::optional<Ready>(Ready{}) : std::nullopt;
  return Ready{watched[0].revents != 0, input >= 0 && watched[1].revents != 0};
}

bool readable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  return ::poll(&watched, 1, 0) > 0;
}

}  // namespace

KeyReader::Time KeyReader::elapsed() const {
  return std::chrono::duration_cast<Time>(Clock::now() - origin_);
}

bool KeyReader::readInput(std::string& bytes) {
  char buffer[256];
  const ssize_t got = ::read(input_, buffer, sizeof buffer);
  if (got > 0) {
    bytes.assign(buffer, static_cast<std::size_t>(got));
    return true;
  }
  bytes.clear();
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // The terminal is gone: no key will ever come.
  input_ = -1;
  deliver(decoder_.expire(Time::max()));
  receiver_.keysEnded();
  return false;
}

void KeyReader::readKeys() {
  std::string bytes;
  if (readInput(bytes) && !bytes.empty()) deliver(decoder_.feed(bytes, elapsed()));
}

bool KeyReader::settleAnswers(Clock::time_point until) {
  // With nothing awaited there is nothing to wait for, and nothing to give back.
  if (!decoder_.awaited().any()) return !finishing_.load();
  KeyDecoder::Settling settling;
  decoder_.settle({}, settling);
  std::string bytes;
  while (!settling.over && input_ >= 0) {
    const std::optional<Ready> ready =
        waitForActivity(input_, pipe_.readFd(), millisecondsUntil(until));
    if (!ready || quit_.load()) return false;
    if (ready->pipe) {
      pipe_.drain();
      if (quit_.load()) return false;
      wokenMeanwhile_ = true;
    }
    if (ready->input && readInput(bytes)) decoder_.settle(bytes, settling);
    if (!ready->pipe && !ready->input && Clock::now() >= until) break;
  }
  // What is queued already goes back after the bytes read, in the order typed.
  while (!settling.typed.empty() && input_ >= 0 && readable(input_) && readInput(bytes)) {
    decoder_.settle(bytes, settling);
  }
  decoder_.endSettling();
  deliver({});
  if (input_ >= 0) giveBackTyped(input_, settling.typed);
  return !finishing_.load();
}

void KeyReader::run() {
  origin_ = Clock::now();
  while (!quit_.load()) {
    if (finishing_.load()) {
      settleAnswers(finishUntil_);
      return;
    }
    const std::optional<Ready> ready =
        waitForActivity(input_, pipe_.readFd(), millisecondsLeft(decoder_.deadline(), elapsed()));
    if (!ready || quit_.load()) return;
    if (ready->pipe) {
      pipe_.drain();
      if (quit_.load()) return;
      if (finishing_.load()) continue;  // what comes now is the end's to read
      receiver_.afterWake();
    }
    if (ready->input) readKeys();
    deliver(decoder_.expire(elapsed()));
    while (std::exchange(wokenMeanwhile_, false)) receiver_.afterWake();
  }
}

}  // namespace fattoriale
