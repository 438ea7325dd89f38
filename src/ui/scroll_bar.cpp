/*
 * Keeps a view inside a longer list in two ways: ScrollRange counts whole rows by index, while
 * RowScroll shifts the child windows themselves. RowScroll remembers in offset_ how far the rows
 * have been moved up, and later moves apply only the difference. That holds only if fit is called
 * on rows standing at their unscrolled places.
 */
#include "ui/scroll_bar.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

#include "ui/input_state.h"
#include "ui/window.h"

bool ScrollRange::scroll(int wheelDelta, int rowsPerStep) {
  const int before = first;
  // Computed in 64 bits: a large delta times the step must not overflow.
  const int64_t moved = static_cast<int64_t>(first) -
                        static_cast<int64_t>(wheelDelta) * static_cast<int64_t>(rowsPerStep);
  // With first = 2, one wheel step of 3 rows gives -1, which is held at 0.
  first = static_cast<int>(std::clamp<int64_t>(moved, 0, lastFirst()));
  return first != before;
}

void ScrollRange::clamp() {
  first = std::clamp(first, 0, lastFirst());
}

void drawScrollBar(float first, float visible, float total, float x, float y, float width,
                   float height, float alpha) {
  if (total <= visible || total <= 0) return;
  glPushMatrix();
  glTranslatef(x, y, 0);
  glColor4f(0.55f, 0.55f, 0.55f, alpha);
  fillBox(width, height);
  const float share = visible / total;
  // For a height of 50, first 20, visible 25 and total 100, the thumb starts at 10 and is 12.5
  // tall.
  const float top = height * first / total;
  glTranslatef(0, top, 0);
  glColor4f(0.2f, 0.2f, 0.2f, alpha);
  fillBox(width, std::max(height * share, 0.5f));
  glPopMatrix();
}

namespace {
// Rows are laid out on a grid of tenths and halves; this absorbs the rounding of their sums.
constexpr float kSlack = 0.01f;
constexpr float kBarWidth = 0.6f;
}  // namespace

void RowScroll::fit(Window& window, float contentHeight, float mostHeight, float viewTop,
                    float bottomMargin) {
  contentHeight_ = contentHeight;
  viewTop_ = viewTop;
  bottomMargin_ = bottomMargin;
  window.height = std::min(contentHeight, mostHeight);
  viewBottom_ = window.height - bottomMargin;
  // scrolls() reads the fields set above, so this test must come after them.
  if (!scrolls()) {
    offset_ = 0;
    return;
  }
  // Content 60 tall in a window of 40 allows offsets up to 20, so an old offset of 30 becomes 20.
  // The rebuilt rows have not been moved yet, hence the whole offset is applied.
  offset_ = std::clamp(offset_, 0.0f, contentHeight_ - window.height);
  place(window, offset_);
}

bool RowScroll::scroll(Window& window, int wheelDelta, float step) {
  if (!scrolls()) return false;
  const float wanted = offset_ - static_cast<float>(wheelDelta) * step;
  const float next = std::clamp(wanted, 0.0f, contentHeight_ - window.height);
  if (next == offset_) return false;
  place(window, next - offset_);
  offset_ = next;
  // Other rows lie under the resting pointer now: the highlight and balloon follow.
  Window* root = &window;
  while (root->parent != nullptr) root = root->parent;
  hoverAgain(root);
  return true;
}

void RowScroll::place(Window& window, float change) const {
  for (Window* row : window.children) {
    row->y -= change;
    row->visible = row->y >= viewTop_ - kSlack && row->y + row->height <= viewBottom_ + kSlack;
  }
}

void RowScroll::drawBar(const Window& window, float alpha) const {
  if (!scrolls()) return;
  const float view = viewBottom_ - viewTop_;
  // The window's height is passed as the visible part because offset_ ends at contentHeight_ -
  // window.height; that lets first plus visible reach the total at the last offset.
  drawScrollBar(offset_, window.height, contentHeight_, window.width - kBarWidth - 0.1f, viewTop_,
                kBarWidth, view, alpha);
}
