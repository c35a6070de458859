#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "console/key_event.h"

namespace fattoriale {

// The keyboard's own queue: keys typed while nothing reads wait here, in the
// order typed. The terminal layer's reader thread pushes; the main thread
// takes. wake() lets the reader thread rouse a waiting main thread when a
// request flag changed without a key being queued.
class KeyQueue {
 public:
  void push(const KeyEvent& key);
  std::optional<KeyEvent> tryPop();
  bool empty() const;
  void clear();
  void wake();
  // No more keys will ever come (the terminal is gone); waits return.
  void close();
  bool closed() const;
  // Blocks until a key waits, wake() was called since the last return, or
  // the queue is closed.
  void waitForActivity();
  // Blocks until wake() was called since the last return or the queue is
  // closed, whatever keys wait: for a held program, which only a change of
  // the requests lets go.
  void waitForWake();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<KeyEvent> keys_;
  bool woken_ = false;
  bool closed_ = false;
};

}  // namespace fattoriale
