/*
 * Writes both sizes as columns by rows and returns five lines, the empty third one parting Italian
 * from English.
 */
#include "platform/size_message.h"

namespace fattoriale {

std::vector<std::string> sizeMessage(TerminalSize now) {
  const std::string size = std::to_string(now.columns) + "x" + std::to_string(now.rows);
  // Read from wholeScreenSize, so the notice follows that value.
  const std::string needed =
      std::to_string(wholeScreenSize.columns) + "x" + std::to_string(wholeScreenSize.rows);
  // 138 is the code page 437 è.
  return {
      "Il terminale \x8a troppo piccolo:", "servono " + needed + ", ora \x8a " + size + ".",   "",
      "The terminal is too small:",        "it needs " + needed + ", now it is " + size + ".",
  };
}

}  // namespace fattoriale
