#include "platform/reply_wait.h"

namespace fattoriale {

void ReplyWait::noteAsked() {
  {
    std::lock_guard guard(lock_);
    askedAt_ = std::chrono::steady_clock::now();
  }
  asked_.store(true);
}

void ReplyWait::note(const TerminalReply& reply) {
  if (!asked_.load()) return;
  if (reply.kind == TerminalReply::Kind::cursorStyle) cursorStyle_.store(reply.value);
  if (reply.kind != TerminalReply::Kind::deviceAttributes) return;
  // The last of the answers: whatever the terminal answers came before it.
  {
    std::lock_guard guard(lock_);
    answered_ = true;
  }
  answerCame_.notify_all();
}

void ReplyWait::await() {
  if (!asked_.load()) return;
  std::unique_lock guard(lock_);
  answerCame_.wait_until(guard, askedAt_ + longest, [this] { return answered_; });
}

}  // namespace fattoriale
