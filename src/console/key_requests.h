#pragma once

#include <atomic>

#include "console/key_event.h"

namespace fattoriale {

// What the keyboard handler asks of the run: flags that it sets on the
// terminal layer's reader thread (SIGINT stands in for the break key) and
// that checkInterrupt reads and clears on the main thread. One-byte flags,
// each written in one store; no lock.
struct KeyRequests {
  std::atomic<bool> breakRequest{false};
  std::atomic<bool> pauseRequest{false};
  std::atomic<bool> paused{false};
};

// The keyboard handler's four rules. The terminal layer runs it on every key
// event before the key can reach the key queue; true when the key goes on to
// the queue.
bool handleKeyEvent(KeyRequests& requests, const KeyEvent& key);

}  // namespace fattoriale
