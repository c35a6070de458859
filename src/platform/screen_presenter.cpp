#include "platform/screen_presenter.h"

#include <algorithm>
#include <utility>

#include "platform/fd_io.h"
#include "platform/terminal_codes.h"
#include "platform/terminal_size.h"

namespace fattoriale {

namespace {

const ScrolledRows noRowsScrolled;

}  // namespace

ScreenPresenter::ScreenPresenter(int drawFd, bool lineMode, bool asksCursorStyle,
                                 const Charset& charset, TerminalModes modes, int endFd)
    : drawFd_(drawFd),
      lineMode_(lineMode),
      asksCursorStyle_(asksCursorStyle),
      modes_(std::move(modes)),
      endFd_(endFd) {
  if (drawFd_ < 0) return;
  const TerminalSize size = terminalSize(drawFd_);
  view_ = unknownView(size.rows, size.columns, 0);
  view_.glyphs = &charset.glyphs();
  view_.modes = modes_;
  lines_.glyphs = &charset.glyphs();
}

void ScreenPresenter::start() {
  std::lock_guard guard(lock_);
  showing_ = true;
  // Lines need nothing at start: the shell left the cursor on a fresh line.
  if (drawFd_ < 0 || lineMode_) return;
  frameBytes_.clear();
  renderStart(view_, asksCursorStyle_, frameBytes_);
  askedAt_ = std::chrono::steady_clock::now();
  send(frameBytes_);
  noteExitPosition();
}

void ScreenPresenter::present(const Screen& screen, ScrolledRows scrolled, PresentReason reason) {
  if (drawFd_ < 0) return;  // nowhere to draw: the rows go nowhere either
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard guard(lock_);
  // Rows handed over while nothing is drawn wait.
  scrolledPending_.keepAll(std::move(scrolled));
  if (reason == PresentReason::progress && now - lastShown_ < progressInterval) return;
  // Stopped, or handed back: the rows that scroll meanwhile wait.
  if (!showing_) return;
  lastShown_ = now;
  lastFrame_ = takeFrame(screen);
  noteExitPosition();
  frameBytes_.clear();
  draw(scrolledPending_);
  scrolledPending_.clear();
  send(frameBytes_);
}

void ScreenPresenter::leave() {
  std::lock_guard guard(lock_);
  if (!showing_) return;
  showing_ = false;
  if (drawFd_ < 0) return;
  frameBytes_.clear();
  drawLeave();
  send(frameBytes_);
}

void ScreenPresenter::comeBack() {
  std::lock_guard guard(lock_);
  showing_ = true;
  if (drawFd_ < 0) return;
  frameBytes_.clear();
  if (lineMode_) {
    leaveLines(lines_, frameBytes_);  // after a stop that was not ours, what was there stays
    restartLines(lines_, lastFrame_);
  } else {
    const TerminalSize size = terminalSize(drawFd_);
    forgetContent(view_, size.rows, size.columns);
  }
  draw(noRowsScrolled);
  send(frameBytes_);
}

void ScreenPresenter::redrawForNewSize() {
  std::lock_guard guard(lock_);
  if (!showing_ || drawFd_ < 0 || lineMode_) return;
  // Even at the size already known: two resizes may have come as one
  // signal, and a resize resets the scroll region. Every row is written
  // again; erasing the display would copy it into the scrollback of some
  // terminals.
  const TerminalSize size = terminalSize(drawFd_);
  forgetContent(view_, size.rows, size.columns);
  frameBytes_.clear();
  draw(noRowsScrolled);
  send(frameBytes_);
  noteExitPosition();
}

void ScreenPresenter::noteReply(const TerminalReply& reply) {
  if (reply.kind == TerminalReply::Kind::cursorStyle) cursorStyle_.store(reply.value);
  if (reply.kind != TerminalReply::Kind::deviceAttributes) return;
  // The last of the answers: whatever the terminal answers came before it.
  {
    std::lock_guard guard(replyLock_);
    answered_ = true;
  }
  replyCame_.notify_all();
}

void ScreenPresenter::awaitReplies() {
  if (!asksCursorStyle_) return;
  std::unique_lock guard(replyLock_);
  replyCame_.wait_until(guard, askedAt_ + replyWait, [this] { return answered_; });
}

void ScreenPresenter::crashLeave() const {
  if (drawFd_ < 0) return;
  if (lineMode_) {
    writeAllFromSignal(drawFd_, codes::carriageReturnLineFeed.data(),
                       codes::carriageReturnLineFeed.size());
    return;
  }
  codes::CrashBuffer bytes;
  const std::size_t length =
      codes::crashHandBack(bytes, exitRow_.load(), modes_.cursorStyle ? cursorStyle_.load() : -1,
                           modes_.cursorVisibility, modes_.keypadOff);
  writeAllFromSignal(drawFd_, bytes, length);
}

void ScreenPresenter::draw(const ScrolledRows& scrolled) {
  if (lineMode_) {
    presentLines(lines_, lastFrame_, scrolled, frameBytes_);
  } else {
    renderFrame(view_, lastFrame_, scrolled, frameBytes_);
  }
}

void ScreenPresenter::drawLeave() {
  if (lineMode_) {
    leaveLines(lines_, frameBytes_);
  } else {
    renderLeave(view_, lastFrame_, cursorStyle_.load(), frameBytes_);
  }
}

void ScreenPresenter::send(const std::string& bytes) {
  if (screenLost_.load()) return;
  // A terminal that has gone away (SIGHUP ends the run), or that took
  // nothing while the run had to end, is drawn on no more.
  if (writeAll(drawFd_, bytes, endFd_).outcome != WriteOutcome::written) screenLost_.store(true);
}

void ScreenPresenter::noteExitPosition() {
  exitRow_.store(std::min(exitRow(lastFrame_), view_.height));
}

}  // namespace fattoriale
