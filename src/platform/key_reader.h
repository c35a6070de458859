#pragma once

#include <atomic>
#include <chrono>
#include <string>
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
  using Clock = std::chrono::steady_clock;

  // inputFd is the terminal that keys come from, or -1 to wait only for the
  // wake pipe; `setup` is what the decoder knows of that terminal.
  KeyReader(KeyReceiver& receiver, int inputFd, const WakePipe& pipe, KeyDecoder::Setup setup = {});
  ~KeyReader() { stop(); }
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  void start();
  // Ends the thread and waits for it; no byte is read from the terminal after.
  void stop();
  // Ends the thread as stop() does, once the answers still awaited are in,
  // or `until` has passed, or a byte has come that can be no part of them:
  // that byte and every one after it go back to the terminal's input, for
  // the shell. Nothing of an answer goes back.
  void finish(Clock::time_point until);
  // The same wait on the reader thread itself, from a call of the receiver
  // (before a stop); the keys are read afresh after it. False when the
  // thread is to end meanwhile.
  bool settleAnswers(Clock::time_point until);

 private:
  using Time = KeyDecoder::Time;
  void run();
  // Reads what the terminal sent into `bytes`; false once the terminal is
  // gone (the receiver is told).
  bool readInput(std::string& bytes);
  // Reads what the terminal sent and delivers its keys.
  void readKeys();
  void deliver(const std::vector<KeyEvent>& events);
  // Since the thread started: the decoder's clock.
  Time elapsed() const;

  KeyReceiver& receiver_;
  int input_;  // -1 once the terminal is gone
  const WakePipe& pipe_;
  KeyDecoder decoder_;  // the reader thread's alone once started
  Clock::time_point origin_{};
  std::atomic<bool> quit_{false};
  // finish(): the time is written before the flag is set.
  std::atomic<bool> finishing_{false};
  Clock::time_point finishUntil_{};
  // A wake-up that came while the answers were settled, for the receiver
  // once the wait is over.
  bool wokenMeanwhile_ = false;
  std::thread thread_;
};

}  // namespace fattoriale
