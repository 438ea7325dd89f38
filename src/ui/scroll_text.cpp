/*
 * Rewraps the whole text on each draw and wheel turn, so no stored lines can go stale when the
 * owner changes it. Both paths pass the fresh lines to update, which refits the range before
 * anything reads or scrolls it. Drawing then shows the slice the range selects, and the wheel
 * decides whether the view keeps following the end.
 */
#include "ui/scroll_text.h"

#include <GL/gl.h>

#include <utility>

#include "ui/text_font.h"

namespace {
constexpr float kInset = 0.5f;
constexpr float kBarWidth = 0.5f;
}  // namespace

ScrollText::ScrollText(Window* parent, float x, float y, float width, float height,
                       std::string name)
    : Text(parent, x, y, width, height, std::move(name)) {}

std::vector<std::string> ScrollText::lines() const {
  // Room is kept for the bar, so that the lines do not change width when it appears.
  const std::string wrapped = textFont.wrap(text, width - 2 * kInset - kBarWidth, textSize);
  std::vector<std::string> all;
  std::size_t start = 0;
  while (start < wrapped.size()) {
    const std::size_t end = wrapped.find('\n', start);
    if (end == std::string::npos) {
      all.push_back(wrapped.substr(start));
      break;
    }
    all.push_back(wrapped.substr(start, end - start));
    start = end + 1;
  }
  return all;
}

void ScrollText::update(const std::vector<std::string>& all) {
  // The cast drops a partly fitting line: height 10 and size 2 leave 9 / 2 = 4.5, so 4 lines show.
  range_.visible = textSize > 0 ? static_cast<int>((height - 2 * kInset) / textSize) : 0;
  range_.total = static_cast<int>(all.size());
  // Needs the new total and visible, so it comes after both.
  if (following_) range_.first = range_.lastFirst();
  range_.clamp();
}

std::vector<std::string> ScrollText::linesInView() {
  const std::vector<std::string> all = lines();
  update(all);
  const auto begin = all.begin() + range_.first;
  // Fewer lines than visible may remain, and the end must not pass the vector's.
  const auto end = begin + std::min<std::ptrdiff_t>(range_.visible, all.end() - begin);
  return std::vector<std::string>(begin, end);
}

void ScrollText::draw(float alpha) {
  Window::draw(alpha);
  const std::vector<std::string> shown = linesInView();
  glColor4f(border.r, border.g, border.b, border.a * alpha);
  float y = kInset;
  for (const std::string& line : shown) {
    textFont.drawString(line, kInset, y, textSize);
    y += textSize;
  }
  drawScrollBar(static_cast<float>(range_.first), static_cast<float>(range_.visible),
                static_cast<float>(range_.total), width - kBarWidth - 0.1f, kInset, kBarWidth,
                height - 2 * kInset, alpha);
}

void ScrollText::mouseWheel(int delta) {
  update(lines());
  range_.scroll(delta, kLinesPerWheelStep);
  following_ = range_.atEnd();
}
