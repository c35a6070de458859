#pragma once

#include <atomic>
#include <cstdint>

#include "console/key_requests.h"

namespace fattoriale {

// Everything that may ask the run to stop what it does, outside the main
// thread: the keyboard handler's requests, and the two ends that come from
// the system, which the signal handlers and the terminal layer set. The main
// thread reads them at its checks.
struct RunRequests {
  KeyRequests keyboard;
  // SIGTERM, SIGHUP or SIGPIPE: the signal number, 0 when none. Ends the run at once.
  std::atomic<std::uint8_t> terminateSignal{0};
  // The standard output refused bytes for good (a full disk, a closed pipe).
  // Ends the run at once.
  std::atomic<bool> outputLost{false};

  // One test on the hot path: no short-circuit branches between the loads.
  bool anyPending() const {
    const int pending = int{keyboard.breakRequest.load(std::memory_order_relaxed)} |
                        int{keyboard.pauseRequest.load(std::memory_order_relaxed)} |
                        int{keyboard.paused.load(std::memory_order_relaxed)} |
                        int{terminateSignal.load(std::memory_order_relaxed)} |
                        int{outputLost.load(std::memory_order_relaxed)};
    return pending != 0;
  }
};

}  // namespace fattoriale
