#include "platform/raw_mode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace fattoriale {

bool RawMode::enter(int fd, bool plainLines, bool verbatimOutput) {
  if (tcgetattr(fd, &saved_) != 0) return false;
  fd_ = fd;
  raw_ = saved_;
  raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  if (plainLines) raw_.c_iflag |= INLCR;
  if (plainLines || verbatimOutput) raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  reenter();
  // Right after the switch: what is queued now came before it.
  int queued = 0;
  const bool crBecameLf = (saved_.c_iflag & ICRNL) != 0 && (saved_.c_iflag & IGNCR) == 0;
  if (crBecameLf && ::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0) {
    cookedTypeAhead_ = static_cast<std::size_t>(queued);
  }
  return true;
}

bool RawMode::enterPlainOutput(int fd) {
  if (tcgetattr(fd, &saved_) != 0) return false;
  fd_ = fd;
  raw_ = saved_;
  raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  reenter();
  return true;
}

void RawMode::reenter() {
  if (fd_ < 0) return;
  // TCSANOW: keys typed before the program was ready stay queued.
  if (tcsetattr(fd_, TCSANOW, &raw_) == 0) on_.store(true);
}

std::optional<std::uint8_t> RawMode::suspendByte() const {
  if (fd_ < 0 || (saved_.c_lflag & ISIG) == 0) return std::nullopt;
  const cc_t key = saved_.c_cc[VSUSP];
  if (key == _POSIX_VDISABLE) return std::nullopt;
  return static_cast<std::uint8_t>(key);
}

void RawMode::handBack() {
  if (fd_ < 0 || !on_.exchange(false)) return;
  // The shell may have taken the terminal meanwhile (the job was continued
  // in the background): with SIGTTOU blocked the settings still go back,
  // instead of the program being stopped with the terminal raw.
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &previous);
  tcsetattr(fd_, TCSANOW, &saved_);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace fattoriale
