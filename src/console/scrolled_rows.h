#pragma once

#include <cstddef>
#include <deque>

#include "console/screen_row.h"

namespace fattoriale {

// Rows that left the screen's window and wait to be shown in the terminal's
// scrollback, oldest first, with the content they had when they left. The
// screen model keeps them between two showings, the presenter while nothing
// is drawn, the renderer while the terminal is too small: each as many as
// `limit`, the oldest giving way.
class ScrolledRows {
 public:
  static constexpr std::size_t limit = 8192;

  void keep(const ScreenRow& row);
  // Rows that left after these.
  void keepAll(const ScrolledRows& later);
  void keepAll(ScrolledRows&& later);

  bool empty() const { return rows_.empty(); }
  std::size_t size() const { return rows_.size(); }
  const ScreenRow& operator[](std::size_t i) const { return rows_[i]; }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  void clear() { rows_.clear(); }

 private:
  std::deque<ScreenRow> rows_;
};

}  // namespace fattoriale
