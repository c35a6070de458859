#pragma once

#include <atomic>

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

}  // namespace fattoriale
