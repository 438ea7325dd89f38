#pragma once

class Window;
// Scrolling for windows that show a run of rows of a longer list: which rows are in view, how the
// wheel moves them, and the thin bar along the right edge that shows where the view lies.
//
// The wheel's delta is positive when the wheel is turned away from the user, which brings the
// earlier rows into view (the view moves up), as everywhere else.

struct ScrollRange {
  // Index of the first row in view, rows in view, rows in all.
  int first = 0;
  int visible = 0;
  int total = 0;

  // The largest `first` that still fills the view; 0 when everything fits.
  int lastFirst() const { return total > visible ? total - visible : 0; }
  bool atEnd() const { return first >= lastFirst(); }
  // Moves the view by `wheelDelta` steps of `rowsPerStep` rows, kept within the list. Answers
  // whether the view moved.
  bool scroll(int wheelDelta, int rowsPerStep);
  // Puts `first` back within the list (after `total` or `visible` changed).
  void clamp();
};

// Draws the bar in the current coordinates for a view of `visible` out of `total` starting at
// `first` (rows or units alike): a dark thumb on a lighter track, `width` wide and `height` tall
// with its top-left corner at (x, y). Nothing when everything is in view.
void drawScrollBar(float first, float visible, float total, float x, float y, float width,
                   float height, float alpha);

// Scrolling of a window whose children are all rows laid out at their places in the whole list
// (a record list): the window is kept within a given height, and the wheel moves the rows up and
// down through the part of it below the title. Rows not wholly within that part are made
// invisible, so they are neither drawn nor hit.
class RowScroll {
 public:
  // Called after the rows have been built afresh at their places for a list `contentHeight`
  // tall: the window becomes at most `mostHeight` tall, and when the rows do not fit, they keep
  // the view they had before the rebuild (as far as the list still reaches). Rows are in view
  // between `viewTop` and `bottomMargin` above the window's bottom edge.
  void fit(Window& window, float contentHeight, float mostHeight, float viewTop,
           float bottomMargin);
  // Moves the rows by `wheelDelta` steps of `step` units; nothing when the rows fit.
  bool scroll(Window& window, int wheelDelta, float step);
  // Whether the rows are more than fit.
  bool scrolls() const { return contentHeight_ > viewBottom_ + bottomMargin_; }
  float offset() const { return offset_; }
  // The bar along the window's right edge, while the rows scroll.
  void drawBar(const Window& window, float alpha) const;

 private:
  // Moves every row up by `change` and shows the rows in view only.
  void place(Window& window, float change) const;
  float offset_ = 0;
  float contentHeight_ = 0;
  float viewTop_ = 0;
  float viewBottom_ = 0;
  float bottomMargin_ = 0;
};
