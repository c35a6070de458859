#include "console/key_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace fattoriale {
namespace {

std::vector<KeyEvent> drain(KeyQueue& keys) {
  std::vector<KeyEvent> taken;
  while (const auto key = keys.tryPop()) taken.push_back(*key);
  return taken;
}

// Whether wait, run on a thread of its own, returns within `limit`. A wait
// that does not is released by closing the queue, so that a fault fails the
// test instead of hanging it.
template <typename Wait>
bool returnsWithin(KeyQueue& keys, std::chrono::milliseconds limit, Wait wait) {
  std::future<void> done = std::async(std::launch::async, wait);
  const bool returned = done.wait_for(limit) == std::future_status::ready;
  if (!returned) keys.close();
  done.get();
  return returned;
}
constexpr std::chrono::seconds soon{10};
// Long enough for a wait that wrongly returns at once to have done so.
constexpr std::chrono::milliseconds aWhile{100};

TEST(KeyQueue, GivesTheKeysInTheOrderTyped) {
  KeyQueue keys;
  const std::vector<KeyEvent> typed = {characterKey('1'), extendedKey(scan::up), characterKey('1'),
                                       characterKey(13)};
  for (const KeyEvent& key : typed) keys.push(key);
  EXPECT_FALSE(keys.empty());
  EXPECT_EQ(drain(keys), typed);
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(keys.tryPop());
}

// A paste or a long type-ahead while the program computes: every key waits,
// none is lost or reordered, and clear() throws them all away at once.
TEST(KeyQueue, HoldsAWholePasteInOrderUntilCleared) {
  KeyQueue keys;
  std::vector<KeyEvent> typed;
  for (int i = 0; i < 100'000; ++i) typed.push_back(characterKey(static_cast<std::uint8_t>(i)));
  std::thread reader([&] {
    for (const KeyEvent& key : typed) keys.push(key);
  });
  reader.join();
  const std::vector<KeyEvent> first = {*keys.tryPop(), *keys.tryPop()};
  EXPECT_EQ(first, (std::vector<KeyEvent>{typed[0], typed[1]}));
  const std::vector<KeyEvent> rest = drain(keys);
  ASSERT_EQ(rest.size(), typed.size() - 2);
  EXPECT_TRUE(std::equal(rest.begin(), rest.end(), typed.begin() + 2));

  for (const KeyEvent& key : typed) keys.push(key);
  keys.clear();
  EXPECT_TRUE(keys.empty());
}

TEST(KeyQueue, AWaitForActivityEndsAtAKeyOrAWake) {
  KeyQueue keys;
  keys.push(characterKey('a'));
  // A key already waits: no sleep.
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForActivity(); }));
  EXPECT_EQ(keys.tryPop(), characterKey('a'));

  // Roused with no key: the caller looks at the requests.
  std::thread other([&] { keys.wake(); });
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForActivity(); }));
  other.join();
  EXPECT_TRUE(keys.empty());

  std::thread typist([&] { keys.push(characterKey('b')); });
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForActivity(); }));
  typist.join();
  EXPECT_EQ(keys.tryPop(), characterKey('b'));
}

// A wake is kept until a wait takes it, so one that comes before the wait
// is not lost; each wait takes one.
TEST(KeyQueue, AWakeBeforeTheWaitIsNotLost) {
  KeyQueue keys;
  keys.wake();
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForActivity(); }));
  keys.wake();
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForWake(); }));
  // Each wait took its wake: the next one sleeps.
  EXPECT_FALSE(returnsWithin(keys, aWhile, [&] { keys.waitForActivity(); }));
}

// A held program sleeps whatever keys wait: only a wake (a change of the
// requests) lets it go, and the keys stay for after.
TEST(KeyQueue, AWaitForWakeSleepsThroughWaitingKeys) {
  KeyQueue keys;
  keys.push(characterKey('q'));
  {
    KeyQueue held;
    held.push(characterKey('q'));
    EXPECT_FALSE(returnsWithin(held, aWhile, [&] { held.waitForWake(); }));
  }
  std::thread other([&] {
    keys.push(characterKey('r'));
    keys.wake();
  });
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForWake(); }));
  other.join();
  EXPECT_EQ(drain(keys), (std::vector<KeyEvent>{characterKey('q'), characterKey('r')}));
}

TEST(KeyQueue, ClosingReleasesEveryWaitForGood) {
  KeyQueue keys;
  std::thread closer([&] { keys.close(); });
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForWake(); }));
  closer.join();
  EXPECT_TRUE(keys.closed());
  // Closed: every wait returns at once, again and again.
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForActivity(); }));
  EXPECT_TRUE(returnsWithin(keys, soon, [&] { keys.waitForWake(); }));
  keys.push(characterKey('x'));  // a key typed at the very end still reads
  EXPECT_EQ(keys.tryPop(), characterKey('x'));
}

}  // namespace
}  // namespace fattoriale
