#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace fattoriale {
namespace {

struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~Pipe() {
    for (int fd : ends) {
      if (fd >= 0) ::close(fd);
    }
  }
  void closeEnd(int i) {
    ::close(ends[i]);
    ends[i] = -1;
  }
  int readEnd() const { return ends[0]; }
  int writeEnd() const { return ends[1]; }
  int ends[2] = {-1, -1};
};

// Fills the pipe until it takes nothing more, leaving its end blocking.
void fill(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::fcntl(fd, F_SETFL, flags);
}

// Several pipefuls of text that shows any byte out of place.
std::string severalPipefuls() {
  std::string text;
  for (int i = 0; i < 60000; ++i) text += std::to_string(i);
  return text;
}

// What a reader on the other end gets while `write` writes into the pipe,
// whose write end is closed after it.
std::string receivedWhile(Pipe& pipe, const std::function<void(int)>& write) {
  std::string received;
  std::thread reader([&] {
    char bytes[1000];
    ssize_t got;
    while ((got = ::read(pipe.readEnd(), bytes, sizeof bytes)) > 0) {
      received.append(bytes, static_cast<std::size_t>(got));
    }
  });
  write(pipe.writeEnd());
  pipe.closeEnd(1);
  reader.join();
  return received;
}

TEST(WriteAll, WritesEverythingInOrderWhileTheReaderTakesIt) {
  Pipe pipe;
  Pipe end;
  const std::string sent = severalPipefuls();
  WriteResult result;
  const std::string received =
      receivedWhile(pipe, [&](int fd) { result = writeAll(fd, sent, end.readEnd()); });
  EXPECT_EQ(result.outcome, WriteOutcome::written);
  EXPECT_EQ(received, sent);
}

TEST(WriteAll, WithNoEndWaitsWhileANonBlockingPipeIsFullAndWritesEverythingInOrder) {
  Pipe pipe;
  ::fcntl(pipe.writeEnd(), F_SETFL, ::fcntl(pipe.writeEnd(), F_GETFL) | O_NONBLOCK);
  const std::string sent = severalPipefuls();
  WriteResult result;
  const std::string received =
      receivedWhile(pipe, [&](int fd) { result = writeAll(fd, sent, -1); });
  EXPECT_EQ(result.outcome, WriteOutcome::written);
  EXPECT_EQ(received, sent);
}

TEST(WriteAll, AFullPipeIsLeftBehindOnceTheRunMustEnd) {
  Pipe pipe;
  Pipe end;
  fill(pipe.writeEnd());
  std::thread notice([&] { ASSERT_EQ(::write(end.writeEnd(), "e", 1), 1); });
  const WriteResult result = writeAll(pipe.writeEnd(), "more", end.readEnd());
  notice.join();
  EXPECT_EQ(result.outcome, WriteOutcome::givenUp);
}

TEST(WriteAll, NamesTheErrorOfAFileThatRefusesBytesForGood) {
  // Without the signal the closed pipe would end the test program.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  // With no end to notice, and with one that never comes.
  Pipe end;
  using Writer = std::function<WriteResult(int, std::string_view)>;
  const std::pair<const char*, Writer> writers[] = {
      {"no end", [](int fd, std::string_view bytes) { return writeAll(fd, bytes, -1); }},
      {"an end",
       [&end](int fd, std::string_view bytes) { return writeAll(fd, bytes, end.readEnd()); }},
  };
  for (const auto& [name, write] : writers) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const WriteResult onFull = write(full, "x");
    ::close(full);

    Pipe noReader;
    noReader.closeEnd(0);
    const WriteResult onClosedPipe = write(noReader.writeEnd(), "x");

    Pipe gone;
    const int closed = gone.writeEnd();
    gone.closeEnd(1);
    const WriteResult onClosedDescriptor = write(closed, "x");

    EXPECT_EQ(onFull.outcome, WriteOutcome::failed) << name;
    EXPECT_EQ(onFull.error, ENOSPC) << name;
    EXPECT_EQ(onClosedPipe.outcome, WriteOutcome::failed) << name;
    EXPECT_EQ(onClosedPipe.error, EPIPE) << name;
    EXPECT_EQ(onClosedDescriptor.outcome, WriteOutcome::failed) << name;
    EXPECT_EQ(onClosedDescriptor.error, EBADF) << name;
  }
  sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace fattoriale
