/*
 * Adds and undoes strokes at the back of a deque and drops the oldest from its front.
 */
#include "map/stroke_history.h"

#include <utility>

void StrokeHistory::push(StrokeRecord stroke) {
  if (stroke.empty() || depth_ == 0) return;
  strokes_.push_back(std::move(stroke));
  while (strokes_.size() > depth_) strokes_.pop_front();
}

bool StrokeHistory::undo(Map& map, const BrushStroke::ChangeHandler& changed) {
  if (strokes_.empty()) return false;
  undoStroke(map, strokes_.back(), changed);
  // Popped last, so the record still exists while undoStroke uses it.
  strokes_.pop_back();
  return true;
}
