#include "platform/renderer.h"

#include <algorithm>

#include "platform/size_message.h"
#include "platform/terminal_codes.h"

namespace fattoriale {
namespace {

// Unchanged cells between two changed runs of a row that are cheaper to send
// again than to skip with a cursor position.
constexpr int rewriteGap = 4;

std::uint8_t shownAs(std::uint8_t character) {
  return character == 0 || character == 255 ? std::uint8_t{' '} : character;
}

// Rows 1..W scroll; W is the window's last row as far as the terminal has it.
int scrollBottom(const TerminalView& view) {
  return std::min(Screen::windowRows, view.height);
}
int shownRows(const TerminalView& view) {
  return std::min(Screen::rows, view.height);
}
int shownColumns(const TerminalView& view) {
  return std::min(Screen::columns, view.width);
}
bool tooSmall(const TerminalView& view) {
  return !showsWholeScreen({view.height, view.width});
}

class Painter {
 public:
  Painter(TerminalView& view, std::string& out) : view_(view), out_(out) {}

  void setModes() {
    out_.append(codes::wrapOff);
    out_.append(view_.modes.keypadOn);
    const int bottom = scrollBottom(view_);
    if (bottom >= 2) {
      codes::appendScrollRegion(out_, 1, bottom);
      view_.cursorRow = 1;
      view_.cursorColumn = 1;
    }
    // Rows below the 25 the program uses are kept blank.
    for (int r = Screen::rows + 1; r <= view_.height; ++r) {
      moveTo(r, 1);
      out_.append(codes::eraseToEndOfRow);
    }
    view_.modesSet = true;
  }

  void moveTo(int row, int column) {
    if (view_.cursorRow == row && view_.cursorColumn == column) return;
    if (view_.cursorRow == row && column == 1) {
      out_.append(codes::carriageReturn);
    } else {
      codes::appendCursorPosition(out_, row, column);
    }
    view_.cursorRow = row;
    view_.cursorColumn = column;
  }

  void drawRow(int row, const Screen::Row& target) {
    TerminalView::Glyphs& have = view_.rows[Screen::index(row)];
    const bool known = view_.rowKnown[Screen::index(row)];
    const int columns = shownColumns(view_);
    const auto wanted = [&](int c) { return shownAs(target[Screen::index(c)].character); };
    const auto differs = [&](int c) { return !known || have[Screen::index(c)] != wanted(c); };

    int last = columns;  // the last non-blank column: the rest is erased, not written
    while (last > 0 && wanted(last) == ' ') --last;

    int c = 1;
    while (c <= last) {
      if (!differs(c)) {
        ++c;
        continue;
      }
      int end = c;
      for (int k = c + 1; k <= last && k - end <= rewriteGap; ++k) {
        if (differs(k)) end = k;
      }
      writeRun(row, c, end, target);
      c = end + 1;
    }

    int tail = last + 1;
    while (known && tail <= columns && have[Screen::index(tail)] == ' ') ++tail;
    const bool eraseTail = known ? tail <= columns : last < view_.width;
    if (eraseTail) {
      moveTo(row, tail);
      out_.append(codes::eraseToEndOfRow);
      std::fill(have.begin() + (std::min(tail, columns + 1) - 1), have.end(), std::uint8_t{' '});
    }
    std::fill(have.begin() + columns, have.end(), std::uint8_t{' '});
    view_.rowKnown[Screen::index(row)] = true;
  }

  // A line feed at the bottom of the scroll region: the region's top row goes
  // into the terminal's scrollback and a blank row appears at the bottom.
  void scrollUp() {
    const int bottom = scrollBottom(view_);
    if (view_.cursorRow != bottom) moveTo(bottom, 1);
    out_.append(codes::carriageReturnLineFeed);
    std::move(view_.rows.begin() + 1, view_.rows.begin() + bottom, view_.rows.begin());
    std::move(view_.rowKnown.begin() + 1, view_.rowKnown.begin() + bottom, view_.rowKnown.begin());
    view_.rows[Screen::index(bottom)].fill(' ');
    view_.rowKnown[Screen::index(bottom)] = true;
    view_.cursorColumn = 1;
  }

  // Every visible row blank but the message's, which stand centred. Drawn
  // whole once for each size: the renderer keeps no cells of it.
  void drawSizeMessage() {
    const std::vector<std::string> lines = sizeMessage({view_.height, view_.width});
    const int top = std::max(0, (view_.height - static_cast<int>(lines.size())) / 2);
    for (int r = 1; r <= view_.height; ++r) {
      moveTo(r, 1);
      out_.append(codes::eraseToEndOfRow);
      const int line = r - 1 - top;
      if (line < 0 || line >= static_cast<int>(lines.size())) continue;
      const std::string& text = lines[static_cast<std::size_t>(line)];
      const int length = std::min(static_cast<int>(text.size()), view_.width);
      if (length == 0) continue;
      moveTo(r, (view_.width - length) / 2 + 1);
      for (int c = 0; c < length; ++c) {
        out_.append(
            (*view_.glyphs)[static_cast<std::uint8_t>(text[static_cast<std::size_t>(c)])].view());
      }
      view_.cursorColumn = 0;
    }
    view_.rowKnown.fill(false);
    view_.sizeMessageShown = true;
  }

  // A terminal that cannot hide its cursor shows it where the drawing left
  // it; one without cursor styles shows its own.
  void showCursor(const Frame& frame) {
    if (frame.cursorShape == CursorShape::hidden) {
      hideCursor();
      return;
    }
    if (view_.modes.cursorStyle && view_.cursorShape != frame.cursorShape) {
      out_.append(frame.cursorShape == CursorShape::underline ? codes::underlineCursor
                                                              : codes::blockCursor);
      view_.cursorShape = frame.cursorShape;
    }
    moveTo(std::min(frame.cursorRow, shownRows(view_)),
           std::min({frame.cursorColumn, Screen::columns, view_.width}));
    if (view_.cursorVisible != true && view_.modes.cursorVisibility) out_.append(codes::showCursor);
    view_.cursorVisible = true;
  }

  void hideCursor() {
    if (view_.cursorVisible != false && view_.modes.cursorVisibility)
      out_.append(codes::hideCursor);
    view_.cursorVisible = false;
  }

 private:
  void writeRun(int row, int from, int to, const Screen::Row& target) {
    moveTo(row, from);
    TerminalView::Glyphs& have = view_.rows[Screen::index(row)];
    for (int c = from; c <= to; ++c) {
      const std::uint8_t glyph = shownAs(target[Screen::index(c)].character);
      out_.append((*view_.glyphs)[glyph].view());
      have[Screen::index(c)] = glyph;
    }
    // Without wrap the cursor stays on the last column; trust no terminal on it.
    view_.cursorColumn = to < view_.width ? to + 1 : 0;
  }

  TerminalView& view_;
  std::string& out_;
};

}  // namespace

Frame takeFrame(const Screen& screen) {
  Frame frame;
  for (int r = 1; r <= Screen::rows; ++r) frame.rows[Screen::index(r)] = screen.row(r);
  frame.cursorRow = screen.cursorRow();
  frame.cursorColumn = screen.cursorColumn();
  frame.cursorShape = screen.cursorShape();
  frame.beeps = screen.beeps();
  return frame;
}

TerminalView unknownView(int height, int width, std::uint64_t beeps) {
  TerminalView view;
  view.height = height;
  view.width = width;
  view.beeps = beeps;
  return view;
}

void forgetContent(TerminalView& view, int height, int width) {
  TerminalView fresh = unknownView(height, width, view.beeps);
  fresh.glyphs = view.glyphs;
  fresh.modes = std::move(view.modes);
  fresh.heldBack = std::move(view.heldBack);
  view = std::move(fresh);
}

void renderStart(TerminalView& view, bool askCursorStyle, std::string& out) {
  if (askCursorStyle) {
    out.append(codes::askCursorStyle);
    out.append(codes::askDeviceAttributes);
  }
  out.append(codes::clearDisplay);
  for (auto& row : view.rows) row.fill(' ');
  view.rowKnown.fill(true);
  Painter painter(view, out);
  painter.setModes();
  painter.hideCursor();
}

namespace {

void drawScreen(TerminalView& view, const Frame& frame, const ScrolledRows& scrolled,
                std::string& out) {
  Painter painter(view, out);
  if (!view.modesSet) painter.setModes();
  view.sizeMessageShown = false;

  const int bottom = scrollBottom(view);
  if (!scrolled.empty() || !view.heldBack.empty()) {
    // The rows that left, then the window as it is now, form one stream: the
    // terminal first shows the stream's first rows, then each line feed sends
    // one row into the scrollback and the next row of the stream is drawn at
    // the bottom of the region.
    const std::size_t held = view.heldBack.size();
    const std::size_t count = held + scrolled.size();
    const auto stream = [&](std::size_t i) -> const Screen::Row& {
      if (i < held) return view.heldBack[i];
      return i < count ? scrolled[i - held] : frame.rows[i - count];
    };
    for (int r = 1; r <= bottom; ++r) painter.drawRow(r, stream(Screen::index(r)));
    for (std::size_t i = 0; i < count; ++i) {
      painter.scrollUp();
      painter.drawRow(bottom, stream(static_cast<std::size_t>(bottom) + i));
    }
    view.heldBack.clear();
  }
  for (int r = 1; r <= shownRows(view); ++r) painter.drawRow(r, frame.rows[Screen::index(r)]);

  for (; view.beeps < frame.beeps; ++view.beeps) out.append(codes::bell);
  painter.showCursor(frame);
}

}  // namespace

void renderFrame(TerminalView& view, const Frame& frame, const ScrolledRows& scrolled,
                 std::string& out) {
  if (!tooSmall(view)) {
    drawScreen(view, frame, scrolled, out);
    return;
  }
  view.heldBack.keepAll(scrolled);
  Painter painter(view, out);
  if (!view.modesSet) painter.setModes();
  if (!view.sizeMessageShown) painter.drawSizeMessage();
  for (; view.beeps < frame.beeps; ++view.beeps) out.append(codes::bell);
  Frame hidden;
  painter.showCursor(hidden);
}

int exitRow(const Frame& frame) {
  return frame.cursorColumn > 1 ? frame.cursorRow + 1 : frame.cursorRow;
}

codes::HandBack handBackAt(const TerminalModes& modes, int row, int height, int cursorStyle) {
  codes::HandBack handBack;
  handBack.row = row;
  handBack.height = height;
  if (modes.cursorStyle) handBack.cursorStyle = cursorStyle;
  handBack.showCursor = modes.cursorVisibility;
  handBack.keypadOff = modes.keypadOff;
  return handBack;
}

void renderHandBack(TerminalView& view, const Frame& frame, int cursorStyle, std::string& out) {
  // The program's last screen, as far as it fits, rather than a message
  // about a run that is over.
  if (view.sizeMessageShown) drawScreen(view, frame, {}, out);
  codes::appendHandBack(out, handBackAt(view.modes, exitRow(frame), view.height, cursorStyle));
  forgetContent(view, view.height, view.width);
}

}  // namespace fattoriale
