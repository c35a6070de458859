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
  Painter(TerminalView& view, std::string& out)
      : view_(view), codes_(*view.codes), modes_(codes_.modes()), out_(out) {}

  void setModes() {
    out_.append(modes_.wrapOff);
    out_.append(modes_.keypadOn);
    const int bottom = scrollBottom(view_);
    if (codes_.hasScrollRegion() && bottom >= 2) {
      codes_.appendScrollRegion(out_, 1, bottom);
      // DECSTBM homes the cursor; another type's region may leave it anywhere.
      const int home = codes_.scrollRegionHomes() ? 1 : 0;
      view_.cursorRow = home;
      view_.cursorColumn = home;
    }
    // Rows below the 25 the program uses are kept blank.
    for (int r = Screen::rows + 1; r <= view_.height; ++r) eraseRow(r, 1, view_.width);
    view_.modesSet = true;
  }

  void moveTo(int row, int column) {
    if (view_.cursorRow == row && view_.cursorColumn == column) return;
    if (view_.cursorRow == row && column == 1) {
      out_.append(codes::carriageReturn);
    } else {
      codes_.appendCursorAddress(out_, row, column);
    }
    view_.cursorRow = row;
    view_.cursorColumn = column;
  }

  // Blanks from `from` to `to` of the row: the entry's erase to the end of
  // the row where it has one, else blanks written.
  void eraseRow(int row, int from, int to) {
    if (!modes_.eraseToEndOfRow.empty()) {
      moveTo(row, from);
      out_.append(modes_.eraseToEndOfRow);
      return;
    }
    const int last = lastWritable(row, to);
    if (from > last) return;
    moveTo(row, from);
    out_.append(static_cast<std::size_t>(last - from + 1), ' ');
    afterWriting(last);
  }

  void drawRow(int row, const Screen::Row& target) {
    TerminalView::Glyphs& have = view_.rows[Screen::index(row)];
    const bool known = view_.rowKnown[Screen::index(row)];
    const int columns = shownColumns(view_);
    const auto wanted = [&](int c) { return glyphAt(row, c, target); };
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
      eraseRow(row, tail, known ? columns : view_.width);
      std::fill(have.begin() + (std::min(tail, columns + 1) - 1), have.end(), std::uint8_t{' '});
    }
    std::fill(have.begin() + columns, have.end(), std::uint8_t{' '});
    view_.rowKnown[Screen::index(row)] = true;
  }

  // A line feed at the bottom of the scroll region: the region's top row goes
  // into the terminal's scrollback and a blank row appears at the bottom.
  // With no region, at the bottom of the screen: the whole screen scrolls,
  // and what stood below the window (row 25, the blank rows under it) moves
  // up with it, to be drawn again.
  void scrollUp() {
    const int bottom = codes_.hasScrollRegion() ? scrollBottom(view_) : view_.height;
    const int moved = std::min(bottom, Screen::rows);
    if (view_.cursorRow != bottom) moveTo(bottom, 1);
    out_.append(codes::carriageReturn);
    out_.append(modes_.lineFeed);
    std::move(view_.rows.begin() + 1, view_.rows.begin() + moved, view_.rows.begin());
    std::move(view_.rowKnown.begin() + 1, view_.rowKnown.begin() + moved, view_.rowKnown.begin());
    view_.rows[Screen::index(moved)].fill(' ');
    view_.rowKnown[Screen::index(moved)] = true;
    view_.cursorRow = bottom;
    view_.cursorColumn = 1;
  }

  // Every visible row blank but the message's, which stand centred. Drawn
  // whole once for each size: the renderer keeps no cells of it.
  void drawSizeMessage() {
    const std::vector<std::string> lines = sizeMessage({view_.height, view_.width});
    const int top = std::max(0, (view_.height - static_cast<int>(lines.size())) / 2);
    for (int r = 1; r <= view_.height; ++r) {
      eraseRow(r, 1, view_.width);
      const int line = r - 1 - top;
      if (line < 0 || line >= static_cast<int>(lines.size())) continue;
      const std::string& text = lines[static_cast<std::size_t>(line)];
      const int length = std::min(static_cast<int>(text.size()), view_.width);
      if (length == 0) continue;
      const int from = (view_.width - length) / 2 + 1;
      const int to = std::min(from + length - 1, lastWritable(r, view_.width));
      moveTo(r, from);
      for (int c = from; c <= to; ++c) {
        const char glyph = text[static_cast<std::size_t>(c - from)];
        out_.append((*view_.glyphs)[static_cast<std::uint8_t>(glyph)].view());
      }
      afterWriting(to);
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
    if (codes_.hasCursorStyles() && view_.cursorShape != frame.cursorShape) {
      out_.append(codes_.cursorStyle(frame.cursorShape == CursorShape::underline
                                         ? codes::underlineCursorStyle
                                         : codes::blockCursorStyle));
      view_.cursorShape = frame.cursorShape;
    }
    moveTo(std::min(frame.cursorRow, shownRows(view_)),
           std::min({frame.cursorColumn, Screen::columns, view_.width}));
    if (view_.cursorVisible != true && codes_.canHideCursor()) out_.append(modes_.showCursor);
    view_.cursorVisible = true;
  }

  void hideCursor() {
    if (view_.cursorVisible != false && codes_.canHideCursor()) out_.append(modes_.hideCursor);
    view_.cursorVisible = false;
  }

  void beepUpTo(std::uint64_t beeps) {
    for (; view_.beeps < beeps; ++view_.beeps) out_.append(modes_.beep);
  }

 private:
  // On a terminal that goes to the next row at once when its last column is
  // written, the last cell of its last row, and of the scroll region's,
  // would scroll: it stays blank.
  bool writable(int row, int column) const {
    if (!modes_.lastCellScrolls || column != view_.width) return true;
    return row != view_.height && !(codes_.hasScrollRegion() && row == scrollBottom(view_));
  }
  int lastWritable(int row, int to) const {
    const int last = std::min(to, view_.width);
    return writable(row, last) ? last : last - 1;
  }
  std::uint8_t glyphAt(int row, int column, const Screen::Row& target) const {
    return writable(row, column) ? shownAs(target[Screen::index(column)].character)
                                 : std::uint8_t{' '};
  }

  void writeRun(int row, int from, int to, const Screen::Row& target) {
    moveTo(row, from);
    TerminalView::Glyphs& have = view_.rows[Screen::index(row)];
    for (int c = from; c <= to; ++c) {
      const std::uint8_t glyph = glyphAt(row, c, target);
      out_.append((*view_.glyphs)[glyph].view());
      have[Screen::index(c)] = glyph;
    }
    afterWriting(to);
  }

  // Where the cursor is once `column` was written. Without wrap it stays on
  // the last column: trust no terminal on it; with wrap, it may have gone
  // to the next row.
  void afterWriting(int column) {
    if (column < view_.width) {
      view_.cursorColumn = column + 1;
      return;
    }
    view_.cursorColumn = 0;
    if (modes_.wrapsAfterLastColumn) view_.cursorRow = 0;
  }

  TerminalView& view_;
  const ScreenCodes& codes_;
  const TerminalModes& modes_;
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
  fresh.codes = view.codes;
  fresh.heldBack = std::move(view.heldBack);
  view = std::move(fresh);
}

void renderStart(TerminalView& view, bool askCursorStyle, std::string& out) {
  if (askCursorStyle) {
    out.append(codes::askCursorStyle);
    out.append(codes::askDeviceAttributes);
  }
  Painter painter(view, out);
  const std::string& clear = view.codes->modes().clear;
  if (!clear.empty()) {
    out.append(clear);
  } else {
    for (int r = 1; r <= shownRows(view); ++r) painter.eraseRow(r, 1, view.width);
  }
  for (auto& row : view.rows) row.fill(' ');
  view.rowKnown.fill(true);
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
      // The row that was at the bottom is whole before it goes on: there
      // its last cell may have been one that must stay blank.
      if (bottom >= 2)
        painter.drawRow(bottom - 1, stream(static_cast<std::size_t>(bottom) - 1 + i));
      painter.drawRow(bottom, stream(static_cast<std::size_t>(bottom) + i));
    }
    view.heldBack.clear();
  }
  for (int r = 1; r <= shownRows(view); ++r) painter.drawRow(r, frame.rows[Screen::index(r)]);

  painter.beepUpTo(frame.beeps);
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
  painter.beepUpTo(frame.beeps);
  Frame hidden;
  painter.showCursor(hidden);
}

int exitRow(const Frame& frame) {
  return frame.cursorColumn > 1 ? frame.cursorRow + 1 : frame.cursorRow;
}

codes::HandBack handBackAt(const ScreenCodes& codes, int row, int height, int cursorStyle) {
  const TerminalModes& modes = codes.modes();
  codes::HandBack handBack;
  handBack.wholeScreen = codes.wholeScreen(height);
  handBack.wrapOn = modes.wrapOn;
  handBack.cursorStyle = codes.cursorStyle(cursorStyle);
  if (codes.canHideCursor()) handBack.showCursor = modes.showCursor;
  handBack.keypadOff = modes.keypadOff;
  handBack.rowStart = codes.rowStart(std::min(row, height));
  handBack.lineFeed = modes.lineFeed;
  handBack.scrolls = std::max(0, row - height);
  return handBack;
}

void renderHandBack(TerminalView& view, const Frame& frame, int cursorStyle, std::string& out) {
  // The program's last screen, as far as it fits, rather than a message
  // about a run that is over.
  if (view.sizeMessageShown) drawScreen(view, frame, {}, out);
  view.codes->prepareWholeScreen(view.height);
  codes::appendHandBack(out, handBackAt(*view.codes, exitRow(frame), view.height, cursorStyle));
  forgetContent(view, view.height, view.width);
}

}  // namespace fattoriale
