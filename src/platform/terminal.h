#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "console/console_device.h"
#include "console/key_event.h"
#include "console/key_queue.h"
#include "console/key_requests.h"
#include "console/screen.h"
#include "console/supervisor.h"
#include "platform/key_reader.h"
#include "platform/raw_mode.h"
#include "platform/renderer.h"
#include "platform/standard_streams.h"
#include "platform/terminal_size.h"
#include "platform/wake_pipe.h"

namespace fattoriale {

// The PC text screen and keyboard on a POSIX terminal. Decides the streams
// once, at construction; while it lives, the terminal is in raw mode (when
// the keys come from it), shows the screen model at its top-left corner and
// keeps the rows that scroll away in its own scrollback. The destructor and
// restoreConsole() hand the terminal back as it was found, leaving the
// screen's last content in place. Output that fails for good, or that does
// not move while the run must end, is left behind: the run then ends through
// its requests, never from in here.
class Terminal final : public ConsoleDevice, public RunEnvironment {
 public:
  using KeyHandler = KeyReader::KeyHandler;
  // Output that goes out on a redirected standard output at once when this
  // much waits, or else at the next showing of the screen.
  static constexpr std::size_t outputBufferLimit = 64 * 1024;
  static constexpr std::chrono::milliseconds progressInterval{20};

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
  int readInputByte() override;
  void present(Screen& screen, PresentReason reason) override;
  void restoreConsole() override;
  bool screenLost() const override { return screenLost_.load(); }
  void reportLostOutput() override;

 private:
  void startDrawing();
  // With showLastScreen, the screen last presented is first shown as it is now.
  void handBack(bool showLastScreen);
  void onWake();
  void leaveForStop();
  void comeBackAfterStop();
  void redrawForNewSize();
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
  const bool outputClosedAtStart_;
  int drawFd_ = -1;  // where the screen is drawn: -1 when nowhere
  bool ownsDrawFd_ = false;
  RawMode rawMode_;
  WakePipe wakePipe_;
  // Written when the run must end and never read: a write that waits for a
  // full pipe or terminal sees it and soon gives up.
  WakePipe endNotice_;
  std::unique_ptr<KeyReader> reader_;

  // The lock orders the main thread's showings with the reader thread's
  // redraws (resize, stop, continue); it guards everything down to frameBytes_.
  std::mutex lock_;
  TerminalView view_;
  Frame lastFrame_;
  std::string frameBytes_;
  std::atomic<bool> active_{false};      // drawing and raw mode in force
  bool leftForStop_ = false;             // handed back for a stop; SIGCONT takes it again
  std::atomic<int> exitRow_{1};          // where a crash leaves the cursor
  std::atomic<bool> screenLost_{false};  // the terminal takes no more of the screen
  std::atomic<int> lostOutputError_{0};  // why the standard output failed, 0 while it works

  // Main thread only. The screen of the last present(), alive while the run goes on.
  Screen* screen_ = nullptr;
  std::chrono::steady_clock::time_point lastShown_{};
  std::string output_;
  bool outputLeft_ = false;  // failed or given up: nothing more is written to it
  std::array<char, 4096> input_{};
  std::size_t inputStart_ = 0;
  std::size_t inputEnd_ = 0;
};

}  // namespace fattoriale
