#include "platform/line_mode.h"

#include <algorithm>
#include <string_view>

#include "platform/terminal_codes.h"

namespace fattoriale {
namespace {

std::uint8_t shownAs(std::uint8_t character) {
  return character == 0 || character == 255 ? std::uint8_t{' '} : character;
}

// The first `cells` cells of a row, blanks and all.
std::string leadingText(const Screen::Row& row, int cells) {
  std::string text;
  for (int c = 0; c < cells; ++c) {
    text.push_back(static_cast<char>(shownAs(row[static_cast<std::size_t>(c)].character)));
  }
  return text;
}

// A row that the output has gone past: its text without the trailing blanks.
std::string finalText(const Screen::Row& row) {
  std::string text = leadingText(row, Screen::columns);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class LineWriter {
 public:
  LineWriter(LineView& view, std::string& out) : view_(view), out_(out) {}

  // Brings the current line to `target`: what differs at its end is taken
  // back, then the rest of the target is sent. With blanksMayStay, blanks
  // already sent after the target are left alone.
  void bringTo(const std::string& target, bool blanksMayStay) {
    std::string& sent = view_.sent;
    std::size_t common = 0;
    while (common < sent.size() && common < target.size() && sent[common] == target[common]) {
      ++common;
    }
    const bool blankTail = sent.find_first_not_of(' ', common) == std::string::npos;
    if (common == target.size() && blanksMayStay && blankTail) return;
    for (std::size_t i = common; i < sent.size(); ++i) out_.append(codes::eraseTypedCharacter);
    for (std::size_t i = common; i < target.size(); ++i) {
      out_.append((*view_.glyphs)[static_cast<std::uint8_t>(target[i])].view());
    }
    sent = target;
  }

  void endLine() {
    out_.append(codes::carriageReturnLineFeed);
    view_.sent.clear();
  }

 private:
  LineView& view_;
  std::string& out_;
};

}  // namespace

bool cannotMoveCursor(const char* term) {
  return term == nullptr || *term == '\0' || std::string_view(term) == "dumb";
}

void presentLines(LineView& view, const Frame& frame, const ScrolledRows& scrolled,
                  std::string& out) {
  // The rows that left, then the window: one stream of rows, in which the
  // window's rows of the last showing stand at the same places as then.
  const std::size_t count = scrolled.size();
  const auto stream = [&](std::size_t i) -> const Screen::Row& {
    return i < count ? scrolled[i] : frame.rows[i - count];
  };
  const int cursorRow = std::min(frame.cursorRow, Screen::windowRows);
  const std::size_t cursorAt = count + static_cast<std::size_t>(cursorRow - 1);
  std::size_t current = static_cast<std::size_t>(view.row - 1);
  LineWriter writer(view, out);
  if (current > cursorAt) {
    // The cursor went back to a row already ended (a typed line taken back
    // over the end of a row): its row is shown again on a line of its own.
    writer.bringTo(finalText(stream(current)), false);
    if (!view.sent.empty()) writer.endLine();
    current = cursorAt;
  }
  for (; current < cursorAt; ++current) {
    writer.bringTo(finalText(stream(current)), true);
    writer.endLine();
  }
  const int cells = std::min(frame.cursorColumn - 1, Screen::columns);
  writer.bringTo(leadingText(stream(cursorAt), cells), false);
  view.row = cursorRow;
  for (; view.beeps < frame.beeps; ++view.beeps) out.append(codes::bell);
}

void handBackLines(LineView& view, std::string& out) {
  if (view.sent.empty()) return;
  LineWriter(view, out).endLine();
}

void restartLines(LineView& view, const Frame& frame) {
  view.row = std::min(frame.cursorRow, Screen::windowRows);
  view.sent.clear();
}

KeyEvent withoutCursorMoves(const KeyEvent& key) {
  constexpr KeyEvent beeps = extendedKey(scan::up);
  if (key.kind == KeyKind::extended) {
    switch (key.code) {
      case scan::left:
      case scan::right:
      case scan::home:
      case scan::end:
      case scan::ctrlLeft:
      case scan::ctrlRight:
        return beeps;
      default:
        return key;
    }
  }
  switch (key.code) {
    case 2:   // Ctrl+B, word left
    case 6:   // Ctrl+F, word right
    case 11:  // Ctrl+K, home
    case 14:  // Ctrl+N, end
    case 29:  // Ctrl+], left
      return beeps;
    default:
      return key;
  }
}

}  // namespace fattoriale
