#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "console/key_event.h"
#include "platform/key_decoder.h"
#include "platform/terminal_replies.h"
#include "platform/wake_pipe.h"

namespace fattoriale {

// What the reader thread hands on, in the order it comes, to the one owner
// of the key path (the terminal). Runs on the reader thread.
class KeyReceiver {
 public:
  // Every key as decoded, in the order typed.
  virtual void receiveKey(const KeyEvent& key) = 0;
  // An answer to a query sent at start, which came in among the keys.
  virtual void receiveReply(const TerminalReply& reply) = 0;
  // After every wake-up by the pipe.
  virtual void afterWake() = 0;
  // The terminal is gone: no key will ever come.
  virtual void keysEnded() = 0;

 protected:
  ~KeyReceiver() = default;
};

// The keyboard's own thread: it sleeps until the terminal sends bytes or the
// wake pipe rouses it, decodes the bytes into keys and hands them on.
class KeyReader {
 public:
  // inputFd is the terminal that keys come from, or -1 to wait only for the
  // wake pipe; `setup` is what the decoder knows of that terminal.
  KeyReader(KeyReceiver& receiver, int inputFd, const WakePipe& pipe, KeyDecoder::Setup setup = {});
  ~KeyReader() { stop(); }
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  void start();
  // Ends the thread and waits for it; no byte is read from the terminal after.
  void stop();

 private:
  using Time = KeyDecoder::Time;
  void run();
  // Reads what the terminal sent and delivers its keys; false once the
  // terminal is gone.
  bool readKeys(int input, KeyDecoder& decoder);
  void deliver(const std::vector<KeyEvent>& events, KeyDecoder& decoder);
  // Since the thread started: the decoder's clock.
  Time elapsed() const;

  KeyReceiver& receiver_;
  int inputFd_;
  const WakePipe& pipe_;
  KeyDecoder::Setup setup_;
  std::chrono::steady_clock::time_point origin_{};
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace fattoriale
