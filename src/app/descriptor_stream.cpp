/*
 * Sends a stream's characters straight to the descriptor, with overflow passing its single byte
 * through xsputn so that both report failure alike.
 */
#include "app/descriptor_stream.h"

#include <string_view>

#include "platform/fd_io.h"

namespace fattoriale {

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize DescriptorBuffer::xsputn(const char* bytes, std::streamsize count) {
  const WriteResult result =
      writeAll(fd_, std::string_view(bytes, static_cast<std::size_t>(count)), -1);
  // A failed write counts as 0, even if some bytes went out.
  return result.outcome == WriteOutcome::written ? count : 0;
}

}  // namespace fattoriale
