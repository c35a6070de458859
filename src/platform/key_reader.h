#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "console/key_event.h"
#include "console/key_queue.h"
#include "platform/key_decoder.h"
#include "platform/wake_pipe.h"

namespace fattoriale {

class Charset;

// What the reader knows of the terminal the keys come from.
struct KeyboardSetup {
  const Charset* charset = nullptr;  // typed bytes above 127 in this set; UTF-8 when null
  const KeyStrings* keys = nullptr;  // the terminal type's own key strings, if known
  AwaitedReplies awaited;            // the answers to the queries sent at start
  // Applied to every key before the handler sees it.
  std::function<KeyEvent(const KeyEvent&)> translate;
  // Runs for every answer to a query that came in among the keys.
  std::function<void(const TerminalReply&)> onReply;
};

// The keyboard's own thread: it sleeps until the terminal sends bytes or the
// wake pipe rouses it, decodes the bytes into keys, runs the keyboard handler
// on each and queues the keys the handler passes, in the order typed.
class KeyReader {
 public:
  using KeyHandler = std::function<bool(const KeyEvent&)>;

  // inputFd is the terminal that keys come from, or -1 to wait only for the
  // wake pipe; onWake runs on this thread after every wake-up.
  KeyReader(KeyQueue& keys, KeyHandler handler, int inputFd, const WakePipe& pipe,
            std::function<void()> onWake, KeyboardSetup setup = {});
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
  // terminal is gone (the queue is closed then).
  bool readKeys(int input, KeyDecoder& decoder);
  void deliver(const std::vector<KeyEvent>& events, KeyDecoder& decoder);
  // Since the thread started: the decoder's clock.
  Time elapsed() const;

  KeyQueue& keys_;
  KeyHandler handler_;
  int inputFd_;
  const WakePipe& pipe_;
  std::function<void()> onWake_;
  KeyboardSetup setup_;
  std::chrono::steady_clock::time_point origin_{};
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

}  // namespace fattoriale
