#include "platform/reply_wait.h"

#include <gtest/gtest.h>

namespace fattoriale {
namespace {

using Kind = TerminalReply::Kind;

TEST(ReplyWait, WithNothingAskedWaitsForNothingAndTakesNoAnswer) {
  ReplyWait replies;
  replies.note({Kind::cursorStyle, 4});
  replies.await();  // at once
  EXPECT_FALSE(replies.asked());
  EXPECT_EQ(replies.cursorStyle(), 0);
}

// The device attributes come last: once they are in, nothing more is awaited.
TEST(ReplyWait, TakesTheStyleAnsweredAndEndsTheWaitAtTheLastAnswer) {
  const struct {
    const char* name;
    TerminalReply first;
    int style;
  } cases[] = {
      {"a style", {Kind::cursorStyle, 4}, 4},
      {"no style known", {Kind::cursorStyleUnknown, 0}, 0},
  };
  for (const auto& c : cases) {
    ReplyWait replies;
    replies.noteAsked();
    replies.note(c.first);
    replies.note({Kind::deviceAttributes, 0});
    replies.await();  // returns: the answers are in
    EXPECT_TRUE(replies.asked()) << c.name;
    EXPECT_EQ(replies.cursorStyle(), c.style) << c.name;
  }
}

}  // namespace
}  // namespace fattoriale
