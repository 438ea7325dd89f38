/*
 * Keeps the map's sight overlay and one panel line in step with the fight, polled through
 * `refresh` instead of being told of changes. The line to the hovered figure is worked out anew on
 * each call, while the shade is kept until its map, viewer cell or terrain revision differs. Both
 * parts take the viewer from the fight's current combatant and clear their output when their
 * conditions fail.
 */
#include "combat/sight_view.h"

#include <cstdio>

#include "combat/combat.h"
#include "map/field_of_view.h"
#include "map/map.h"
#include "map/sight.h"
#include "rules/character.h"
#include "ui/input_state.h"
#include "ui/label.h"
#include "ui/switch.h"
#include "ui/toolbar_switch.h"

namespace {

// In the free strip between the last row of switches and "Save Map", and in the panel between
// its action buttons and "End Turn".
constexpr float kSwitchX = 1;
constexpr float kSwitchY = 91.2f;
constexpr float kSwitchWidth = 19;
constexpr float kSwitchHeight = 1.6f;
constexpr float kLineX = 2;
constexpr float kLineY = 30.25f;
constexpr float kLineWidth = 18;
constexpr float kLineHeight = 1.5f;
constexpr float kSmallText = 1.25f;
// The panel column's right side.
constexpr float kPanelRight = 20;

}  // namespace

std::string sightLineText(const SightAnswer& answer) {
  // The counts decide before the blocker does: with three points, 3 seen is clear, 1 or 2 is
  // partly hidden, and only 0 goes on to name what blocks.
  if (answer.pointsSeen >= kSightPointCount) return "Line of sight: clear";
  if (answer.pointsSeen > 0) {
    char text[512];
    std::snprintf(text, sizeof text, "Line of sight: partly hidden (%d of %d)", answer.pointsSeen,
                  kSightPointCount);
    return text;
  }
  switch (answer.blocker.kind) {
    case SightBlocker::Kind::Wall:
      return "Line of sight: blocked by a wall";
    case SightBlocker::Kind::Ground:
      return "Line of sight: blocked by the ground";
    default:
      return "Line of sight: blocked";
  }
}

SightView::SightView(Combat& combat) : combat_(combat) {
  sightSwitch =
      new ToolbarSwitch(&combat, "Sight", kSwitchX, kSwitchY, kSwitchWidth, kSwitchHeight);
  sightSwitch->textSize = kSmallText;
  lineLabel = new FittedLabel(&combat, "", kLineX, kLineY, kLineWidth, kLineHeight);
  lineLabel->rightEdge = kPanelRight;
  lineLabel->textSize = kSmallText;
}

void SightView::refresh() {
  Map* map = combat_.map;
  if (map == nullptr) {
    lineLabel->caption.clear();
    return;
  }
  refreshLine(*map);
  refreshShade(*map);
}

void SightView::refreshLine(Map& map) {
  const auto* hex = dynamic_cast<const HexMap*>(&map);
  const Character* current = combat_.fight.current();
  const Cell* hovered = map.hoveredCell;
  // The cell and its occupant must point at each other, and the occupant must not be the viewer.
  // The map must own both cells before any sight is worked out between them.
  const bool shown = hex != nullptr && current != nullptr && !combat_.busy() &&
                     inputState.hovered == &map && hovered != nullptr && map.ownsCell(hovered) &&
                     map.ownsCell(current->cell) && hovered->occupant != nullptr &&
                     hovered->occupant != current && hovered->occupant->cell == hovered;
  if (!shown) {
    map.sightOverlay.hideLine();
    lineLabel->caption.clear();
    return;
  }
  const SightAnswer answer = lineOfSight(*hex, current->cell, hovered);
  map.sightOverlay.showLine(*current->cell, *hovered, answer);
  lineLabel->caption = sightLineText(answer);
}

void SightView::refreshShade(Map& map) {
  const auto* hex = dynamic_cast<const HexMap*>(&map);
  const Character* current = combat_.fight.current();
  if (hex == nullptr || !sightSwitch->state || current == nullptr || !map.ownsCell(current->cell)) {
    if (map.sightOverlay.shading()) map.sightOverlay.clearShade();
    // No cell has the index -1, so the next shade is made afresh.
    shadedFrom_ = -1;
    return;
  }
  // Must come before the comparison below, which reads the revision that this brings up to date.
  terrain_.sync(*hex);
  // The viewer's index counted from the map's first cell; the ownership check above has to pass
  // before this subtraction.
  const auto from = static_cast<int32_t>(current->cell - map.cells.front());
  // The overlay is asked as well, since matching keys do not help if its shade has been cleared
  // meanwhile.
  if (map.sightOverlay.shading() && shadedMap_ == &map && shadedFrom_ == from &&
      shadedRevision_ == terrain_.revision()) {
    return;
  }
  map.sightOverlay.shadeUnseen(map, fieldOfView(terrain_, from));
  shadedMap_ = &map;
  shadedFrom_ = from;
  shadedRevision_ = terrain_.revision();
}
