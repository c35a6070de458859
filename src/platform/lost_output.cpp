/*
 * Builds the message from strerror's text for the given errno value, newline included.
 */
#include "platform/lost_output.h"

#include <cstring>

namespace fattoriale {

std::string lostOutputLine(int error) {
  std::string line = "fattoriale: errore di scrittura sull'uscita standard: ";
  line += std::strerror(error);
  line += '\n';
  return line;
}

}  // namespace fattoriale
