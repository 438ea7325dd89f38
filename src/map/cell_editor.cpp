#include "map/cell_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "map/map.h"
#include "ui/input_state.h"
#include "ui/label.h"
#include "ui/num_edit.h"
#include "ui/switch.h"

namespace {

constexpr float kWidth = 23;
constexpr float kHeight = 16;
constexpr float kRowHeight = 1.5f;

// The editor opens below and to the left of the pointer, but never so far right or down that
// it leaves the screen.
constexpr float kPointerOffsetX = -11;
constexpr float kPointerOffsetY = 6;
constexpr float kMaxX = 75;
constexpr float kMaxY = 80;

// The ellipse the side switches stand on: its middle, and the horizontal and vertical radii.
// The vertical radius is the decimal number as a float, not 10/3.
constexpr float kSidesX = 18.5f;
constexpr float kSidesY = 10.5f;
constexpr float kSidesRadiusX = 2.5f;
constexpr float kSidesRadiusY = 3.33333f;
constexpr float kSideWidth = 1.5f;
constexpr float kSideHeight = 2;

}  // namespace

Window* EditWindow<Cell>::open(Window* parent, Cell& cell, Map& map) {
  // An observer that is no window (none is made today) has nothing to show; a new editor opens
  // then.
  for (_Observer* observer : cell.observers) {
    if (auto* open = dynamic_cast<Window*>(observer)) {
      open->raise();
      return open;
    }
  }
  return new EditWindow<Cell>(parent, cell, map);
}

EditWindow<Cell>::EditWindow(Window* parent, Cell& cell, Map& map)
    : _EditWindow<Cell>(&cell, parent, "Edit Cell"),
      map(map),
      sideCount(std::clamp(cell.sideCount, 0, Cell::kMaxSides)) {
  // Only the right and bottom edges are guarded here. The frame takes its opening place from this
  // at its first build (editors/editor_place.h), which keeps it on the screen near the left edge
  // too and moves it off the combat tool's round buttons.
  x = std::min(inputState.pointerUnitsX + kPointerOffsetX, kMaxX);
  y = std::min(inputState.pointerUnitsY + kPointerOffsetY, kMaxY);

  // Only the dice counts of the four codes are offered; their pips stay as they are.
  const struct {
    const char* caption;
    int* target;
    float y;
    float fieldX;
    float fieldWidth;
  } rows[] = {
      {"Light:", &cell.light.dice, 3.5f, 6, 16},
      {"Cover:", &cell.cover.dice, 5.5f, 6, 16},
      {"Protect:", &cell.protection.dice, 7.5f, 8.5f, 7},
      {"Hardness:", &cell.hardness.dice, 9.5f, 8.5f, 7},
      {"Difficulty:", &cell.difficulty, 11.5f, 8.5f, 7},
  };
  for (const auto& row : rows) {
    new Label(this, row.caption, 0.5f, row.y, 4, kRowHeight);
    auto* field =
        new DirectNumEdit(this, row.target, row.fieldX, row.y, row.fieldWidth, kRowHeight);
    field->onChange = Callback(this, &EditWindow<Cell>::fieldChanged);
  }

  sideSwitches.reserve(static_cast<size_t>(sideCount));
  for (int side = 0; side < sideCount; ++side) {
    const float angle =
        2 * std::numbers::pi_v<float> * static_cast<float>(side) / static_cast<float>(sideCount);
    auto* sideSwitch = new Switch(this, "", kSidesX + kSidesRadiusX * std::sin(angle),
                                  kSidesY - kSidesRadiusY * std::cos(angle), kSideWidth,
                                  kSideHeight, std::to_string(side));
    sideSwitch->state = cell.walls[side];
    sideSwitch->onClick = Callback(this, &EditWindow<Cell>::sideSwitchPressed);
    sideSwitches.push_back(sideSwitch);
  }

  setSize(kWidth, kHeight);
}

void EditWindow<Cell>::build() {
  if (watched.empty()) {
    // The cell is gone. The frame deletes itself when that happens, so this is not reached; a
    // build runs inside the draw traversal and must not delete the editor, so it only hides it.
    visible = false;
    return;
  }
  for (int side = 0; side < sideCount; ++side) sideSwitches[side]->state = record->walls[side];
}

int EditWindow<Cell>::sideSwitchPressed(Window* sender) {
  const auto* sideSwitch = dynamic_cast<const Switch*>(sender);
  if (sideSwitch == nullptr || record == nullptr) return 0;
  const std::string& name = sideSwitch->name;
  int side = -1;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), side);
  if (error != std::errc() || end != name.data() + name.size() || side < 0 || side >= sideCount)
    return 0;
  record->walls[side] = sideSwitch->state;
  map.cellChanged(*record);
  // Observers may close this editor: nothing of it is touched afterwards.
  record->notify();
  return 0;
}

int EditWindow<Cell>::fieldChanged(Window*) {
  if (record != nullptr) map.cellChanged(*record);
  return 0;
}
