#pragma once

#include <memory>
#include <optional>

#include "console/key_event.h"
#include "console/key_queue.h"
#include "console/platform_interface.h"
#include "console/run_requests.h"
#include "console/screen.h"
#include "platform/charset.h"
#include "platform/key_reader.h"
#include "platform/process_hooks.h"
#include "platform/reply_wait.h"
#include "platform/screen_presenter.h"
#include "platform/standard_streams.h"
#include "platform/terminal_database.h"
#include "platform/terminal_drawing.h"
#include "platform/wake_pipe.h"

namespace fattoriale {

class RawMode;

// The PC text screen and keyboard on a POSIX terminal, put together from
// its parts: the standard streams, the screen presenter, the key reader and
// the process hooks. Decides the streams, the character set (the locale's)
// and whether the terminal can move its cursor once, at construction; while
// it lives, the terminal is in raw mode (when the keys come from it) and
// shows the screen model. The destructor and handBackConsole() hand the
// terminal back as it was found, leaving the screen's last content in place.
//
// It is the one owner of the key path: every key the reader decodes comes
// here, meets the keyboard handler of the core, and goes on to the key queue
// or is swallowed, waking whoever must see what it changed.
class Terminal final : public ConsoleDevice, public RunEnvironment, private KeyReceiver {
 public:
  Terminal(KeyQueue& keys, RunRequests& requests, ClosedStreams closed);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool outputIsConsole() const override { return streams_.outputIsTerminal(); }
  bool inputIsConsole() const override { return streams_.inputIsTerminal(); }
  void writeOutput(std::string_view bytes) override { streams_.write(bytes); }
  InputByte readInputByte() override { return streams_.readByte(); }
  void present(const Screen& screen, ScrolledRows scrolled, PresentReason reason) override;
  void handBackConsole() override { handBack(); }
  bool screenLost() const override { return presenter_ && presenter_->screenLost(); }
  void reportLostOutput() override { streams_.reportLostOutput(); }
  void reportEndOfInput() override { streams_.reportEndOfInput(); }

 private:
  void takeTerminal();
  std::unique_ptr<TerminalDrawing> drawing(bool lineMode, bool asksCursorStyle);
  void handBack();
  void startReader();
  KeyDecoder::Setup keyboardSetup() const;

  // On the reader thread.
  void receiveKey(const KeyEvent& typed) override;
  void receiveReply(const TerminalReply& reply) override;
  // What the signals noted.
  void afterWake() override;
  void keysEnded() override { keys_.close(); }

  KeyQueue& keys_;
  RunRequests& requests_;
  const StreamKinds kinds_;
  // Written when the run must end and never read: a write that waits for a
  // full pipe or terminal sees it and soon gives up. Unopened where no write
  // can wait, as to a file with no terminal in use.
  WakePipe endNotice_;
  StandardStreams streams_;
  WakePipe wakePipe_;  // opened only with a terminal in use
  // Set once, before the reader thread starts.
  Charset charset_;
  TerminalEntry entry_;    // of TERM in the terminal database, or the program's own set
  bool lineMode_ = false;  // the terminal cannot move its cursor: the screen goes as lines
  int drawFd_ = -1;        // where the screen is drawn: -1 when nowhere
  bool ownsDrawFd_ = false;
  // The byte that suspends the job (Ctrl+Z as a rule), as the key it arrives as.
  std::optional<KeyEvent> suspendKey_;
  // Behind a pointer, so that whoever includes this header sees no termios.
  std::unique_ptr<RawMode> rawMode_;
  // The answers to the start's query, read by the reader thread.
  ReplyWait replies_;
  // With no terminal in use (a pure filter) none of these exists.
  std::optional<ScreenPresenter> presenter_;
  std::optional<ProcessHooks> hooks_;
  std::unique_ptr<KeyReader> reader_;  // from the first showing on
  bool readerDue_ = false;             // a terminal in use, and the reader not started yet
};

}  // namespace fattoriale
