#include "map/label_placement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The nearest points of two intervals along one axis: the facing ends when they are apart, the
// middle of their common part when they meet.
void nearestAlong(float aLow, float aHigh, float bLow, float bHigh, float& a, float& b) {
  if (bLow >= aHigh) {
    a = aHigh;
    b = bLow;
  } else if (bHigh <= aLow) {
    a = aLow;
    b = bHigh;
  } else {
    a = b = (std::max(aLow, bLow) + std::min(aHigh, bHigh)) / 2;
  }
}

// The places a label of that size may take around `figure`, nearest first.
std::vector<Box> candidates(const Box& figure, float width, float height,
                            const LabelLayout& layout) {
  const float g = layout.gap;
  const float middleY = figure.y + figure.height / 2 - height / 2;
  const float middleX = figure.x + figure.width / 2 - width / 2;
  const float rightX = figure.right() + g, leftX = figure.x - g - width;
  const float aboveY = figure.y - g - height, belowY = figure.bottom() + g;
  std::vector<Box> places = {
      {rightX, middleY, width, height}, {leftX, middleY, width, height},
      {middleX, aboveY, width, height}, {middleX, belowY, width, height},
      {rightX, aboveY, width, height},  {rightX, belowY, width, height},
      {leftX, aboveY, width, height},   {leftX, belowY, width, height},
  };
  for (int level = 1; level <= layout.stackLevels; ++level) {
    const float step = static_cast<float>(level) * layout.lineHeight;
    for (float x : {middleX, rightX, leftX}) {
      places.push_back({x, aboveY - step, width, height});
      places.push_back({x, belowY + step, width, height});
    }
    for (float x : {rightX, leftX}) {
      places.push_back({x, middleY - step, width, height});
      places.push_back({x, middleY + step, width, height});
    }
  }
  // Then rings round the figure, each a line further out, sixteen places on each.
  constexpr int kAround = 16;
  const float cx = figure.x + figure.width / 2, cy = figure.y + figure.height / 2;
  for (int level = 1; level <= layout.stackLevels; ++level) {
    const float rx =
        figure.width / 2 + g + width / 2 + static_cast<float>(level) * layout.lineHeight;
    const float ry =
        figure.height / 2 + g + height / 2 + static_cast<float>(level) * layout.lineHeight;
    for (int k = 0; k < kAround; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / kAround;
      places.push_back(
          {cx + rx * std::cos(a) - width / 2, cy + ry * std::sin(a) - height / 2, width, height});
    }
  }
  return places;
}

// `box` moved the least distance that brings it inside `view`, when it fits there at all.
bool keepInside(Box& box, const Box& view) {
  if (box.width > view.width || box.height > view.height) return false;
  box.x = std::clamp(box.x, view.x, view.right() - box.width);
  box.y = std::clamp(box.y, view.y, view.bottom() - box.height);
  return true;
}

bool isFree(const Box& box, const std::vector<LabelRequest>& requests,
            const std::vector<PlacedLabel>& placed) {
  for (const LabelRequest& request : requests) {
    if (box.overlaps(request.figure)) return false;
  }
  for (const PlacedLabel& label : placed) {
    if (label.shown && box.overlaps(label.box)) return false;
  }
  return true;
}

// The first line cut to `keep` characters and "..."; the whole line for keep at its length.
std::string shortened(const std::string& line, std::size_t keep) {
  if (keep >= line.size()) return line;
  return line.substr(0, keep) + "...";
}

}  // namespace

std::optional<LabelLeader> leaderLine(const Box& figure, const Box& label, float near) {
  if (figure.overlaps(label)) return std::nullopt;
  LabelLeader leader;
  nearestAlong(figure.x, figure.right(), label.x, label.right(), leader.fromX, leader.toX);
  nearestAlong(figure.y, figure.bottom(), label.y, label.bottom(), leader.fromY, leader.toY);
  if (!(std::hypot(leader.toX - leader.fromX, leader.toY - leader.fromY) > near)) {
    return std::nullopt;
  }
  return leader;
}

std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& requests, const Box& view,
                                     const LabelMeasure& measure, const LabelLayout& layout) {
  std::vector<PlacedLabel> placed;
  placed.reserve(requests.size());
  for (const LabelRequest& request : requests) {
    PlacedLabel label;
    if (!request.lines.empty()) {
      const std::string& first = request.lines.front();
      // The whole text first, then one character fewer at a time, down to one and "...".
      for (std::size_t keep = first.size();; --keep) {
        std::vector<std::string> lines = request.lines;
        lines.front() = shortened(first, keep);
        float width = 0;
        for (const std::string& line : lines) width = std::max(width, measure(line));
        const float height = layout.lineHeight * static_cast<float>(lines.size());
        for (Box box : candidates(request.figure, width, height, layout)) {
          if (!keepInside(box, view) || !isFree(box, requests, placed)) continue;
          label = {true, box, lines};
          break;
        }
        if (label.shown || keep <= 1) break;
      }
    }
    placed.push_back(std::move(label));
  }
  return placed;
}
