#include "platform/line_drawing.h"

namespace fattoriale {

LineDrawing::LineDrawing(const GlyphTable& glyphs) {
  lines_.glyphs = &glyphs;
}

void LineDrawing::draw(const Frame& frame, const ScrolledRows& scrolled, std::string& out) {
  presentLines(lines_, frame, scrolled, out);
}

void LineDrawing::handBack(const Frame&, std::string& out) {
  handBackLines(lines_, out);
}

void LineDrawing::comeBack(const Frame& frame, TerminalSize, std::string& out) {
  // After a stop that was not ours to see, what was there stays.
  handBackLines(lines_, out);
  restartLines(lines_, frame);
  draw(frame, {}, out);
}

void LineDrawing::crashHandBack(codes::CrashBytes& out) const {
  // Whether anything stands on the current line is not known without the
  // lines' text, which a crash may find half changed: a line of its own.
  out.append(codes::carriageReturnLineFeed);
}

}  // namespace fattoriale
