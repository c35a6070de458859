#pragma once

namespace fattoriale {

// A pipe that signal handlers and other threads write one byte to, to rouse
// the reader thread from its wait. Both ends are non-blocking. A run that has
// no use for one leaves it unopened: not valid, and wake() does nothing.
class WakePipe {
 public:
  explicit WakePipe(bool opened = true);
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  bool valid() const { return readFd_ >= 0; }
  int readFd() const { return readFd_; }
  int writeFd() const { return writeFd_; }
  void wake() const;
  void drain() const;

 private:
  int readFd_ = -1;
  int writeFd_ = -1;
};

}  // namespace fattoriale
