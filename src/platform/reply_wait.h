#pragma once

#include <atomic>
#include <chrono>

#include "platform/terminal_replies.h"

namespace fattoriale {

// The answers to the query of the start (the cursor style in force, then the
// device attributes that every terminal sends), as the reader thread hands
// them in: the style answered, and how long the end and a stop wait for the
// answers still outstanding, so that none is left for the shell to read.
class ReplyWait {
 public:
  using Clock = std::chrono::steady_clock;
  // How long after the query the wait lasts at most: a round trip of an ssh
  // link from far away, and more.
  static constexpr std::chrono::milliseconds longest{2000};

  // The query went out just now. Before the reader thread starts.
  void noteAsked();
  bool asked() const { return asked_; }
  // When a wait for the answers ends at the latest; the past when nothing
  // was asked.
  Clock::time_point until() const { return asked_ ? askedAt_ + longest : Clock::time_point{}; }
  // On the reader thread: an answer. Nothing when nothing was asked.
  void note(const TerminalReply& reply);
  // The cursor style to hand back: the one answered, or 0 (the terminal's
  // own). Async-signal-safe.
  int cursorStyle() const { return cursorStyle_.load(); }

 private:
  // Set once, before the reader thread starts.
  bool asked_ = false;
  Clock::time_point askedAt_{};
  std::atomic<int> cursorStyle_{0};
};

}  // namespace fattoriale
