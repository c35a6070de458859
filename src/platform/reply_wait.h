#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/terminal_replies.h"

namespace fattoriale {

// The answers to the query of the start (the cursor style in force, then the
// device attributes that every terminal sends), as the reader thread hands
// them in, and the hand-back's wait for those still outstanding, so that
// none is left for the shell to read.
class ReplyWait {
 public:
  // How long after the query the wait lasts at most: a round trip of an ssh
  // link from far away, and more.
  static constexpr std::chrono::milliseconds longest{2000};

  // The query went out just now. Before the reader thread starts.
  void noteAsked();
  bool asked() const { return asked_.load(); }
  // On the reader thread: an answer. Nothing when nothing was asked.
  void note(const TerminalReply& reply);
  // Until the answers are all in, or `longest` after the query at most; at
  // once when nothing was asked.
  void await();
  // The cursor style to hand back: the one answered, or 0 (the terminal's
  // own). Async-signal-safe.
  int cursorStyle() const { return cursorStyle_.load(); }

 private:
  std::atomic<bool> asked_{false};
  std::atomic<int> cursorStyle_{0};
  std::mutex lock_;
  std::condition_variable answerCame_;
  bool answered_ = false;
  std::chrono::steady_clock::time_point askedAt_{};
};

}  // namespace fattoriale
