// A running account that grows past its box keeps every line: it shows the newest and follows
// them, the wheel goes back through the older ones, and back at the end it follows again.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/scroll_text.h"
#include "widget_fixture.h"

namespace ui_test {
namespace {

class ScrollTextTest : public WidgetTest {};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST_F(ScrollTextTest, EveryLineCanBeReachedAndTheViewFollowsTheEnd) {
  // 1.5 units a line: a box 7 high holds 4 lines.
  auto* account = new ScrollText(&root, 10, 10, 30, 7);
  for (int i = 1; i <= 3; ++i) account->text += "line" + std::to_string(i) + "\n";
  EXPECT_EQ(joined(account->linesInView()), "line1 line2 line3");
  for (int i = 4; i <= 9; ++i) account->text += "line" + std::to_string(i) + "\n";
  EXPECT_EQ(joined(account->lines()), "line1 line2 line3 line4 line5 line6 line7 line8 line9");
  EXPECT_EQ(joined(account->linesInView()), "line6 line7 line8 line9") << "the newest";

  moveTo(20, 12);
  library.scrollWheel(1);
  frame();
  EXPECT_EQ(joined(account->linesInView()), "line4 line5 line6 line7");
  library.scrollWheel(5);
  frame();
  EXPECT_EQ(joined(account->linesInView()), "line1 line2 line3 line4") << "the oldest";
  account->text += "line10\n";
  EXPECT_EQ(joined(account->linesInView()), "line1 line2 line3 line4")
      << "scrolled back, the view stays";
  library.scrollWheel(-9);
  frame();
  EXPECT_EQ(joined(account->linesInView()), "line7 line8 line9 line10");
  account->text += "line11";
  EXPECT_EQ(joined(account->linesInView()), "line8 line9 line10 line11") << "following again";
}

}  // namespace
}  // namespace ui_test
