#include "platform/key_reader.h"

#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/signals.h"

namespace fattoriale {

KeyReader::KeyReader(KeyQueue& keys, KeyHandler handler, int inputFd, const WakePipe& pipe,
                     std::function<void()> onWake, KeyboardSetup setup)
    : keys_(keys),
      handler_(std::move(handler)),
      inputFd_(inputFd),
      pipe_(pipe),
      onWake_(std::move(onWake)),
      setup_(std::move(setup)) {}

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
  for (const KeyEvent& typed : events) {
    const KeyEvent key = setup_.translate ? setup_.translate(typed) : typed;
    if (handler_(key)) keys_.push(key);
  }
  for (const TerminalReply& reply : decoder.takeReplies()) {
    if (setup_.onReply) setup_.onReply(reply);
  }
}

void KeyReader::run() {
  using std::chrono::milliseconds;
  const auto origin = std::chrono::steady_clock::now();
  const auto elapsed = [origin] {
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - origin);
  };
  KeyDecoder decoder(setup_.charset);
  int input = inputFd_;
  // select, not poll: poll does not take terminal devices on macOS.
  while (!quit_.load()) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(pipe_.readFd(), &ready);
    if (input >= 0) FD_SET(input, &ready);
    timeval wait{};
    timeval* timeout = nullptr;
    if (const auto deadline = decoder.deadline()) {
      const long left = std::max<long>(0, (*deadline - elapsed()).count() + 1);
      wait.tv_sec = left / 1000;
      wait.tv_usec = static_cast<decltype(wait.tv_usec)>((left % 1000) * 1000);
      timeout = &wait;
    }
    const int count =
        ::select(std::max(input, pipe_.readFd()) + 1, &ready, nullptr, nullptr, timeout);
    if (count < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (quit_.load()) return;
    if (FD_ISSET(pipe_.readFd(), &ready)) {
      pipe_.drain();
      if (quit_.load()) return;
      onWake_();
    }
    if (input >= 0 && FD_ISSET(input, &ready)) {
      char bytes[256];
      const ssize_t got = ::read(input, bytes, sizeof bytes);
      if (got > 0) {
        deliver(decoder.feed({bytes, static_cast<std::size_t>(got)}, elapsed()), decoder);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal is gone: no key will ever come.
        deliver(decoder.expire(milliseconds::max()), decoder);
        input = -1;
        keys_.close();
      }
    }
    deliver(decoder.expire(elapsed()), decoder);
  }
}

}  // namespace fattoriale
