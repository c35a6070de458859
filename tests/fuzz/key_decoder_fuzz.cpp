// Arbitrary terminal bytes, cut into reads at arbitrary times: the decoder
// must never crash (the sanitizers watch every read of the bytes), never give
// the character code 0 (a NUL byte is the Ctrl+2 key, an extended key), and
// keep no bytes waiting once the longest wait after the last read is over.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

using fattoriale::KeyDecoder;
using fattoriale::KeyKind;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  KeyDecoder::Time now{0};
  std::size_t i = 0;
  while (i < size) {
    // Each read: a length byte and a delay byte, then the bytes themselves.
    const std::size_t length = data[i] % 16 + 1;
    const int delay = i + 1 < size ? data[i + 1] % 100 : 0;
    i += 2;
    if (i >= size) break;
    const std::size_t take = length < size - i ? length : size - i;
    now += KeyDecoder::Time(delay);
    if (const auto due = decoder.deadline(); due && *due <= now) decoder.expire(now);
    const auto bytes = std::string_view(reinterpret_cast<const char*>(data + i), take);
    for (const auto& key : decoder.feed(bytes, now)) {
      if (key.kind == KeyKind::character && key.code == 0) std::abort();
    }
    i += take;
  }
  now += KeyDecoder::sequenceWait + KeyDecoder::Time(1);
  decoder.expire(now);
  if (decoder.deadline()) std::abort();
  return 0;
}
