#pragma once

#include <string_view>

namespace fattoriale {

// Writes every byte, going on after partial writes and signals. False when
// the file cannot take more (closed pipe, hung-up terminal).
bool writeAll(int fd, std::string_view bytes);

// The same with only async-signal-safe calls, for the last words of a crash.
void writeAllFromSignal(int fd, const char* bytes, std::size_t length);

}  // namespace fattoriale
