#pragma once

#include <atomic>
#include <cstdint>

namespace fattoriale {

// Flags that the keyboard handler (on the terminal layer's reader thread) and
// the signal handlers set, and that checkInterrupt reads and clears on the
// main thread. One-byte flags, each written in one store; no lock.
struct KeyRequests {
  std::atomic<bool> breakRequest{false};
  std::atomic<bool> pauseRequest{false};
  std::atomic<bool> paused{false};
  // SIGTERM or SIGHUP: the signal number, 0 when none. Ends the run at once.
  std::atomic<std::uint8_t> terminateSignal{0};

  bool anyPending() const {
    return breakRequest.load(std::memory_order_relaxed) |
           pauseRequest.load(std::memory_order_relaxed) | paused.load(std::memory_order_relaxed) |
           (terminateSignal.load(std::memory_order_relaxed) != 0);
  }
};

}  // namespace fattoriale
