#pragma once
// A text box for a running account that keeps growing (an action dialogue's, a blast's): the
// text is word-wrapped as a `Text` wraps it, but every line is kept. When the lines are more than
// the box holds it shows the newest ones and follows the text as it grows; the wheel over it
// scrolls back through the older lines, and turned forward to the end it follows again. A thin
// bar along the right edge shows where the view lies.
//
// The text stays the owner's to assign or append to at any time; the lines are worked out from it
// at every draw and wheel turn.

#include <string>
#include <vector>

#include "ui/scroll_bar.h"
#include "ui/text.h"

class ScrollText : public Text {
 public:
  static constexpr int kLinesPerWheelStep = 2;

  ScrollText(Window* parent, float x, float y, float width, float height, std::string name = "");

  // The box, the lines in view (in the border colour, as a Text draws), and the bar.
  void draw(float alpha) override;
  void mouseWheel(int delta) override;

  // The text's display lines (a line break at the very end starts no line), and those in view.
  std::vector<std::string> lines() const;
  std::vector<std::string> linesInView();
  const ScrollRange& range() const { return range_; }

 private:
  // Brings the range up to the text as it is now; the view follows the end while it is there.
  void update(const std::vector<std::string>& all);
  ScrollRange range_;
  bool following_ = true;
};
