/*
 * Appends rows that left later, dropping the oldest once the limit is reached.
 */
#include "console/scrolled_rows.h"

#include <utility>

namespace fattoriale {

void ScrolledRows::keep(const ScreenRow& row) {
  if (rows_.size() == limit) rows_.pop_front();
  rows_.push_back(row);
}

void ScrolledRows::keepAll(const ScrolledRows& later) {
  for (const ScreenRow& row : later) keep(row);
}

void ScrolledRows::keepAll(ScrolledRows&& later) {
  // A run taken whole already keeps within the limit.
  if (rows_.empty()) {
    rows_ = std::move(later.rows_);
    return;
  }
  keepAll(later);
}

}  // namespace fattoriale
