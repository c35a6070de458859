/*
 * Feeds raw terminal bytes through a pipe to a KeyReader and checks what it hands to its receiver.
 * The reader decodes on a thread of its own, so the callbacks fill a key queue, a reply list under
 * a mutex and two atomics, while the test thread polls with a time limit. Pipe, wake pipe and
 * receiver are declared before the reader in each test, so they are destroyed after it. The later
 * tests run finish() on a third thread to observe how long it blocks.
 */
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

#include "console/key_queue.h"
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
    // A short write counts as a failure too. ASSERT_EQ leaves only send() when it fails; the
    // calling test goes on.
    ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // With the only write end closed, the reading side sees end of file once the buffered bytes are
  // drained. The -1 keeps the destructor from closing the same descriptor number twice.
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

// The condition runs repeatedly while the reader thread works, so it may only read state that is
// atomic or locked.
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

// The owner of the key path, as the test plays it: every key goes to a
// queue of its own; replies, wake-ups and the end are noted.
struct Receiver : KeyReceiver {
  void receiveKey(const KeyEvent& key) override { keys.push(key); }
  void receiveReply(const TerminalReply& reply) override {
    std::lock_guard lock(mutex);
    replies.push_back(reply);
  }
  void afterWake() override { ++wakeUps; }
  void keysEnded() override { ended = true; }

  KeyQueue keys;
  std::mutex mutex;
  // Guarded by mutex, since the reader thread appends to it; the tests lock it before comparing.
  std::vector<TerminalReply> replies;
  std::atomic<int> wakeUps{0};
  std::atomic<bool> ended{false};
};

TEST(KeyReader, HandsOnEveryDecodedKeyInOrder) {
  KeyboardPipe keyboard;
  WakePipe wake;
  Receiver receiver;
  KeyReader reader(receiver, keyboard.ends[0], wake);
  reader.start();
  keyboard.send("ab\x1c\x1b[A");
  // The two UTF-8 bytes of é must come out as one key: 130 is 0x82, its code page 437 byte.
  keyboard.send("\xc3\xa9");
  const std::vector<KeyEvent> expected = {characterKey('a'), characterKey('b'),
                                          extendedKey(scan::scrollLock, ctrl),
                                          extendedKey(scan::up), characterKey(130)};
  for (const KeyEvent& want : expected) EXPECT_EQ(nextKey(receiver.keys), want);
  reader.stop();
  EXPECT_TRUE(receiver.keys.empty());
}

TEST(KeyReader, ALoneEscapeComesOnceNoSequenceFollows) {
  KeyboardPipe keyboard;
  WakePipe wake;
  Receiver receiver;
  KeyReader reader(receiver, keyboard.ends[0], wake);
  reader.start();
  keyboard.send("\x1b");
  // Byte 27 also begins every escape sequence. The pipe stays open here, so the key has to come
  // from the silence after it, not from the end of input.
  EXPECT_EQ(nextKey(receiver.keys), characterKey(27));
}

TEST(KeyReader, WakeUpsAreHandedOnAndTheEndOfInputComesAfterTheLastKey) {
  KeyboardPipe keyboard;
  WakePipe wake;
  Receiver receiver;
  KeyReader reader(receiver, keyboard.ends[0], wake);
  reader.start();
  wake.wake();
  EXPECT_TRUE(becomes([&] { return receiver.wakeUps.load() >= 1; }));
  EXPECT_FALSE(receiver.ended.load());
  keyboard.send("\x1b");
  keyboard.hangUp();
  // Wait for the end first: the single tryPop() below then proves that Esc was queued before
  // keysEnded() was called.
  EXPECT_TRUE(becomes([&] { return receiver.ended.load(); }));
  EXPECT_EQ(receiver.keys.tryPop(), characterKey(27));  // a waiting Esc still comes first
}

TEST(KeyReader, RepliesAreHandedOnApartFromTheKeys) {
  KeyboardPipe keyboard;
  WakePipe wake;
  Receiver receiver;
  KeyReader reader(receiver, keyboard.ends[0], wake);
  reader.start();
  // In order: the key a, a cursor style reply with value 2, a device attributes reply, then the
  // left arrow.
  keyboard.send("a\x1bP1$r2 q\x1b\\\x1b[?1;2c\x1b[D");
  EXPECT_EQ(nextKey(receiver.keys), characterKey('a'));
  EXPECT_EQ(nextKey(receiver.keys), extendedKey(scan::left));
  reader.stop();
  EXPECT_TRUE(receiver.keys.empty());
  std::lock_guard lock(receiver.mutex);
  const std::vector<TerminalReply> expected = {{TerminalReply::Kind::cursorStyle, 2},
                                               {TerminalReply::Kind::deviceAttributes, 0}};
  EXPECT_EQ(receiver.replies, expected);
}

// The end's wait for the answers still awaited, in a thread of its own here:
// finish() returns once the reader thread has ended.
struct Finishing {
  Finishing(KeyReader& reader, KeyReader::Clock::duration limit)
      : thread([&reader, limit, this] {
          reader.finish(KeyReader::Clock::now() + limit);
          done = true;
        }) {}
  ~Finishing() {
    if (thread.joinable()) thread.join();
  }
  // Declared before thread, so it is initialised before the lambda can set it.
  std::atomic<bool> done{false};
  std::thread thread;
};

const KeyDecoder::Setup awaitingBoth{nullptr, nullptr, {true, true}};

TEST(KeyReader, TheEndWaitsForTheAnswersUntilAByteComesThatIsNoneOfThem) {
  KeyboardPipe keyboard;
  WakePipe wake;
  Receiver receiver;
  KeyReader reader(receiver, keyboard.ends[0], wake, awaitingBoth);
  reader.start();
  keyboard.send("\x1bP1$r2 q\x1b\\");
  // The limit lies far beyond the two seconds of becomes(), so a finish seen there is due to the
  // bytes sent, not to the deadline.
  Finishing finishing(reader, 60s);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(finishing.done.load());  // DA1 is still to come
  keyboard.send("\x1b[?62");            // begun
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(finishing.done.load());
  keyboard.send(";22cx");  // the answer whole, then a key
  EXPECT_TRUE(becomes([&] { return finishing.done.load(); }));
  EXPECT_TRUE(receiver.keys.empty());  // for the shell, not for the program
  std::lock_guard lock(receiver.mutex);
  const std::vector<TerminalReply> expected = {{TerminalReply::Kind::cursorStyle, 2},
                                               {TerminalReply::Kind::deviceAttributes, 0}};
  EXPECT_EQ(receiver.replies, expected);
}

TEST(KeyReader, TheEndEndsAtOnceWithNothingAwaitedAndAtItsLimitWithNothingComing) {
  for (const bool awaited : {false, true}) {
    KeyboardPipe keyboard;
    WakePipe wake;
    Receiver receiver;
    KeyReader reader(receiver, keyboard.ends[0], wake,
                     awaited ? awaitingBoth : KeyDecoder::Setup{});
    reader.start();
    // Taken before the thread computes its deadline, and the inner block joins that thread, so the
    // measured time cannot fall below 300ms if the limit is kept.
    const auto before = KeyReader::Clock::now();
    { Finishing finishing(reader, awaited ? 300ms : 60s); }
    const auto waited = KeyReader::Clock::now() - before;
    EXPECT_LT(waited, 30s) << awaited;
    if (awaited) {
      EXPECT_GE(waited, 300ms);
    }
  }
}

}  // namespace
}  // namespace fattoriale
