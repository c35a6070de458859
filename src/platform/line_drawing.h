#pragma once

#include <string>

#include "platform/cp437.h"
#include "platform/line_mode.h"
#include "platform/terminal_drawing.h"

namespace fattoriale {

// The screen model on a terminal that cannot move its cursor, as lines (see
// line_mode.h).
class LineDrawing final : public TerminalDrawing {
 public:
  explicit LineDrawing(const GlyphTable& glyphs);

  // Lines need nothing at start: the shell left the cursor on a fresh line.
  void start(std::string&) override {}
  void draw(const Frame& frame, const ScrolledRows& scrolled, std::string& out) override;
  void handBack(const Frame& frame, std::string& out) override;
  void comeBack(const Frame& frame, TerminalSize size, std::string& out) override;
  // Lines take any width: nothing to draw again.
  void redrawForNewSize(const Frame&, TerminalSize, std::string&) override {}
  void crashHandBack(codes::CrashBytes& out) const override;

 private:
  LineView lines_;
};

}  // namespace fattoriale
