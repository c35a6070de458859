/*
 * Each function returns its finished text, line feeds included, and leaves the writing to the
 * caller.
 */
#include "platform/stream_messages.h"

#include <cstring>

namespace fattoriale {

std::string lostOutputMessage(int error) {
  // The system's text of the error is its own, in English.
  const std::string reason = std::strerror(error);
  return "fattoriale: errore di scrittura sull'uscita standard: " + reason +
         "\nfattoriale: write error on standard output: " + reason + "\n";
}

std::string refusedResourceMessage(int error) {
  // Copied at once, as a later strerror call may overwrite the buffer.
  const std::string reason = std::strerror(error);
  return "fattoriale: il sistema ha rifiutato una risorsa: " + reason +
         "\nfattoriale: the system refused a resource: " + reason + "\n";
}

std::string internalErrorMessage(std::string_view what) {
  // The copy is needed: operator+ joins no string_view to a literal.
  return "fattoriale: errore interno / internal error: " + std::string(what) + "\n";
}

}  // namespace fattoriale
