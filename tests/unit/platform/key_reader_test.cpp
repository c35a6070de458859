#include "platform/key_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/wake_pipe.h"

namespace fattoriale {
namespace {

using namespace std::chrono_literals;

// A pipe stands in for the terminal the keys come from.
struct KeyboardPipe {
  KeyboardPipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~KeyboardPipe() {
    ::close(ends[0]);
    if (ends[1] >= 0) ::close(ends[1]);
  }
  void send(std::string_view bytes) {
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void hangUp() {
    ::close(ends[1]);
    ends[1] = -1;
  }
  int ends[2] = {-1, -1};
};

// The next queued key, or nothing within two seconds (a failure, not a hang).
std::optional<KeyEvent> nextKey(KeyQueue& keys) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto key = keys.tryPop()) return key;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

template <typename Condition>
bool becomes(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

constexpr KeyModifiers ctrl{true, false, false};

TEST(KeyReader, QueuesDecodedKeysInOrderAfterTheHandler) {
  KeyboardPipe keyboard;
  WakePipe wake;
  KeyQueue keys;
  std::mutex mutex;
  std::vector<KeyEvent> handled;
  KeyReader reader(
      keys,
      [&](const KeyEvent& key) {
        std::lock_guard lock(mutex);
        handled.push_back(key);
        return key != extendedKey(scan::scrollLock, ctrl);  // the handler swallows this one
      },
      keyboard.ends[0], wake, [] {});
  reader.start();
  keyboard.send("ab\x1c\x1b[A");
  keyboard.send("\xc3\xa9");
  const std::vector<KeyEvent> expected = {characterKey('a'), characterKey('b'),
                                          extendedKey(scan::up), characterKey(130)};
  for (const KeyEvent& want : expected) EXPECT_EQ(nextKey(keys), want);
  reader.stop();
  EXPECT_TRUE(keys.empty());
  std::lock_guard lock(mutex);
  ASSERT_EQ(handled.size(), 5u);
  EXPECT_EQ(handled[2], extendedKey(scan::scrollLock, ctrl));
}

TEST(KeyReader, ALoneEscapeComesOnceNoSequenceFollows) {
  KeyboardPipe keyboard;
  WakePipe wake;
  KeyQueue keys;
  KeyReader reader(
      keys, [](const KeyEvent&) { return true; }, keyboard.ends[0], wake, [] {});
  reader.start();
  keyboard.send("\x1b");
  EXPECT_EQ(nextKey(keys), characterKey(27));
}

TEST(KeyReader, WakeUpsRunTheCallbackAndTheEndOfInputClosesTheQueue) {
  KeyboardPipe keyboard;
  WakePipe wake;
  KeyQueue keys;
  std::atomic<int> wakeUps{0};
  KeyReader reader(
      keys, [](const KeyEvent&) { return true; }, keyboard.ends[0], wake, [&] { ++wakeUps; });
  reader.start();
  wake.wake();
  EXPECT_TRUE(becomes([&] { return wakeUps.load() >= 1; }));
  EXPECT_FALSE(keys.closed());
  keyboard.send("\x1b");
  keyboard.hangUp();
  EXPECT_TRUE(becomes([&] { return keys.closed(); }));
  EXPECT_EQ(keys.tryPop(), characterKey(27));  // a waiting Esc still comes first
}

TEST(KeyReader, RepliesGoToTheirHandlerAndKeysAreTranslatedFirst) {
  KeyboardPipe keyboard;
  WakePipe wake;
  KeyQueue keys;
  std::mutex mutex;
  std::vector<TerminalReply> replies;
  std::vector<KeyEvent> handled;
  KeyboardSetup setup;
  setup.translate = [](const KeyEvent& key) {
    return key == extendedKey(scan::left) ? extendedKey(scan::up) : key;
  };
  setup.onReply = [&](const TerminalReply& reply) {
    std::lock_guard lock(mutex);
    replies.push_back(reply);
  };
  KeyReader reader(
      keys,
      [&](const KeyEvent& key) {
        std::lock_guard lock(mutex);
        handled.push_back(key);
        return true;
      },
      keyboard.ends[0], wake, [] {}, setup);
  reader.start();
  keyboard.send("a\x1bP1$r2 q\x1b\\\x1b[?1;2c\x1b[D");
  EXPECT_EQ(nextKey(keys), characterKey('a'));
  EXPECT_EQ(nextKey(keys), extendedKey(scan::up));
  reader.stop();
  EXPECT_TRUE(keys.empty());
  std::lock_guard lock(mutex);
  const std::vector<TerminalReply> expected = {{TerminalReply::Kind::cursorStyle, 2},
                                               {TerminalReply::Kind::deviceAttributes, 0}};
  EXPECT_EQ(replies, expected);
  EXPECT_EQ(handled, (std::vector<KeyEvent>{characterKey('a'), extendedKey(scan::up)}));
}

}  // namespace
}  // namespace fattoriale
