#include "platform/terminal.h"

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
#include "platform/terminal_for_drawing.h"
#include "platform/terminal_size.h"

namespace fattoriale {
namespace {

bool terminalInUse(const StreamKinds& kinds) {
  return kinds.outputIsTerminal || kinds.inputIsTerminal;
}

// Only a write that can wait needs to see the run's end: one to the
// terminal, or to a standard output that is no file or memory device.
bool writesCanWait(const StreamKinds& kinds) {
  return terminalInUse(kinds) || !kinds.output.neverWaits;
}

}  // namespace

Terminal::Terminal(KeyQueue& keys, RunRequests& requests, ClosedStreams closed)
    : keys_(keys),
      requests_(requests),
      kinds_(standardStreamKinds()),
      endNotice_(writesCanWait(kinds_)),
      streams_(closed, kinds_, requests, keys, endNotice_),
      wakePipe_(terminalInUse(kinds_)),
      rawMode_(std::make_unique<RawMode>()) {
  const bool inUse = terminalInUse(kinds_);
  if ((writesCanWait(kinds_) && !endNotice_.valid()) || (inUse && !wakePipe_.valid())) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  installSignalHandlers(requests, {wakePipe_.writeFd(), endNotice_.writeFd()}, inUse,
                        &ProcessHooks::crashHandBack);
  if (inUse) takeTerminal();
}

void Terminal::takeTerminal() {
  const bool inputIsTerminal = streams_.inputIsTerminal();
  charset_ = Charset::ofLocale();
  const DrawingTerminal drawingTerminal = openTerminalForDrawing(streams_.outputIsTerminal());
  drawFd_ = drawingTerminal.fd;
  ownsDrawFd_ = drawingTerminal.owned;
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
  // Drawn on the standard output, the screen takes every byte the terminal
  // gets from the program: the start's bytes can wait for the first prompt
  // and go out with it. Drawn beside a redirected output, they go first, as
  // what is written into a pipe may reach the terminal at once.
  presenter_->start(streams_.outputIsTerminal() ? ScreenPresenter::StartBytes::withFirstShowing
                                                : ScreenPresenter::StartBytes::atOnce);

  readerDue_ = true;
}

// The reader thread starts once the first showing before a wait (for a
// key, or a long computation) is written, so that nothing stands between the
// start and the first prompt; every wait for a key shows the screen so
// first. Keys typed meanwhile wait in the terminal driver, and the signals
// noted meanwhile in the wake pipe; the reply wait's times are set already.
void Terminal::startReader() {
  if (!readerDue_) return;
  readerDue_ = false;
  KeyReceiver& receiver = *this;
  reader_ = std::make_unique<KeyReader>(receiver, streams_.inputIsTerminal() ? 0 : -1, wakePipe_,
                                        keyboardSetup());
  reader_->start();
  leaveTerminalSignalsToOtherThreads(true);
}

std::unique_ptr<TerminalDrawing> Terminal::drawing(bool lineMode, bool asksCursorStyle) {
  if (drawFd_ < 0) return nullptr;
  if (lineMode) return std::make_unique<LineDrawing>(charset_.glyphs());
  return std::make_unique<CursorDrawing>(terminalSize(drawFd_), charset_.glyphs(), entry_.modes,
                                         asksCursorStyle ? &replies_ : nullptr);
}

// After the start, which asks the query if any, and raw mode.
KeyDecoder::Setup Terminal::keyboardSetup() const {
  KeyDecoder::Setup setup{&charset_, &entry_.keys, {}, rawMode_->cookedTypeAhead()};
  if (replies_.asked()) setup.awaited = {true, true};
  return setup;
}

void Terminal::receiveKey(const KeyEvent& typed) {
  const KeyEvent key = lineMode_ ? withoutCursorMoves(typed) : typed;
  // The suspend key stops the job, as the terminal itself would have, once
  // the answers still awaited are in: none is left for the shell.
  if (key == suspendKey_) {
    if (reader_->settleAnswers(replies_.until())) hooks_->handBackForStop(true);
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
  if (!presenter_) return;
  presenter_->present(screen, std::move(scrolled), reason);
  if (reason == PresentReason::now) startReader();
}

// The run's end shows the screen before it hands the terminal back, so
// leaving needs no screen of its own.
void Terminal::handBack() {
  streams_.flush();
  if (!presenter_) return;
  // The reader takes the answers still awaited, and gives back what is typed
  // meanwhile. A run that must end at once (a termination signal, a terminal
  // gone) waits for nothing; one whose output is lost still has its terminal,
  // where the answers come.
  startReader();
  const bool endsAtOnce = requests_.terminateSignal.load() != 0 || presenter_->screenLost();
  // Then the shell's type-ahead is not ours to read.
  if (reader_ && endsAtOnce) {
    reader_->stop();
  } else if (reader_) {
    reader_->finish(replies_.until());
  }
  hooks_->handBack();
}

void Terminal::afterWake() {
  SignalNotes& notes = signalNotes();
  if (notes.stopRequested.exchange(false) && reader_->settleAnswers(replies_.until())) {
    hooks_->handBackForStop(false);
  }
  if (notes.continued.exchange(false)) hooks_->comeBackAfterStop();
  if (notes.resized.exchange(false)) presenter_->redrawForNewSize();
  keys_.wake();  // the main thread looks at the requests a signal may have set
}

}  // namespace fattoriale
