#include "platform/reply_wait.h"

#include <gtest/gtest.h>

namespace fattoriale {
namespace {

using Kind = TerminalReply::Kind;

TEST(ReplyWait, WithNothingAskedWaitsForNothingAndTakesNoAnswer) {
  ReplyWait replies;
  replies.note({Kind::cursorStyle, 4});
  EXPECT_FALSE(replies.asked());
  EXPECT_LE(replies.until(), ReplyWait::Clock::now());  // a wait ends at once
  EXPECT_EQ(replies.cursorStyle(), 0);
}

// The wait ends 2 s after the query at the latest; the style answered is the
// one handed back.
TEST(ReplyWait, TakesTheStyleAnsweredAndWaitsUntilTwoSecondsAfterTheQuery) {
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
    const auto before = ReplyWait::Clock::now();
    replies.noteAsked();
    const auto after = ReplyWait::Clock::now();
    replies.note(c.first);
    replies.note({Kind::deviceAttributes, 0});
    EXPECT_TRUE(replies.asked()) << c.name;
    EXPECT_GE(replies.until(), before + ReplyWait::longest) << c.name;
    EXPECT_LE(replies.until(), after + ReplyWait::longest) << c.name;
    EXPECT_EQ(replies.cursorStyle(), c.style) << c.name;
  }
}

}  // namespace
}  // namespace fattoriale
