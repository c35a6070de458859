#include "platform/terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "console/key_requests.h"
#include "platform/cursor_drawing.h"
#include "platform/line_drawing.h"
#include "platform/line_mode.h"
#include "platform/raw_mode.h"
#include "platform/signals.h"
#include "platform/terminal_database.h"
#include "platform/terminal_size.h"

namespace fattoriale {
namespace {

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

}  // namespace

Terminal::Terminal(KeyQueue& keys, RunRequests& requests, ClosedStreams closed)
    : keys_(keys),
      requests_(requests),
      streams_(closed, requests, keys, endNotice_),
      rawMode_(std::make_unique<RawMode>()) {
  const bool terminalInUse = streams_.outputIsTerminal() || streams_.inputIsTerminal();
  if (!endNotice_.valid() || (terminalInUse && !wakePipe_.valid())) {
    throw std::system_error(errno, std::generic_category(), "fattoriale: pipe");
  }
  installSignalHandlers(requests, {terminalInUse ? wakePipe_.writeFd() : -1, endNotice_.writeFd()},
                        terminalInUse, &ProcessHooks::crashHandBack);
  if (terminalInUse) takeTerminal();
}

void Terminal::takeTerminal() {
  const bool inputIsTerminal = streams_.inputIsTerminal();
  charset_ = Charset::ofLocale();
  drawFd_ = openTerminalForDrawing(streams_.outputIsTerminal(), ownsDrawFd_);
  const char* const term = std::getenv("TERM");
  // A type the terminal database does not know gets the program's own set;
  // one that cannot hold the screen, like no type at all, gets lines.
  const bool namesAType = !cannotMoveCursor(term);
  if (namesAType) entry_ = readTerminalEntry(term).value_or(TerminalEntry{});
  lineMode_ = drawFd_ >= 0 && (!namesAType || entry_.linesOnly);
  // The answer comes among the keys: only a terminal the keys come from can give it.
  const bool asksCursorStyle = drawFd_ >= 0 && inputIsTerminal && !lineMode_ &&
                               entry_.modes.cursorStyle.form != ParameterString::Form::none;
  presenter_.emplace(drawFd_, drawing(lineMode_, asksCursorStyle), endNotice_.readFd());
  hooks_.emplace(*presenter_, *rawMode_, inputIsTerminal ? 0 : drawFd_);

  hooks_->holdTerminal();
  // A terminal with no cursor to move is mostly an editor's shell buffer,
  // which ends a typed line with a line feed; its lines go out with CR LF
  // already, which its output processing must not double.
  const bool verbatimOutput = lineMode_ || entry_.modes.verbatimOutput;
  if (inputIsTerminal) {
    rawMode_->enter(0, lineMode_, verbatimOutput);
  } else if (verbatimOutput) {
    rawMode_->enterPlainOutput(drawFd_);
  }
  // In raw mode the terminal's suspend key arrives as a key.
  if (const std::optional<std::uint8_t> suspend = rawMode_->suspendByte()) {
    suspendKey_ = characterKey(*suspend, {true, false, false});
  }
  presenter_->start();

  KeyReceiver& receiver = *this;
  reader_ =
      std::make_unique<KeyReader>(receiver, inputIsTerminal ? 0 : -1, wakePipe_, keyboardSetup());
  reader_->start();
  leaveTerminalSignalsToOtherThreads(true);
}

std::unique_ptr<TerminalDrawing> Terminal::drawing(bool lineMode, bool asksCursorStyle) {
  if (drawFd_ < 0) return nullptr;
  if (lineMode) return std::make_unique<LineDrawing>(charset_.glyphs());
  return std::make_unique<CursorDrawing>(terminalSize(drawFd_), charset_.glyphs(), entry_.modes,
                                         asksCursorStyle ? &replies_ : nullptr);
}

// After the start, which asks the query if any.
KeyDecoder::Setup Terminal::keyboardSetup() const {
  KeyDecoder::Setup setup{&charset_, &entry_.keys, {}};
  if (replies_.asked()) setup.awaited = {true, true};
  return setup;
}

void Terminal::receiveKey(const KeyEvent& typed) {
  const KeyEvent key = lineMode_ ? withoutCursorMoves(typed) : typed;
  // The suspend key stops the job, as the terminal itself would have.
  if (key == suspendKey_) {
    hooks_->handBackForStop(true);
    return;
  }
  const bool passes = handleKeyEvent(requests_.keyboard, key);
  // A swallowed key may have changed a request that a waiting main thread
  // must look at; a break ends the run, and a write that waits must soon
  // give up.
  if (!passes) keys_.wake();
  if (requests_.keyboard.breakRequest.load()) endNotice_.wake();
  if (passes) keys_.push(key);
}

void Terminal::receiveReply(const TerminalReply& reply) {
  replies_.note(reply);
}

Terminal::~Terminal() {
  // What was last shown stays.
  handBack();
  removeSignalHandlers();
  // A stop that came in the last moments takes effect now, with the default action.
  if (reader_) leaveTerminalSignalsToOtherThreads(false);
  hooks_.reset();
  if (ownsDrawFd_) ::close(drawFd_);
}

void Terminal::present(const Screen& screen, ScrolledRows scrolled, PresentReason reason) {
  if (reason != PresentReason::progress) streams_.flush();
  if (presenter_) presenter_->present(screen, std::move(scrolled), reason);
}

// The run's end shows the screen before it hands the terminal back, so
// leaving needs no screen of its own.
void Terminal::handBack() {
  streams_.flush();
  if (!presenter_) return;
  // While the reader still takes them; a run that must end at once (a
  // termination signal, a terminal gone, lost output) waits for nothing.
  const bool endsAtOnce = requests_.terminateSignal.load() != 0 || requests_.outputLost.load() ||
                          presenter_->screenLost();
  if (!endsAtOnce) replies_.await();
  if (reader_) reader_->stop();  // the shell's type-ahead is not ours to read
  hooks_->handBack();
}

void Terminal::afterWake() {
  SignalNotes& notes = signalNotes();
  if (notes.stopRequested.exchange(false)) hooks_->handBackForStop(false);
  if (notes.continued.exchange(false)) hooks_->comeBackAfterStop();
  if (notes.resized.exchange(false)) presenter_->redrawForNewSize();
  keys_.wake();  // the main thread looks at the requests a signal may have set
}

}  // namespace fattoriale
