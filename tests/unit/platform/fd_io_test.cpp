#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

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

TEST(WriteAll, WritesEverythingInOrderWhileTheReaderTakesIt) {
  Pipe pipe;
  Pipe end;
  std::string sent;
  for (int i = 0; i < 60000; ++i) sent += std::to_string(i);  // several pipefuls
  std::string received;
  std::thread reader([&] {
    char bytes[1000];
    ssize_t got;
    while ((got = ::read(pipe.readEnd(), bytes, sizeof bytes)) > 0) {
      received.append(bytes, static_cast<std::size_t>(got));
    }
  });
  const WriteResult result = writeAll(pipe.writeEnd(), sent, end.readEnd());
  pipe.closeEnd(1);
  reader.join();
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

  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const WriteResult onFull = writeAll(full, "x", -1);
  ::close(full);

  Pipe noReader;
  noReader.closeEnd(0);
  const WriteResult onClosedPipe = writeAll(noReader.writeEnd(), "x", -1);

  Pipe gone;
  const int closed = gone.writeEnd();
  gone.closeEnd(1);
  const WriteResult onClosedDescriptor = writeAll(closed, "x", -1);

  sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(onFull.outcome, WriteOutcome::failed);
  EXPECT_EQ(onFull.error, ENOSPC);
  EXPECT_EQ(onClosedPipe.outcome, WriteOutcome::failed);
  EXPECT_EQ(onClosedPipe.error, EPIPE);
  EXPECT_EQ(onClosedDescriptor.outcome, WriteOutcome::failed);
  EXPECT_EQ(onClosedDescriptor.error, EBADF);
}

}  // namespace
}  // namespace fattoriale
