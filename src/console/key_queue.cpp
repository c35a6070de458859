/*
 * Passes keys, wakes and the closing between threads under one mutex and one condition variable.
 * The wake flag is kept until a wait returns, so a wake that comes before the wait begins still
 * ends it and is not lost.
 */
#include "console/key_queue.h"

namespace fattoriale {

void KeyQueue::push(const KeyEvent& key) {
  {
    std::lock_guard lock(mutex_);
    keys_.push_back(key);
  }
  changed_.notify_all();
}

std::optional<KeyEvent> KeyQueue::tryPop() {
  std::lock_guard lock(mutex_);
  if (keys_.empty()) return std::nullopt;
  KeyEvent key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyQueue::empty() const {
  std::lock_guard lock(mutex_);
  return keys_.empty();
}

void KeyQueue::clear() {
  std::lock_guard lock(mutex_);
  keys_.clear();
}

void KeyQueue::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  changed_.notify_all();
}

void KeyQueue::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool KeyQueue::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

void KeyQueue::waitForActivity() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !keys_.empty() || woken_ || closed_; });
  // Several wakes before this return count as one, and a key that ended the wait uses them up too.
  woken_ = false;
}

void KeyQueue::waitForWake() {
  std::unique_lock lock(mutex_);
  // A push notifies this wait as well, but keys are left out of the condition, so it sleeps on.
  changed_.wait(lock, [this] { return woken_ || closed_; });
  woken_ = false;
}

}  // namespace fattoriale
