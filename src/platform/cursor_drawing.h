#pragma once

#include <atomic>
#include <string>

#include "platform/cp437.h"
#include "platform/renderer.h"
#include "platform/reply_wait.h"
#include "platform/screen_codes.h"
#include "platform/terminal_drawing.h"
#include "platform/terminal_modes.h"

namespace fattoriale {

// The screen model at the top-left corner of a terminal that moves its
// cursor: only what changed, the rows that scroll away kept in the
// terminal's own scrollback (the renderer's work).
class CursorDrawing final : public TerminalDrawing {
 public:
  // With `replies`, the start asks the terminal for its cursor style, and
  // the hand-back gives back the one answered.
  CursorDrawing(TerminalSize size, const GlyphTable& glyphs, TerminalModes modes,
                ReplyWait* replies);
  CursorDrawing(const CursorDrawing&) = delete;
  CursorDrawing& operator=(const CursorDrawing&) = delete;

  void start(std::string& out) override;
  void draw(const Frame& frame, const ScrolledRows& scrolled, std::string& out) override;
  void handBack(const Frame& frame, std::string& out) override;
  void comeBack(const Frame& frame, TerminalSize size, std::string& out) override;
  void redrawForNewSize(const Frame& frame, TerminalSize size, std::string& out) override;
  void crashHandBack(codes::CrashBytes& out) const override;

 private:
  int cursorStyle() const { return replies_ != nullptr ? replies_->cursorStyle() : 0; }
  void noteExit(const Frame& frame);

  // The type's sequences: the crash hand-back reads those made for it.
  const ScreenCodes codes_;
  TerminalView view_;
  ReplyWait* const replies_;
  // What a crash hands back by: the exit row of the last showing and the
  // terminal's height then.
  std::atomic<int> exitRow_{1};
  std::atomic<int> height_;
};

}  // namespace fattoriale
