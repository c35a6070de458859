#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "console/platform_interface.h"
#include "console/screen.h"
#include "platform/charset.h"
#include "platform/key_decoder.h"
#include "platform/line_mode.h"
#include "platform/renderer.h"
#include "platform/terminal_modes.h"
#include "platform/terminal_replies.h"

namespace fattoriale {

// The screen model on the terminal it is drawn on: at the terminal's
// top-left corner (or, when the terminal cannot move its cursor, as lines),
// only what changed, in one write a showing, the rows that scroll away kept
// in the terminal's own scrollback. It reads the model and keeps its own
// memory of what the terminal shows. The main thread's showings and the
// reader thread's redraws (a resize, a stop, a continue) take turns under
// one lock; between leave() and comeBack() nothing is drawn and the rows that
// scroll meanwhile wait here.
class ScreenPresenter {
 public:
  static constexpr std::chrono::milliseconds progressInterval{20};
  // How long after the query the hand-back waits for the answers still
  // awaited, so that none is left for the shell to read: a round trip of
  // an ssh link from far away, and more.
  static constexpr std::chrono::milliseconds replyWait{2000};

  // drawFd is where the screen is drawn, -1 for nowhere; endFd becomes
  // readable once the run must end, so that a write that waits gives up.
  // With asksCursorStyle the start asks the terminal for its cursor style.
  ScreenPresenter(int drawFd, bool lineMode, bool asksCursorStyle, const Charset& charset,
                  TerminalModes modes, int endFd);

  bool lineMode() const { return lineMode_; }
  bool asksCursorStyle() const { return asksCursorStyle_; }

  // The first bytes (clear, modes, the query); showing begins.
  void start();
  void present(const Screen& screen, ScrolledRows scrolled, PresentReason reason);
  // The bytes that hand the terminal back, the last screen left in place;
  // nothing is drawn after them until comeBack().
  void leave();
  // After a stop, or another program's use of the terminal: everything
  // drawn afresh, as it may have been written over.
  void comeBack();
  void redrawForNewSize();

  // On the reader thread: an answer to the queries of the start.
  void noteReply(const TerminalReply& reply);
  // Until the answers are all in, or replyWait after the start at most.
  void awaitReplies();
  // True once the terminal takes no more of the screen (it stopped reading
  // while the run had to end, or it is gone).
  bool screenLost() const { return screenLost_.load(); }
  // Async-signal-safe: the bytes that hand the terminal back after a crash.
  void crashLeave() const;

 private:
  // Under the lock: the bytes that show lastFrame_ after `scrolled`, and
  // those that hand the terminal back, into frameBytes_.
  void draw(const ScrolledRows& scrolled);
  void drawLeave();
  // Under the lock: sends bytes to the terminal the screen is drawn on.
  void send(const std::string& bytes);
  void noteExitPosition();

  const int drawFd_;
  const bool lineMode_;
  const bool asksCursorStyle_;
  const TerminalModes modes_;  // never changes: the crash hand-back reads it
  const int endFd_;

  std::mutex lock_;  // guards everything down to lastShown_
  bool showing_ = false;
  TerminalView view_;
  LineView lines_;
  Frame lastFrame_;
  std::string frameBytes_;
  ScrolledRows scrolledPending_;  // handed over, not yet drawn
  std::chrono::steady_clock::time_point lastShown_{};

  std::atomic<int> exitRow_{1};          // where a crash leaves the cursor
  std::atomic<int> cursorStyle_{0};      // the style to hand back: the answer, or the reset (0)
  std::atomic<bool> screenLost_{false};  // the terminal takes no more of the screen

  // The answers to the start's queries, from the reader thread.
  std::mutex replyLock_;
  std::condition_variable replyCame_;
  bool answered_ = false;
  std::chrono::steady_clock::time_point askedAt_{};
};

}  // namespace fattoriale
