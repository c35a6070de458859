/*
 * Checks how bytes are written to descriptors that may be slow, full, closed or overtaken by the
 * end of the run, using real pipes, a temporary file and device files. Data mostly goes through a
 * Pipe: the writer runs in the calling thread while a second thread drains the other end, and the
 * bytes received are compared with those sent. A second Pipe stands for the end of the run, which
 * has come once a byte lies in it. Cases repeat for blocking and non-blocking pipes, since a full
 * one makes the first wait inside write and the second return at once.
 */
#include "platform/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace fattoriale {
namespace {

// Owns both descriptors and closes what is still open. An end closed early is set to -1, so the
// destructor does not close that number again after the system may have given it to another file.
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
  // A pipe takes a non-blocking write of this size whole or not at all. At Linux's default
  // capacity of 65536 bytes, 16 blocks fill it exactly, so even a four-byte write finds no room
  // afterwards.
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::fcntl(fd, F_SETFL, flags);
}

// Several pipefuls of text that shows any byte out of place.
std::string severalPipefuls() {
  // The digits come to 288,890 bytes, more than four times a default Linux pipe, so the writer
  // must meet a full pipe unless the reader keeps up.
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
  // The reader's loop ends when read returns 0, which happens once no write end is open. Joining
  // before this close would hang. After the join the string belongs to this thread alone.
  pipe.closeEnd(1);
  reader.join();
  return received;
}

void makeNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Blocking pipes get pieces that fit, non-blocking ones are written at once
// and waited for when full: the reader sees the same bytes either way, from
// a descriptor looked up at each write or once.
TEST(WriteAll, WritesEverythingInOrderWhileTheReaderTakesIt) {
  for (const bool nonBlocking : {false, true}) {
    for (const bool lookedUpOnce : {false, true}) {
      Pipe pipe;
      // Nothing is written here and both ends stay open, so the end never comes and must not cut
      // the writing short.
      Pipe end;
      if (nonBlocking) makeNonBlocking(pipe.writeEnd());
      const std::string sent = severalPipefuls();
      WriteResult result;
      const std::string received = receivedWhile(pipe, [&](int fd) {
        result = lookedUpOnce ? writeAll(outputFile(fd), sent, end.readEnd())
                              : writeAll(fd, sent, end.readEnd());
      });
      EXPECT_EQ(result.outcome, WriteOutcome::written) << nonBlocking << lookedUpOnce;
      EXPECT_EQ(received, sent) << nonBlocking << lookedUpOnce;
    }
  }
}

TEST(OutputFile, OnlyARegularFileOrAMemoryDeviceNeverWaits) {
  char path[] = "/tmp/fd_io_test_XXXXXX";
  const int regular = ::mkstemp(path);
  ASSERT_GE(regular, 0);
  ::unlink(path);
  const int null = ::open("/dev/null", O_WRONLY);
  const int full = ::open("/dev/full", O_WRONLY);
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  Pipe pipe;
  EXPECT_TRUE(outputFile(regular).neverWaits);
  EXPECT_TRUE(outputFile(null).neverWaits);
  EXPECT_TRUE(outputFile(full).neverWaits);
  EXPECT_FALSE(outputFile(pipe.writeEnd()).neverWaits);
  EXPECT_FALSE(outputFile(terminal).neverWaits);
  for (int fd : {regular, null, full, terminal}) ::close(fd);
}

// A file takes the whole buffer however late in the run: its write never
// waits, so the end has nothing to cut short.
TEST(WriteAll, AFileTakesEverythingAfterTheEndToo) {
  char path[] = "/tmp/fd_io_test_XXXXXX";
  const int file = ::mkstemp(path);
  ASSERT_GE(file, 0);
  ::unlink(path);
  Pipe end;
  // The byte is there before the writing starts, so the end has already come when writeAll is
  // called.
  ASSERT_EQ(::write(end.writeEnd(), "e", 1), 1);
  const std::string sent = severalPipefuls();
  EXPECT_EQ(writeAll(outputFile(file), sent, end.readEnd()).outcome, WriteOutcome::written);
  EXPECT_EQ(writeAllWhileEnding(file, sent).outcome, WriteOutcome::written);
  // Both calls write at the file's shared offset, so the second text follows the first, 577,780
  // bytes in all. pread takes its own offset and needs no seek back.
  std::string back(2 * sent.size(), '\0');
  EXPECT_EQ(::pread(file, back.data(), back.size(), 0), static_cast<ssize_t>(back.size()));
  EXPECT_EQ(back, sent + sent);
  ::close(file);
}

TEST(WriteAllWhileEnding, WritesWhatAPipeTakesAndLeavesAFullOneBehind) {
  for (const bool nonBlocking : {false, true}) {
    Pipe taking;
    if (nonBlocking) makeNonBlocking(taking.writeEnd());
    const std::string sent = severalPipefuls();
    WriteResult result;
    const std::string received =
        receivedWhile(taking, [&](int fd) { result = writeAllWhileEnding(fd, sent); });
    EXPECT_EQ(result.outcome, WriteOutcome::written) << nonBlocking;
    EXPECT_EQ(received, sent) << nonBlocking;

    Pipe full;
    // Nobody reads this pipe, yet its read end stays open, so the write meets a full pipe and not
    // EPIPE. The test can finish only if the writer gives up by itself.
    fill(full.writeEnd());
    if (nonBlocking) makeNonBlocking(full.writeEnd());
    EXPECT_EQ(writeAllWhileEnding(full.writeEnd(), "more").outcome, WriteOutcome::givenUp)
        << nonBlocking;
  }
}

TEST(WriteAll, WithNoEndWaitsWhileANonBlockingPipeIsFullAndWritesEverythingInOrder) {
  Pipe pipe;
  makeNonBlocking(pipe.writeEnd());
  const std::string sent = severalPipefuls();
  WriteResult result;
  const std::string received =
      receivedWhile(pipe, [&](int fd) { result = writeAll(fd, sent, -1); });
  EXPECT_EQ(result.outcome, WriteOutcome::written);
  EXPECT_EQ(received, sent);
}

TEST(WriteAll, AFullPipeIsLeftBehindOnceTheRunMustEnd) {
  for (const bool nonBlocking : {false, true}) {
    Pipe pipe;
    Pipe end;
    fill(pipe.writeEnd());
    if (nonBlocking) makeNonBlocking(pipe.writeEnd());
    // The byte may land before writeAll starts or while it waits; the outcome has to be givenUp in
    // both orders.
    std::thread notice([&] { ASSERT_EQ(::write(end.writeEnd(), "e", 1), 1); });
    const WriteResult result = writeAll(outputFile(pipe.writeEnd()), "more", end.readEnd());
    notice.join();
    EXPECT_EQ(result.outcome, WriteOutcome::givenUp) << nonBlocking;
  }
}

TEST(WriteAll, NamesTheErrorOfAFileThatRefusesBytesForGood) {
  // Without the signal the closed pipe would end the test program.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);

  // With no end to notice, with one that never comes, and with the end come.
  Pipe end;
  using Writer = std::function<WriteResult(int, std::string_view)>;
  const std::pair<const char*, Writer> writers[] = {
      {"no end", [](int fd, std::string_view bytes) { return writeAll(fd, bytes, -1); }},
      {"an end",
       [&end](int fd, std::string_view bytes) { return writeAll(fd, bytes, end.readEnd()); }},
      {"looked up once",
       [&end](int fd, std::string_view bytes) {
         return writeAll(outputFile(fd), bytes, end.readEnd());
       }},
      {"while ending",
       [](int fd, std::string_view bytes) { return writeAllWhileEnding(fd, bytes); }},
  };
  for (const auto& [name, write] : writers) {
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const WriteResult onFull = write(full, "x");
    ::close(full);

    Pipe noReader;
    // With no read end left, a write raises SIGPIPE, ignored here, and fails with EPIPE.
    noReader.closeEnd(0);
    const WriteResult onClosedPipe = write(noReader.writeEnd(), "x");

    Pipe gone;
    // The number is copied first because closeEnd overwrites it with -1. Nothing is opened in
    // between, so it names no open file when written to.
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
  // A signal's action belongs to the whole process, so the former one is put back for the tests
  // that run later.
  sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace fattoriale
