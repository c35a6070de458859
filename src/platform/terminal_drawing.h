#pragma once

#include <string>

#include "console/scrolled_rows.h"
#include "platform/renderer.h"
#include "platform/terminal_codes.h"
#include "platform/terminal_size.h"

namespace fattoriale {

// How the screen model goes onto the terminal, as bytes, for each of the
// presenter's two modes: a terminal that moves its cursor
// (`CursorDrawing`), or one that takes only lines (`LineDrawing`). Each
// keeps its own memory of what the terminal shows; the presenter calls it
// under its lock, and sends what it appends to `out`.
class TerminalDrawing {
 public:
  virtual ~TerminalDrawing() = default;

  // The first bytes, once, before the first showing.
  virtual void start(std::string& out) = 0;
  // From what the terminal shows to `frame`, after the rows that scrolled
  // off since the last showing, oldest first.
  virtual void draw(const Frame& frame, const ScrolledRows& scrolled, std::string& out) = 0;
  // The terminal handed back, `frame` left on it.
  virtual void handBack(const Frame& frame, std::string& out) = 0;
  // After a stop, or another program's use of the terminal (now of `size`):
  // `frame` drawn afresh, as it may have been written over.
  virtual void comeBack(const Frame& frame, TerminalSize size, std::string& out) = 0;
  // After a resize (to `size`): `frame` again, as the terminal needs it.
  virtual void redrawForNewSize(const Frame& frame, TerminalSize size, std::string& out) = 0;
  // Async-signal-safe, with no allocation: the hand-back after a crash, as
  // far as the last showing tells.
  virtual void crashHandBack(codes::CrashBytes& out) const = 0;
};

}  // namespace fattoriale
