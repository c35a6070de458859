#include "platform/cursor_drawing.h"

#include <utility>

namespace fattoriale {

CursorDrawing::CursorDrawing(TerminalSize size, const GlyphTable& glyphs, TerminalModes modes,
                             ReplyWait* replies)
    : codes_(std::move(modes)),
      view_(unknownView(size.rows, size.columns, 0)),
      replies_(replies),
      height_(size.rows) {
  view_.glyphs = &glyphs;
  view_.codes = &codes_;
  codes_.prepareWholeScreen(size.rows);
}

void CursorDrawing::start(std::string& out) {
  renderStart(view_, replies_ != nullptr, out);
  if (replies_ != nullptr) replies_->noteAsked();
  noteExit(Frame{});
}

void CursorDrawing::draw(const Frame& frame, const ScrolledRows& scrolled, std::string& out) {
  noteExit(frame);
  renderFrame(view_, frame, scrolled, out);
}

void CursorDrawing::handBack(const Frame& frame, std::string& out) {
  renderHandBack(view_, frame, cursorStyle(), out);
}

void CursorDrawing::comeBack(const Frame& frame, TerminalSize size, std::string& out) {
  forgetContent(view_, size.rows, size.columns);
  draw(frame, {}, out);
}

void CursorDrawing::redrawForNewSize(const Frame& frame, TerminalSize size, std::string& out) {
  // Even at the size already known: two resizes may have come as one
  // signal, and a resize resets the scroll region. Every row is written
  // again; erasing the display would copy it into the scrollback of some
  // terminals.
  forgetContent(view_, size.rows, size.columns);
  draw(frame, {}, out);
}

void CursorDrawing::crashHandBack(codes::CrashBytes& out) const {
  codes::appendHandBack(out, handBackAt(codes_, exitRow_.load(), height_.load(), cursorStyle()));
}

void CursorDrawing::noteExit(const Frame& frame) {
  exitRow_.store(exitRow(frame));
  // What a crash will read for this height is made before it can read it.
  codes_.prepareWholeScreen(view_.height);
  height_.store(view_.height);
}

}  // namespace fattoriale
