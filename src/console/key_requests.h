#pragma once

#include <atomic>
#include <cstdint>

namespace fattoriale {

// Flags that the keyboard handler (on the terminal layer's reader thread), the
// signal handlers and the terminal layer set, and that checkInterrupt reads
// and clears on the main thread. One-byte flags, each written in one store; no lock.
struct KeyRequests {
  std::atomic<bool> breakRequest{false};
  std::atomic<bool> pauseRequest{false};
  std::atomic<bool> paused{false};
  // SIGTERM, SIGHUP or SIGPIPE: the signal number, 0 when none. Ends the run at once.
  std::atomic<std::uint8_t> terminateSignal{0};
  // The standard output refused bytes for good (a full disk, a closed pipe).
  // Ends the run at once.
  std::atomic<bool> outputLost{false};

  // One test on the hot path: no short-circuit branches between the loads.
  bool anyPending() const {
    const int pending = int{breakRequest.load(std::memory_order_relaxed)} |
                        int{pauseRequest.load(std::memory_order_relaxed)} |
                        int{paused.load(std::memory_order_relaxed)} |
                        int{terminateSignal.load(std::memory_order_relaxed)} |
                        int{outputLost.load(std::memory_order_relaxed)};
    return pending != 0;
  }
};

}  // namespace fattoriale
