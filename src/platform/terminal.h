#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "console/key_event.h"
#include "console/key_queue.h"
#include "console/key_requests.h"
#include "console/platform_interface.h"
#include "console/screen.h"
#include "platform/charset.h"
#include "platform/key_reader.h"
#include "platform/line_mode.h"
#include "platform/renderer.h"
#include "platform/standard_streams.h"
#include "platform/terminal_size.h"
#include "platform/wake_pipe.h"

namespace fattoriale {

class RawMode;

// The PC text screen and keyboard on a POSIX terminal. Decides the streams,
// the character set (the locale's) and whether the terminal can move its
// cursor once, at construction; while it lives, the terminal is in raw mode
// (when the keys come from it), shows the screen model at its top-left corner
// (or, when it cannot move its cursor, as lines) and keeps the rows that
// scroll away in its own scrollback. The destructor and restoreConsole() hand
// the terminal back as it was found, leaving the screen's last content in
// place. Output that fails for good, or that does not move while the run
// must end, is left behind: the run then ends through its requests, never
// from in here.
class Terminal final : public ConsoleDevice, public RunEnvironment {
 public:
  using KeyHandler = KeyReader::KeyHandler;
  // Output that goes out on a redirected standard output at once when this
  // much waits, or else at the next showing of the screen.
  static constexpr std::size_t outputBufferLimit = 64 * 1024;
  static constexpr std::chrono::milliseconds progressInterval{20};
  // How long after the start the hand-back waits for the answers to the
  // cursor style query, so that none is left for the shell to read.
  static constexpr std::chrono::milliseconds replyWait{500};

  // The handler runs on the reader thread for every key, before the key may
  // go on to the queue (when it returns true). A standard output that was
  // closed at start fails every write, as a closed one would.
  Terminal(KeyQueue& keys, KeyRequests& requests, KeyHandler handler, ClosedStreams closed);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool outputIsConsole() const override { return outputIsConsole_; }
  bool inputIsConsole() const override { return inputIsConsole_; }
  void writeOutput(std::string_view bytes) override;
  InputByte readInputByte() override;
  void present(Screen& screen, PresentReason reason) override;
  void restoreConsole() override;
  bool screenLost() const override { return screenLost_.load(); }
  void reportLostOutput() override;

 private:
  void startDrawing();
  void handBack();
  KeyHandler keyHandler(KeyHandler handler);
  KeyboardSetup keyboardSetup();
  void onWake();
  // On the reader thread: a SIGTSTP, or the suspend key (wholeJob).
  void leaveForStop(bool wholeJob);
  void comeBackAfterStop();
  void redrawForNewSize();
  // Under the lock: the bytes that show lastFrame_ after `scrolled`, and
  // those that hand the terminal back, into frameBytes_.
  void draw(const std::deque<Screen::Row>& scrolled);
  void drawLeave();
  // On the reader thread: an answer to the queries of the start.
  void noteReply(const TerminalReply& reply);
  // Until the answers are all in, or replyWait after the start at most.
  void awaitReplies();
  // Under the lock: sends bytes to the terminal the screen is drawn on.
  void sendToTerminal(const std::string& bytes);
  void noteExitPosition(const Frame& frame);
  void flushOutput();
  // The standard output refuses bytes for good: the run must end.
  void noteLostOutput(int error);
  // Async-signal-safe: the last words on a crash, an uncaught exception, exit().
  static void crashRestore();

  KeyQueue& keys_;
  KeyRequests& requests_;
  const bool outputIsConsole_;
  const bool inputIsConsole_;
  Charset charset_;  // set once, before the reader thread starts
  const bool outputClosedAtStart_;
  int drawFd_ = -1;  // where the screen is drawn: -1 when nowhere
  bool ownsDrawFd_ = false;
  bool lineMode_ = false;         // the terminal cannot move its cursor
  bool asksCursorStyle_ = false;  // the style is asked for at start
  // Behind a pointer, so that whoever includes this header sees no termios.
  std::unique_ptr<RawMode> rawMode_;
  WakePipe wakePipe_;
  // Written when the run must end and never read: a write that waits for a
  // full pipe or terminal sees it and soon gives up.
  WakePipe endNotice_;
  std::unique_ptr<KeyReader> reader_;

  // The lock orders the main thread's showings with the reader thread's
  // redraws (resize, stop, continue); it guards everything down to frameBytes_.
  std::mutex lock_;
  TerminalView view_;
  LineView lines_;
  Frame lastFrame_;
  std::string frameBytes_;
  std::atomic<bool> active_{false};      // drawing and raw mode in force
  bool leftForStop_ = false;             // handed back for a stop; SIGCONT takes it again
  std::atomic<int> exitRow_{1};          // where a crash leaves the cursor
  std::atomic<int> cursorStyle_{0};      // the style to hand back: the answer, or the reset (0)
  std::atomic<bool> screenLost_{false};  // the terminal takes no more of the screen
  std::atomic<int> lostOutputError_{0};  // why the standard output failed, 0 while it works

  // The answers to the start's queries, from the reader thread.
  std::mutex replyLock_;
  std::condition_variable replyCame_;
  bool answered_ = false;
  std::chrono::steady_clock::time_point askedAt_{};

  // Main thread only.
  std::chrono::steady_clock::time_point lastShown_{};
  std::string output_;
  bool outputLeft_ = false;  // failed or given up: nothing more is written to it
  std::array<char, 4096> input_{};
  std::size_t inputStart_ = 0;
  std::size_t inputEnd_ = 0;
};

}  // namespace fattoriale
