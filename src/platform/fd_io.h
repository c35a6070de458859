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

// A file to write to, with what fstat said of it once: the type of an open
// file never changes. A regular file or a memory device (/dev/null,
// /dev/zero, /dev/full) takes a whole buffer in one write, or fails: a write
// to it never waits.
struct OutputFile {
  int fd = -1;
  bool neverWaits = false;
};
OutputFile outputFile(int fd);

// Writes every byte, going on after partial writes and signals and waiting
// while a pipe or terminal is full. endFd (or -1) becomes readable once the
// run must end; from then on no wait lasts longer than endGrace. A file that
// never waits takes the bytes in one write. Elsewhere, with an endFd, a
// descriptor opened non-blocking is written at once and waited for (poll)
// only when it is full; to a blocking pipe or terminal the bytes go in pieces
// of at most PIPE_BUF, each once poll says the file takes bytes, so that a
// full one never holds the write itself. Its flags are read at each call: a
// description that others share may change them. With no endFd (output that
// no run's end can cut short) the bytes go in as few writes as the file
// takes, and it is never givenUp.
WriteResult writeAll(OutputFile file, std::string_view bytes, int endFd);
// The same for a descriptor written seldom: fstat is asked only of a
// blocking one, and only with an endFd.
WriteResult writeAll(int fd, std::string_view bytes, int endFd);
// For the last words once the run must end already: as writeAll after it
// has noticed the end, no wait lasting longer than endGrace.
WriteResult writeAllWhileEnding(int fd, std::string_view bytes);

// With only async-signal-safe calls, for the last words of a crash: a file
// that takes nothing for endGrace gets nothing more.
void writeAllFromSignal(int fd, const char* bytes, std::size_t length);

}  // namespace fattoriale
