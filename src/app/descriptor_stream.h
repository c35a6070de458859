#pragma once

#include <ostream>
#include <streambuf>

namespace fattoriale {

// Every insertion goes out at once, in one write, to the descriptor; a write
// that fails leaves the stream bad.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;

 private:
  int fd_;
};

// An output stream on a descriptor, for the help, the version and the usage
// error. A run never includes the standard streams: with the C++ library
// linked in, their set-up at start (every facet of the classic locale) cost
// a sizeable part of a short run.
class DescriptorStream : private DescriptorBuffer, public std::ostream {
 public:
  explicit DescriptorStream(int fd) : DescriptorBuffer(fd), std::ostream(this) {}
};

}  // namespace fattoriale
