#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "console/platform_interface.h"
#include "console/screen.h"
#include "platform/renderer.h"
#include "platform/terminal_drawing.h"

namespace fattoriale {

// The screen model on the terminal it is drawn on, in one write a showing,
// in the manner of its drawing (a terminal that moves its cursor, or lines).
// The main thread's showings and the reader thread's redraws (a resize, a
// stop, a continue) take turns under one lock; between handBack() and
// comeBack() nothing is drawn and the rows that scroll meanwhile wait here.
class ScreenPresenter {
 public:
  static constexpr std::chrono::milliseconds progressInterval{20};

  // drawFd is where the screen is drawn, -1 for nowhere (with no drawing);
  // endFd becomes readable once the run must end, so that a write that
  // waits gives up.
  ScreenPresenter(int drawFd, std::unique_ptr<TerminalDrawing> drawing, int endFd);

  // When the start's bytes go out: at once, or in the first showing's write
  // (ahead of it), where nothing else writes to that terminal meanwhile.
  enum class StartBytes { atOnce, withFirstShowing };
  // The first bytes (clear, modes, the query); showing begins.
  void start(StartBytes when);
  void present(const Screen& screen, ScrolledRows scrolled, PresentReason reason);
  // The bytes that hand the terminal back, the last screen left in place;
  // nothing is drawn after them until comeBack().
  void handBack();
  // After a stop, or another program's use of the terminal: everything
  // drawn afresh, as it may have been written over.
  void comeBack();
  void redrawForNewSize();

  // True once the terminal takes no more of the screen (it stopped reading
  // while the run had to end, or it is gone).
  bool screenLost() const { return screenLost_.load(); }
  // Async-signal-safe: the bytes that hand the terminal back after a crash.
  void crashHandBack() const;

 private:
  // Under the lock: frameBytes_ emptied, but for the start's bytes not yet sent.
  void beginBytes();
  // Under the lock: sends bytes to the terminal the screen is drawn on.
  void send(const std::string& bytes);

  const int drawFd_;
  const std::unique_ptr<TerminalDrawing> drawing_;
  const int endFd_;

  std::mutex lock_;  // guards everything down to lastShown_
  bool showing_ = false;
  Frame lastFrame_;
  std::string frameBytes_;
  std::string startBytes_;        // made by start(), not yet sent
  ScrolledRows scrolledPending_;  // handed over, not yet drawn
  std::chrono::steady_clock::time_point lastShown_{};

  std::atomic<bool> screenLost_{false};  // the terminal takes no more of the screen
};

}  // namespace fattoriale
