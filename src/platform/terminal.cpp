#include "platform/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/fd_io.h"
#include "platform/lost_output.h"
#include "platform/raw_mode.h"
#include "platform/signals.h"
#include "platform/terminal_codes.h"

namespace fattoriale {
namespace {

std::atomic<Terminal*> liveTerminal{nullptr};
std::terminate_handler previousTerminate = nullptr;

const std::deque<Screen::Row> noRowsScrolled;

// The screen is drawn through a description of the terminal of its own,
// non-blocking, so that a terminal that stops reading never holds a write
// and the flags of the shell's description stay as they are.
int openTerminal(const char* name) {
  return name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
}

// The standard output's terminal; with the standard output redirected, the
// screen (the echo of typed lines) is still drawn on the terminal the keys
// come from. -1 when there is none.
int openTerminalForDrawing(bool outputIsConsole, bool& owned) {
  int fd = openTerminal(ttyname(outputIsConsole ? 1 : 0));
  if (fd < 0 && !outputIsConsole) fd = openTerminal("/dev/tty");
  owned = fd >= 0;
  if (fd < 0 && outputIsConsole) fd = 1;
  return fd;
}

// False while the shell has the terminal: the job was continued in the
// background, and the terminal stays the shell's until a continue finds this
// program in the foreground again. True when fd is no controlling terminal.
bool inForeground(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  return foreground < 0 || foreground == ::getpgrp();
}

}  // namespace

Terminal::Terminal(KeyQueue& keys, KeyRequests& requests, KeyHandler handler, ClosedStreams closed)
    : keys_(keys),
      requests_(requests),
      outputIsConsole_(::isatty(1) == 1),
      inputIsConsole_(::isatty(0) == 1),
      outputClosedAtStart_(closed.output),
      rawMode_(std::make_unique<RawMode>()) {
  const bool terminalInUse = outputIsConsole_ || inputIsConsole_;
  if (!endNotice_.valid() || (terminalInUse && !wakePipe_.valid())) {
    throw std::system_error(errno, std::generic_category(), "fattoriale: pipe");
  }
  installSignalHandlers(requests, {terminalInUse ? wakePipe_.writeFd() : -1, endNotice_.writeFd()},
                        terminalInUse, &Terminal::crashRestore);
  if (!terminalInUse) return;  // a pure filter: nothing of the terminal runs

  charset_ = Charset::ofLocale();
  drawFd_ = openTerminalForDrawing(outputIsConsole_, ownsDrawFd_);
  lineMode_ = drawFd_ >= 0 && cannotMoveCursor(std::getenv("TERM"));
  // The answer comes among the keys: only a terminal the keys come from can give it.
  asksCursorStyle_ = drawFd_ >= 0 && inputIsConsole_ && !lineMode_;
  liveTerminal.store(this);
  previousTerminate = std::set_terminate([] {
    crashRestore();
    if (const std::exception_ptr failure = std::current_exception()) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        writeAll(2, "fattoriale: ", -1);
        writeAll(2, e.what(), -1);
        writeAll(2, "\n", -1);
      } catch (...) {
      }
    }
    std::abort();
  });
  static const bool atExitRegistered = std::atexit([] { crashRestore(); }) == 0;
  (void)atExitRegistered;

  if (drawFd_ >= 0) {
    const TerminalSize size = terminalSize(drawFd_);
    view_ = unknownView(size.rows, size.columns, 0);
    view_.glyphs = &charset_.glyphs();
    lines_.glyphs = &charset_.glyphs();
  }
  // A terminal with no cursor to move is mostly an editor's shell buffer,
  // which ends a typed line with a line feed.
  if (inputIsConsole_) rawMode_->enter(0, lineMode_);
  active_.store(true);
  if (drawFd_ >= 0) startDrawing();

  reader_ = std::make_unique<KeyReader>(
      keys, keyHandler(std::move(handler)), inputIsConsole_ ? 0 : -1, wakePipe_,
      [this] { onWake(); }, keyboardSetup());
  reader_->start();
  leaveTerminalSignalsToOtherThreads(true);
}

Terminal::KeyHandler Terminal::keyHandler(KeyHandler handler) {
  // In raw mode the terminal's suspend key (Ctrl+Z) arrives as a key: it
  // stops the job, as the terminal itself would have.
  const std::optional<std::uint8_t> suspend = rawMode_->suspendByte();
  return [this, handler = std::move(handler), suspend](const KeyEvent& key) {
    if (suspend && key == characterKey(*suspend, {true, false, false})) {
      leaveForStop(true);
      return false;
    }
    const bool passes = handler(key);
    // A break ends the run: a write that waits must soon give up.
    if (requests_.breakRequest.load()) endNotice_.wake();
    return passes;
  };
}

KeyboardSetup Terminal::keyboardSetup() {
  KeyboardSetup setup;
  setup.charset = &charset_;
  if (lineMode_) setup.translate = withoutCursorMoves;
  if (asksCursorStyle_) setup.onReply = [this](const TerminalReply& reply) { noteReply(reply); };
  return setup;
}

Terminal::~Terminal() {
  // What was last shown stays.
  handBack();
  removeSignalHandlers();
  // A stop that came in the last moments takes effect now, with the default action.
  if (reader_) leaveTerminalSignalsToOtherThreads(false);
  if (liveTerminal.load() == this) {
    liveTerminal.store(nullptr);
    std::set_terminate(previousTerminate);
  }
  if (ownsDrawFd_) ::close(drawFd_);
}

void Terminal::startDrawing() {
  // Lines need nothing at start: the shell left the cursor on a fresh line.
  if (lineMode_) return;
  std::lock_guard guard(lock_);
  frameBytes_.clear();
  renderStart(view_, asksCursorStyle_, frameBytes_);
  askedAt_ = std::chrono::steady_clock::now();
  sendToTerminal(frameBytes_);
  noteExitPosition(lastFrame_);
}

void Terminal::noteReply(const TerminalReply& reply) {
  if (reply.kind == TerminalReply::Kind::cursorStyle) cursorStyle_.store(reply.value);
  if (reply.kind != TerminalReply::Kind::deviceAttributes) return;
  // The last of the answers: whatever the terminal answers came before it.
  {
    std::lock_guard guard(replyLock_);
    answered_ = true;
  }
  replyCame_.notify_all();
}

void Terminal::awaitReplies() {
  if (!asksCursorStyle_) return;
  std::unique_lock guard(replyLock_);
  replyCame_.wait_until(guard, askedAt_ + replyWait, [this] { return answered_; });
}

void Terminal::draw(const std::deque<Screen::Row>& scrolled) {
  if (lineMode_) {
    presentLines(lines_, lastFrame_, scrolled, frameBytes_);
  } else {
    renderFrame(view_, lastFrame_, scrolled, frameBytes_);
  }
}

void Terminal::drawLeave() {
  if (lineMode_) {
    leaveLines(lines_, frameBytes_);
  } else {
    renderLeave(view_, lastFrame_, cursorStyle_.load(), frameBytes_);
  }
}

void Terminal::writeOutput(std::string_view bytes) {
  if (outputLeft_) return;
  output_.append(bytes);
  if (output_.size() >= outputBufferLimit) flushOutput();
}

void Terminal::flushOutput() {
  if (output_.empty() || outputLeft_) {
    output_.clear();
    return;
  }
  // What goes to a standard output that was closed at start reaches no one.
  const WriteResult result = outputClosedAtStart_ ? WriteResult{WriteOutcome::failed, EBADF}
                                                  : writeAll(1, output_, endNotice_.readFd());
  output_.clear();
  if (result.outcome == WriteOutcome::written) return;
  outputLeft_ = true;
  if (result.outcome == WriteOutcome::failed) noteLostOutput(result.error);
}

void Terminal::noteLostOutput(int error) {
  int none = 0;
  if (!lostOutputError_.compare_exchange_strong(none, error)) return;
  requests_.outputLost.store(true);
  endNotice_.wake();  // other writes that wait give up soon
  keys_.wake();       // a main thread that waits for a key looks at the requests
}

void Terminal::reportLostOutput() {
  const int error = lostOutputError_.load();
  if (error == 0) return;
  writeAll(2, lostOutputLine(error), endNotice_.readFd());
}

InputByte Terminal::readInputByte() {
  if (inputStart_ == inputEnd_) {
    flushOutput();  // whoever writes the input may be waiting for this output
    const ssize_t got = ::read(0, input_.data(), input_.size());
    if (got < 0 && errno == EINTR) return {InputByte::State::interrupted};
    if (got <= 0) return {InputByte::State::ended};
    inputStart_ = 0;
    inputEnd_ = static_cast<std::size_t>(got);
  }
  return {InputByte::State::byte, static_cast<std::uint8_t>(input_[inputStart_++])};
}

void Terminal::present(Screen& screen, PresentReason reason) {
  if (reason != PresentReason::progress) flushOutput();
  if (drawFd_ < 0) {
    screen.takeScrolledOff();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (reason == PresentReason::progress && now - lastShown_ < progressInterval) return;
  lastShown_ = now;

  std::lock_guard guard(lock_);
  // Stopped, or handed back: the rows that scroll meanwhile wait in the model.
  if (!active_.load()) return;
  lastFrame_ = takeFrame(screen);
  noteExitPosition(lastFrame_);
  frameBytes_.clear();
  draw(screen.takeScrolledOff());
  sendToTerminal(frameBytes_);
}

// The run's end shows the screen before it hands the terminal back, so
// leaving needs no screen of its own.
void Terminal::restoreConsole() {
  handBack();
}

void Terminal::handBack() {
  flushOutput();
  awaitReplies();                // while the reader still takes them
  if (reader_) reader_->stop();  // the shell's type-ahead is not ours to read
  std::lock_guard guard(lock_);
  if (!active_.exchange(false)) return;
  if (drawFd_ >= 0) {
    frameBytes_.clear();
    drawLeave();
    sendToTerminal(frameBytes_);
  }
  rawMode_->restore();
}

void Terminal::onWake() {
  SignalNotes& notes = signalNotes();
  if (notes.stopRequested.exchange(false)) leaveForStop(false);
  if (notes.continued.exchange(false)) comeBackAfterStop();
  if (notes.resized.exchange(false)) redrawForNewSize();
  keys_.wake();  // the main thread looks at the requests a signal may have set
}

void Terminal::leaveForStop(bool wholeJob) {
  bool stopped = true;
  {
    // The lock stays held while stopped, so no showing can slip in between
    // handing the terminal back and the stop itself.
    std::lock_guard guard(lock_);
    if (active_.exchange(false)) {
      if (drawFd_ >= 0) {
        frameBytes_.clear();
        drawLeave();
        sendToTerminal(frameBytes_);
      }
      rawMode_->restore();
      leftForStop_ = true;
    }
    // Handing back can itself be stopped (SIGTTOU, when the shell has taken
    // the terminal meanwhile): a continue that came since, whose handler ran
    // on this thread before it went on, overtakes this stop.
    if (!signalNotes().continued.load()) stopped = stopProcessForShell(wholeJob);
  }
  // With no shell to continue the job nothing stopped, and no SIGCONT comes.
  if (!stopped) comeBackAfterStop();
}

void Terminal::comeBackAfterStop() {
  std::lock_guard guard(lock_);
  // Also after a stop that was not ours to see (SIGSTOP): the shell may have
  // reset the terminal, and has written over the screen.
  if (!active_.load() && !leftForStop_) return;  // handed back for good
  if (!inForeground(inputIsConsole_ ? 0 : drawFd_)) return;
  leftForStop_ = false;
  rawMode_->reenter();
  if (drawFd_ >= 0) {
    frameBytes_.clear();
    if (lineMode_) {
      leaveLines(lines_, frameBytes_);  // after a stop that was not ours, what was there stays
      restartLines(lines_, lastFrame_);
    } else {
      const TerminalSize size = terminalSize(drawFd_);
      forgetContent(view_, size.rows, size.columns);
    }
    draw(noRowsScrolled);
    sendToTerminal(frameBytes_);
  }
  active_.store(true);
}

void Terminal::redrawForNewSize() {
  std::lock_guard guard(lock_);
  if (!active_.load() || drawFd_ < 0 || lineMode_) return;
  // Even at the size already known: two resizes may have come as one
  // signal, and a resize resets the scroll region. Every row is written
  // again; erasing the display would copy it into the scrollback of some
  // terminals.
  const TerminalSize size = terminalSize(drawFd_);
  forgetContent(view_, size.rows, size.columns);
  frameBytes_.clear();
  draw(noRowsScrolled);
  sendToTerminal(frameBytes_);
  noteExitPosition(lastFrame_);
}

void Terminal::sendToTerminal(const std::string& bytes) {
  if (screenLost_.load()) return;
  // A terminal that has gone away (SIGHUP ends the run), or that took
  // nothing while the run had to end, is drawn on no more.
  if (writeAll(drawFd_, bytes, endNotice_.readFd()).outcome != WriteOutcome::written) {
    screenLost_.store(true);
  }
}

void Terminal::noteExitPosition(const Frame& frame) {
  exitRow_.store(std::min(exitRow(frame), view_.height));
}

void Terminal::crashRestore() {
  Terminal* terminal = liveTerminal.load();
  if (terminal == nullptr || !terminal->active_.exchange(false)) return;
  if (terminal->drawFd_ >= 0 && terminal->lineMode_) {
    writeAllFromSignal(terminal->drawFd_, codes::carriageReturnLineFeed.data(),
                       codes::carriageReturnLineFeed.size());
  } else if (terminal->drawFd_ >= 0) {
    codes::CrashBuffer bytes;
    const std::size_t length =
        codes::crashHandBack(bytes, terminal->exitRow_.load(), terminal->cursorStyle_.load());
    writeAllFromSignal(terminal->drawFd_, bytes, length);
  }
  terminal->rawMode_->restore();
}

}  // namespace fattoriale
