#include "platform/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/fd_io.h"
#include "platform/signals.h"
#include "platform/terminal_codes.h"

namespace fattoriale {
namespace {

constexpr std::string_view sizeWarning =
    "fattoriale: il terminale deve avere almeno 80 colonne e 24 righe per mostrare tutto lo "
    "schermo\n";

std::atomic<Terminal*> liveTerminal{nullptr};
std::terminate_handler previousTerminate = nullptr;

const std::deque<Screen::Row> noRowsScrolled;

constexpr std::string_view lostOutputMessage =
    "fattoriale: errore di scrittura sull'uscita standard: ";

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
      outputClosedAtStart_(closed.output) {
  const bool terminalInUse = outputIsConsole_ || inputIsConsole_;
  if (!endNotice_.valid() || (terminalInUse && !wakePipe_.valid())) {
    throw std::system_error(errno, std::generic_category(), "fattoriale: pipe");
  }
  installSignalHandlers(requests, {terminalInUse ? wakePipe_.writeFd() : -1, endNotice_.writeFd()},
                        terminalInUse, &Terminal::crashRestore);
  if (!terminalInUse) return;  // a pure filter: nothing of the terminal runs

  drawFd_ = openTerminalForDrawing(outputIsConsole_, ownsDrawFd_);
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
    if (!showsWholeScreen(size)) writeAll(2, sizeWarning, -1);
    view_ = unknownView(size.rows, size.columns, 0);
  }
  if (inputIsConsole_) rawMode_.enter(0);
  active_.store(true);
  if (drawFd_ >= 0) startDrawing();

  auto handleKey = [this, handler = std::move(handler)](const KeyEvent& key) {
    const bool passes = handler(key);
    // A break ends the run: a write that waits must soon give up.
    if (requests_.breakRequest.load()) endNotice_.wake();
    return passes;
  };
  reader_ = std::make_unique<KeyReader>(keys, std::move(handleKey), inputIsConsole_ ? 0 : -1,
                                        wakePipe_, [this] { onWake(); });
  reader_->start();
  leaveTerminalSignalsToOtherThreads(true);
}

Terminal::~Terminal() {
  // The screen may be gone already (it is made after the terminal): what
  // was last shown stays.
  handBack(false);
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
  std::lock_guard guard(lock_);
  frameBytes_.clear();
  renderStart(view_, frameBytes_);
  sendToTerminal(frameBytes_);
  noteExitPosition(lastFrame_);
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
  std::string message(lostOutputMessage);
  message += std::strerror(error);
  message += '\n';
  writeAll(2, message, endNotice_.readFd());
}

int Terminal::readInputByte() {
  if (inputStart_ == inputEnd_) {
    flushOutput();  // whoever writes the input may be waiting for this output
    const ssize_t got = ::read(0, input_.data(), input_.size());
    if (got < 0 && errno == EINTR) return inputInterrupted;
    if (got <= 0) return inputEnded;
    inputStart_ = 0;
    inputEnd_ = static_cast<std::size_t>(got);
  }
  return static_cast<unsigned char>(input_[inputStart_++]);
}

void Terminal::present(Screen& screen, PresentReason reason) {
  screen_ = &screen;
  if (reason != PresentReason::progress) flushOutput();
  if (drawFd_ < 0) {
    screen.scrolledOff().clear();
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
  renderFrame(view_, lastFrame_, screen.scrolledOff(), frameBytes_);
  screen.scrolledOff().clear();
  sendToTerminal(frameBytes_);
}

void Terminal::restoreConsole() {
  handBack(true);
}

void Terminal::handBack(bool showLastScreen) {
  flushOutput();
  if (reader_) reader_->stop();  // the shell's type-ahead is not ours to read
  std::lock_guard guard(lock_);
  if (!active_.exchange(false)) return;
  if (drawFd_ >= 0) {
    frameBytes_.clear();
    if (showLastScreen && screen_ != nullptr) {
      lastFrame_ = takeFrame(*screen_);
      renderFrame(view_, lastFrame_, screen_->scrolledOff(), frameBytes_);
      screen_->scrolledOff().clear();
    }
    renderLeave(view_, lastFrame_, frameBytes_);
    sendToTerminal(frameBytes_);
  }
  rawMode_.restore();
}

void Terminal::onWake() {
  SignalNotes& notes = signalNotes();
  if (notes.stopRequested.exchange(false)) leaveForStop();
  if (notes.continued.exchange(false)) comeBackAfterStop();
  if (notes.resized.exchange(false)) redrawForNewSize();
  keys_.wake();  // the main thread looks at the requests a signal may have set
}

void Terminal::leaveForStop() {
  // The lock stays held while stopped, so no showing can slip in between
  // handing the terminal back and the stop itself.
  std::lock_guard guard(lock_);
  if (active_.exchange(false)) {
    if (drawFd_ >= 0) {
      frameBytes_.clear();
      renderLeave(view_, lastFrame_, frameBytes_);
      sendToTerminal(frameBytes_);
    }
    rawMode_.restore();
    leftForStop_ = true;
  }
  // Handing back can itself be stopped (SIGTTOU, when the shell has taken
  // the terminal meanwhile): a continue that came since, whose handler ran on
  // this thread before it went on, overtakes this stop.
  if (!signalNotes().continued.load()) stopProcessForShell();
}

void Terminal::comeBackAfterStop() {
  std::lock_guard guard(lock_);
  // Also after a stop that was not ours to see (SIGSTOP): the shell may have
  // reset the terminal, and has written over the screen.
  if (!active_.load() && !leftForStop_) return;  // handed back for good
  if (!inForeground(inputIsConsole_ ? 0 : drawFd_)) return;
  leftForStop_ = false;
  rawMode_.reenter();
  if (drawFd_ >= 0) {
    const TerminalSize size = terminalSize(drawFd_);
    view_ = unknownView(size.rows, size.columns, view_.beeps);
    frameBytes_.clear();
    renderFrame(view_, lastFrame_, noRowsScrolled, frameBytes_);
    sendToTerminal(frameBytes_);
  }
  active_.store(true);
}

void Terminal::redrawForNewSize() {
  std::lock_guard guard(lock_);
  if (!active_.load() || drawFd_ < 0) return;
  // Even at the size already known: two resizes may have come as one
  // signal, and a resize resets the scroll region. Every row is written
  // again; erasing the display would copy it into the scrollback of some
  // terminals.
  const TerminalSize size = terminalSize(drawFd_);
  view_ = unknownView(size.rows, size.columns, view_.beeps);
  frameBytes_.clear();
  renderFrame(view_, lastFrame_, noRowsScrolled, frameBytes_);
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
  if (terminal->drawFd_ >= 0) {
    codes::CrashBuffer bytes;
    const std::size_t length = codes::crashHandBack(bytes, terminal->exitRow_.load());
    writeAllFromSignal(terminal->drawFd_, bytes, length);
  }
  terminal->rawMode_.restore();
}

}  // namespace fattoriale
