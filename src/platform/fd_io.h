#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fattoriale {

enum class WriteOutcome : std::uint8_t {
  written,  // every byte
  givenUp,  // the run is ending and the file took nothing for endGrace
  failed,   // the file refuses bytes for good (error holds errno)
};

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::written;
  int error = 0;
};

// Once the run must end, a pipe or terminal that takes nothing for this long
// is left behind: a working one takes bytes within milliseconds, and the end
// must come well within half a second.
inline constexpr std::chrono::milliseconds endGrace{200};

// Writes every byte, going on after partial writes and signals and waiting
// while a pipe or terminal is full. endFd (or -1) becomes readable once the
// run must end; from then on no wait lasts longer than endGrace. A regular
// file or /dev/null takes the bytes in one write with no wait. Elsewhere,
// with an endFd, each write waits until poll says the file takes bytes; to a
// blocking pipe or terminal the bytes go in pieces of at most PIPE_BUF, so
// that a full one never holds the write itself, and to anything else in one
// write. With no endFd (output that no run's end can cut short) the bytes go
// in as few writes as the file takes, and it is never givenUp.
WriteResult writeAll(int fd, std::string_view bytes, int endFd);

// With only async-signal-safe calls, for the last words of a crash: a file
// that takes nothing for endGrace gets nothing more.
void writeAllFromSignal(int fd, const char* bytes, std::size_t length);

}  // namespace fattoriale
