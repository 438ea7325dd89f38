#pragma once
// Where the names beside the figures on the map go, so that a crowded fight stays readable: no two
// labels overlap, no label covers a figure (its own or another's), and every label lies inside the
// view. A pure function of screen boxes, tested on its own; the map drawing measures the texts and
// the figures and draws what it answers.
//
// Each label tries its places in a fixed order, nearest to its figure first: right of the figure
// (level with its middle), left of it, above, below, the four corners, then stacked further above,
// below and beside it line after line, then on rings further and further out. The first place free
// of every figure and of every label placed before it is taken. When none is free the text is
// shortened, a character at a time, with "..." at its end, and the places are tried again. A label
// that fits nowhere even as its first character and "..." is not shown: a figure is never hidden
// behind a name.
//
// Labels are placed in the order given, so the caller puts first those that matter most (the
// current combatant).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/placement.h"

struct LabelRequest {
  // The figure the label belongs to: the box it covers on the screen.
  Box figure;
  // The text, one line for each element (a name and, under it, a state word); the first line is
  // the one shortened when space is short.
  std::vector<std::string> lines;
};

struct PlacedLabel {
  bool shown = false;
  // The box the label takes; its lines are drawn from the top-left corner down.
  Box box;
  // The lines as drawn: the first may be shortened with "...".
  std::vector<std::string> lines;
};

// The width of a line of text, in screen units.
using LabelMeasure = std::function<float(const std::string&)>;

struct LabelLayout {
  // Height of one line of text.
  float lineHeight = 1.5f;
  // The space left between a figure and its label.
  float gap = 0.3f;
  // How many lines further out from a figure a label may be stacked, and how many rings round it
  // it may try.
  int stackLevels = 6;
};

// A line that ties a label placed away from its figure back to it: from the nearest point of the
// figure's box to the nearest point of the label's.
struct LabelLeader {
  float fromX = 0, fromY = 0, toX = 0, toY = 0;
};

// The leader of a label whose box lies further than `near` from its figure's; none when it lies
// closer (beside the figure, the label needs none) or the boxes overlap.
std::optional<LabelLeader> leaderLine(const Box& figure, const Box& label, float near);

// One answer per request, in the same order.
std::vector<PlacedLabel> placeLabels(const std::vector<LabelRequest>& requests, const Box& view,
                                     const LabelMeasure& measure, const LabelLayout& layout = {});
