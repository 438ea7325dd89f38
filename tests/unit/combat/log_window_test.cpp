// The log's window: the newest lines at the bottom, following new lines while the view is at the
// bottom and staying put while the game master reads older ones, the wheel over it, long lines
// wrapped to its width, and a right click closing it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "combat/log_window.h"
#include "text_font_fixture.h"
#include "ui/text_font.h"
#include "widget_fixture.h"

namespace {

using fight_log::FightLog;
using fight_log::RoundBegan;

class LogWindowTest : public ui_test::WidgetTest {
 protected:
  ~LogWindowTest() override {
    root.destroyChildren();
    inputState.reset();
  }
  // "Round 1 begins" ... "Round n begins" added to the log.
  void addRounds(int from, int to) {
    for (int i = from; i <= to; ++i) log.add(RoundBegan{i}, i);
  }
  static std::vector<std::string> rounds(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back("Round " + std::to_string(i) + " begins");
    return lines;
  }
  void wheel(int steps) {
    moveTo(50, 40);
    library.scrollWheel(steps);
    frame();
    window->update();
  }

  ui_test::TestFont font;
  FightLog log{""};
  LogWindow* window = nullptr;
};

TEST_F(LogWindowTest, TheNewestLinesShowAtTheBottomAndTheWheelReadsBack) {
  addRounds(1, 60);
  window = new LogWindow(&root, log);
  window->x = 36;
  window->y = 3;
  // 60 tall: 37 lines of 1.5 below the title.
  ASSERT_EQ(window->range().visible, 37);
  EXPECT_EQ(window->linesInView(), rounds(24, 60));

  addRounds(61, 62);
  window->update();
  EXPECT_EQ(window->linesInView(), rounds(26, 62)) << "at the bottom, the view follows";

  wheel(2);  // away from the user: six lines back
  EXPECT_EQ(window->linesInView(), rounds(20, 56));
  addRounds(63, 70);
  window->update();
  EXPECT_EQ(window->linesInView(), rounds(20, 56)) << "reading back, the view stays";

  wheel(100);
  EXPECT_EQ(window->linesInView(), rounds(1, 37));
  wheel(-100);
  EXPECT_EQ(window->linesInView(), rounds(34, 70));
  addRounds(71, 71);
  window->update();
  EXPECT_EQ(window->linesInView(), rounds(35, 71)) << "back at the bottom, it follows again";
}

TEST_F(LogWindowTest, AShortLogFillsFromTheTopAndALongLineIsWrapped) {
  window = new LogWindow(&root, log);
  EXPECT_TRUE(window->linesInView().empty());
  addRounds(1, 2);
  // At size 1.25 a character of the test font is 0.625 wide: 96 fit in the 60.4 of a line.
  std::string longLine;
  for (int i = 0; i < 20; ++i) longLine += "word" + std::to_string(i % 10) + " ";
  longLine += "end";
  log.add(fight_log::CombatantRemoved{longLine}, 0);
  window->update();
  const std::vector<std::string> lines = window->linesInView();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Round 1 begins");
  EXPECT_LE(lines[2].size(), 96u);
  EXPECT_EQ(lines[2] + " " + lines[3], longLine + " is taken out of the fight");
  wheel(5);
  EXPECT_EQ(window->linesInView().size(), 4u) << "nothing to scroll";
}

// A name without spaces wider than the window cannot be wrapped: its line is cut before the
// frame instead.
TEST_F(LogWindowTest, AWordWiderThanTheWindowIsCutBeforeTheFrame) {
  window = new LogWindow(&root, log);
  const std::string name(120, 'B');
  log.add(fight_log::CombatantRemoved{name}, 0);
  window->update();
  const std::vector<std::string> lines = window->linesInView();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(93, 'B') + "...");
  EXPECT_EQ(lines[1], "is taken out of the fight");
  for (const std::string& line : lines) EXPECT_LE(textFont.textWidth(line, 1.25f), 60.4f);
}

TEST_F(LogWindowTest, ARightClickClosesIt) {
  window = new LogWindow(&root, log);
  ui_test::Handler closed;
  window->onClose = closed.callback();
  WindowTracker alive(window);
  click(50, 40, glfw2::kMouseButtonRight);
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 1);
}

}  // namespace
