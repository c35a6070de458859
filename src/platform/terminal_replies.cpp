/*
 * Picks the terminal's answers out of the incoming bytes, so that they are not read as keys.
 * matchAwaitedReply looks at the byte after ESC and hands over to the matcher of that answer,
 * provided it is still awaited. Each matcher rescans from `start` and keeps nothing between calls,
 * so an incomplete answer is matched again from its ESC with more bytes. AwaitedReplies::note then
 * ends the wait that a reply settles.
 */
#include "platform/terminal_replies.h"

namespace fattoriale {

namespace {

constexpr char esc = '\x1b';
// Longer than any answer of its kind: bytes past this are something else.
constexpr std::size_t longestStyleAnswer = 32;
constexpr std::size_t longestAttributesAnswer = 128;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The bytes of a DECRQSS answer's body: "1$r2 q", "0$r".
bool fitsStyleBody(char c) {
  return isDigit(c) || c == '$' || c == 'r' || c == 'q' || c == ' ' || c == ';';
}

constexpr ReplyMatch incomplete{ReplyMatch::Kind::incomplete, 0, std::nullopt};
constexpr ReplyMatch noFit{};

// ESC P body ST, ST being ESC \ (or BEL, which some terminals end with).
ReplyMatch matchStyleAnswer(std::string_view s, std::size_t start) {
  const std::size_t bodyStart = start + 2;
  for (std::size_t i = bodyStart; i < s.size(); ++i) {
    if (i - bodyStart > longestStyleAnswer) return noFit;
    const char c = s[i];
    if (c == '\a' || c == esc) {
      // This ESC may be the first half of ST, with its backslash still to come.
      if (c == esc && i + 1 == s.size()) return incomplete;
      if (c == esc && s[i + 1] != '\\') return noFit;
      const std::string_view body = s.substr(bodyStart, i - bodyStart);
      const std::size_t end = c == esc ? i + 2 : i + 1;
      const auto reply = cursorStyleReply(body);
      // A body that cursorStyleReply does not know still completes as unknown, so its bytes are
      // consumed and the wait can end.
      return {ReplyMatch::Kind::complete, end - start,
              reply ? reply : TerminalReply{TerminalReply::Kind::cursorStyleUnknown}};
    }
    if (!fitsStyleBody(c)) return noFit;
  }
  return incomplete;
}

// ESC [ ? numbers c.
ReplyMatch matchAttributesAnswer(std::string_view s, std::size_t start) {
  std::size_t i = start + 2;
  if (i == s.size()) return incomplete;
  // Without the question mark it is another sequence, such as a cursor key's ESC [ A.
  if (s[i] != '?') return noFit;
  for (++i; i < s.size(); ++i) {
    if (i - start > longestAttributesAnswer) return noFit;
    if (s[i] == 'c') {
      return {ReplyMatch::Kind::complete, i + 1 - start,
              TerminalReply{TerminalReply::Kind::deviceAttributes}};
    }
    if (!isDigit(s[i]) && s[i] != ';') return noFit;
  }
  return incomplete;
}

}  // namespace

void AwaitedReplies::note(const TerminalReply& reply) {
  // DA1 ends the wait for the style too: an answer not in by now is not coming.
  if (reply.kind == TerminalReply::Kind::deviceAttributes) {
    *this = {};
  } else {
    cursorStyle = false;
  }
}

std::optional<TerminalReply> cursorStyleReply(std::string_view body) {
  using Kind = TerminalReply::Kind;
  if (body.starts_with("0$r")) return TerminalReply{Kind::cursorStyleUnknown};
  if (!body.starts_with("1$r") || !body.ends_with(" q")) return std::nullopt;
  // "1$r2 q" has 6 bytes, so 1 is left after the 3 in front and the 2 behind. The two ends cannot
  // overlap, so the size is at least 5 and the subtraction never wraps.
  const std::string_view number = body.substr(3, body.size() - 5);
  if (number.size() > 1 || (number.size() == 1 && (number[0] < '0' || number[0] > '6'))) {
    return TerminalReply{Kind::cursorStyleUnknown};
  }
  return TerminalReply{Kind::cursorStyle, number.empty() ? 0 : number[0] - '0'};
}

ReplyMatch matchAwaitedReply(std::string_view bytes, std::size_t start, AwaitedReplies awaited) {
  if (start + 1 >= bytes.size() || bytes[start] != esc) return noFit;
  const char introducer = bytes[start + 1];
  if (introducer == 'P' && awaited.cursorStyle) return matchStyleAnswer(bytes, start);
  if (introducer == '[' && awaited.deviceAttributes) return matchAttributesAnswer(bytes, start);
  return noFit;
}

}  // namespace fattoriale
