/*
 * Stamps the time of the start's query and keeps the latest cursor style answered.
 */
#include "platform/reply_wait.h"

namespace fattoriale {

void ReplyWait::noteAsked() {
  askedAt_ = Clock::now();
  asked_ = true;
}

void ReplyWait::note(const TerminalReply& reply) {
  if (asked_ && reply.kind == TerminalReply::Kind::cursorStyle) cursorStyle_.store(reply.value);
}

}  // namespace fattoriale
