#include "platform/cursor_drawing.h"

#include <utility>

namespace fattoriale {

CursorDrawing::CursorDrawing(TerminalSize size, const GlyphTable& glyphs, TerminalModes modes,
                             ReplyWait* replies)
    : view_(unknownView(size.rows, size.columns, 0)),
      modes_(std::move(modes)),
      replies_(replies),
      height_(size.rows) {
  view_.glyphs = &glyphs;
  view_.modes = modes_;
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
  codes::HandBack handBack = handBackAt(modes_, exitRow_.load(), height_.load(), cursorStyle());
  handBack.keypadOff = handBack.keypadOff.substr(0, codes::CrashBytes::longestKeypadOff);
  codes::appendHandBack(out, handBack);
}

void CursorDrawing::noteExit(const Frame& frame) {
  exitRow_.store(exitRow(frame));
  height_.store(view_.height);
}

}  // namespace fattoriale
