#include "platform/screen_presenter.h"

#include <utility>

#include "platform/fd_io.h"
#include "platform/terminal_size.h"

namespace fattoriale {

ScreenPresenter::ScreenPresenter(int drawFd, std::unique_ptr<TerminalDrawing> drawing, int endFd)
    : drawFd_(drawFd), drawing_(drawFd >= 0 ? std::move(drawing) : nullptr), endFd_(endFd) {}

void ScreenPresenter::start(StartBytes when) {
  std::lock_guard guard(lock_);
  showing_ = true;
  // The start counts as a showing: a progress showing right after it (the
  // dialogue's first clear) waits for the prompt, which then goes out with
  // the start's bytes in one write instead of a cleared screen first.
  lastShown_ = std::chrono::steady_clock::now();
  if (!drawing_) return;
  startBytes_.clear();
  drawing_->start(startBytes_);
  if (when == StartBytes::atOnce) {
    beginBytes();
    send(frameBytes_);
  }
}

// The start's bytes not yet sent go out ahead of whatever is sent next, in
// its write.
void ScreenPresenter::beginBytes() {
  frameBytes_.clear();
  frameBytes_.swap(startBytes_);
}

void ScreenPresenter::present(const Screen& screen, ScrolledRows scrolled, PresentReason reason) {
  if (!drawing_) return;  // nowhere to draw: the rows go nowhere either
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard guard(lock_);
  // Rows handed over while nothing is drawn wait.
  scrolledPending_.keepAll(std::move(scrolled));
  if (reason == PresentReason::progress && now - lastShown_ < progressInterval) return;
  // Stopped, or handed back: the rows that scroll meanwhile wait.
  if (!showing_) return;
  lastShown_ = now;
  lastFrame_ = takeFrame(screen);
  beginBytes();
  drawing_->draw(lastFrame_, scrolledPending_, frameBytes_);
  scrolledPending_.clear();
  send(frameBytes_);
}

void ScreenPresenter::handBack() {
  std::lock_guard guard(lock_);
  if (!showing_) return;
  showing_ = false;
  if (!drawing_) return;
  beginBytes();
  drawing_->handBack(lastFrame_, frameBytes_);
  send(frameBytes_);
}

void ScreenPresenter::comeBack() {
  std::lock_guard guard(lock_);
  showing_ = true;
  if (!drawing_) return;
  beginBytes();
  drawing_->comeBack(lastFrame_, terminalSize(drawFd_), frameBytes_);
  send(frameBytes_);
}

void ScreenPresenter::redrawForNewSize() {
  std::lock_guard guard(lock_);
  if (!showing_ || !drawing_) return;
  beginBytes();
  drawing_->redrawForNewSize(lastFrame_, terminalSize(drawFd_), frameBytes_);
  send(frameBytes_);
}

void ScreenPresenter::crashHandBack() const {
  if (!drawing_) return;
  codes::CrashBytes bytes;
  drawing_->crashHandBack(bytes);
  writeAllFromSignal(drawFd_, bytes.data(), bytes.size());
}

void ScreenPresenter::send(const std::string& bytes) {
  if (bytes.empty() || screenLost_.load()) return;
  // A terminal that has gone away (SIGHUP ends the run), or that took
  // nothing while the run had to end, is drawn on no more.
  if (writeAll(drawFd_, bytes, endFd_).outcome != WriteOutcome::written) screenLost_.store(true);
}

}  // namespace fattoriale
