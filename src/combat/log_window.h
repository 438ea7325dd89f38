#pragma once
// The "Combat Log" window: the fight log as a list of lines, newest at the bottom, opened from the
// menu bar's "Log" entry. The mouse wheel over it scrolls through the older lines; while the view
// is at the bottom it follows the new lines as they come. A long line is wrapped to the window's
// width. A right click on it closes it, as with the record lists, and so does its close box.
//
// The lines are drawn by the window itself and only those in view, so a log of any length costs
// the same per frame. It has no child windows.
//
// The log is not owned; it belongs to the combat tool, which lives as long as the application
// window. The window does not touch the log in its destructor, so the order in which the two go
// at exit does not matter.

#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "ui/dialogue.h"
#include "ui/scroll_bar.h"

class LogWindow : public Dialogue {
 public:
  static constexpr float kWidth = 63;
  static constexpr float kHeight = 60;
  static constexpr float kLineSize = 1.25f;
  static constexpr float kLinePitch = 1.5f;
  static constexpr float kTextX = 1;
  static constexpr float kTextTop = kTitleBarHeight + 0.5f;
  static constexpr int kLinesPerWheelStep = 3;

  LogWindow(Window* parent, const fight_log::FightLog& log);

  void draw(float alpha) override;
  void mouseWheel(int delta) override;
  // Raises onRightClick, then closes the window.
  void rightClicked() override;

  // Takes in the log's new entries (wrapping each into display lines) and, while following, keeps
  // the view on the newest lines.
  void update();

  // The display lines and the part of them in view, after the last update.
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string> linesInView() const;
  const ScrollRange& range() const { return range_; }

 private:
  const fight_log::FightLog& log_;
  std::size_t entriesTaken_ = 0;
  std::vector<std::string> lines_;
  ScrollRange range_;
};
