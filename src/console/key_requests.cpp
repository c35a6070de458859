/*
 * Turns a key event into a request flag, an entry for the queue or nothing, depending on whether
 * the run is held. The handler sets the two request flags but clears neither, so the same key
 * struck again before they are read adds no second request.
 */
#include "console/key_requests.h"

namespace fattoriale {

namespace {

bool isPauseKey(const KeyEvent& key) {
  return key.kind == KeyKind::extended && key.code == scan::numLock && key.modifiers.ctrl;
}

bool isBreakKey(const KeyEvent& key) {
  return key.kind == KeyKind::extended && key.code == scan::scrollLock && key.modifiers.ctrl;
}

// Keys that a held program lets through, or swallows without resuming.
bool isShiftOrCtrl(const KeyEvent& key) {
  return key.kind == KeyKind::extended &&
         (key.code == scan::leftShift || key.code == scan::rightShift || key.code == scan::ctrlKey);
}

bool isLockOrAlt(const KeyEvent& key) {
  if (key.kind != KeyKind::extended) return false;
  switch (key.code) {
    case scan::insert:
    case scan::capsLock:
    case scan::numLock:
    case scan::scrollLock:
    case scan::altKey:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool handleKeyEvent(KeyRequests& requests, const KeyEvent& key) {
  const bool paused = requests.paused.load(std::memory_order_relaxed);
  if (isPauseKey(key)) {
    if (!key.modifiers.alt && !paused) requests.pauseRequest.store(true, std::memory_order_relaxed);
    return false;
  }
  if (isBreakKey(key)) {
    // While the run is held, the break key sets the pause request, as an ordinary key does, and no
    // break is recorded.
    if (!key.modifiers.alt) {
      (paused ? requests.pauseRequest : requests.breakRequest)
          .store(true, std::memory_order_relaxed);
    }
    return false;
  }
  if (!paused) return true;
  if (isShiftOrCtrl(key)) return true;
  // The key that sets the request is itself swallowed, so it does not turn up later as typed
  // input.
  if (!isLockOrAlt(key)) requests.pauseRequest.store(true, std::memory_order_relaxed);
  return false;
}

}  // namespace fattoriale
