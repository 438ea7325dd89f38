/*
 * Breaks the fight log's entries into screen lines and shows a scrollable stretch of them. Drawing
 * and wheel scrolling both run update first, which wraps only the entries added since its last
 * run, so new ones appear without a notification.
 */
#include "combat/log_window.h"

#include <GL/gl.h>

#include <algorithm>

#include "ui/text_font.h"

namespace {
constexpr float kScrollBarWidth = 0.6f;
}  // namespace

LogWindow::LogWindow(Window* parent, const fight_log::FightLog& log)
    : Dialogue(parent, "Combat Log", 0, 0, kWidth, kHeight), log_(log) {
  textSize = 1.5f;
  closeBox = true;
  range_.visible = static_cast<int>((kHeight - kTextTop - 0.5f) / kLinePitch);
  update();
}

void LogWindow::update() {
  // Asked before the total grows: afterwards the old end would no longer be the end, and a view
  // resting there would stop following new entries.
  const bool following = range_.atEnd();
  const auto& entries = log_.entries();
  const float wrapWidth = width - 2 * kTextX - kScrollBarWidth;
  for (; entriesTaken_ < entries.size(); ++entriesTaken_) {
    const std::string wrapped = textFont.wrap(entries[entriesTaken_].line, wrapWidth, kLineSize);
    std::size_t start = 0;
    // "ab\ncd" gives the lines "ab" and "cd"; text without a break gives one line, even when
    // empty.
    for (;;) {
      const std::size_t end = wrapped.find('\n', start);
      // A word longer than the whole width (a name without spaces) is cut rather than drawn
      // over the frame; the log file keeps the line whole.
      lines_.push_back(
          textFont.fit(wrapped.substr(start, end == std::string::npos ? end : end - start),
                       wrapWidth, kLineSize));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  range_.total = static_cast<int>(lines_.size());
  if (following) range_.first = range_.lastFirst();
  range_.clamp();
}

std::vector<std::string> LogWindow::linesInView() const {
  // Both bounds are capped to the lines held: with 5 lines, first 3 and 10 visible, the last two
  // are returned.
  const auto begin = lines_.begin() + std::min<std::ptrdiff_t>(range_.first, lines_.size());
  const auto end = begin + std::min<std::ptrdiff_t>(range_.visible, lines_.end() - begin);
  return std::vector<std::string>(begin, end);
}

void LogWindow::draw(float alpha) {
  update();
  Dialogue::draw(alpha);
  glColor4f(foreground.r, foreground.g, foreground.b, alpha);
  float y = kTextTop;
  for (const std::string& line : linesInView()) {
    textFont.drawString(line, kTextX, y, kLineSize);
    y += kLinePitch;
  }
  drawScrollBar(static_cast<float>(range_.first), static_cast<float>(range_.visible),
                static_cast<float>(range_.total), width - kScrollBarWidth - 0.2f, kTextTop,
                kScrollBarWidth, kLinePitch * static_cast<float>(range_.visible), alpha);
}

void LogWindow::mouseWheel(int delta) {
  update();
  range_.scroll(delta, kLinesPerWheelStep);
}

void LogWindow::rightClicked() {
  // The base handler may destroy this window, so it is closed only if still tracked.
  WindowTracker self(this);
  Dialogue::rightClicked();
  if (self) close(this);
}
