/*
 * Turns pointer input over the map into changes of the party's fog, and wires the strip's controls
 * to the same PartySight. A held button or a click leads to a stroke, which finds the cell under
 * the pointer and marks the sight as unsaved; finish then writes it once the stroke is over. Input
 * that does not paint is handed on to the map.
 */
#include "map/fog_brush.h"

#include <string>

#include "map/map.h"
#include "map/party_sight.h"
#include "ui/button.h"
#include "ui/input_state.h"
#include "ui/switch.h"
#include "ui/toolbar_switch.h"

namespace {

// Right of the painting controls on the map's top strip, in units inside the map window.
constexpr float kControlsY = 0.5f;
constexpr float kControlsHeight = 2.5f;
// Each control starts half a unit after the one before it ends, for example 17.5 + 6 = 23.5 and
// the next at 24, so a changed width moves all that follow.
constexpr float kFogX = 17.5f;
constexpr float kFogWidth = 6;
constexpr float kRadiusX = 24;
constexpr float kRadiusWidth = 8;
constexpr float kNoFogX = 32.5f;
constexpr float kNoFogWidth = 8;
constexpr float kShareX = 41;
constexpr float kShareWidth = 11;
// The layer begins below the strip, so that the controls stay in reach.
constexpr float kLayerTop = 3.5f;

}  // namespace

FogBrush::FogBrush(Map& map, PartySight& sight)
    : Window(&map, 0, kLayerTop, map.width, map.height - kLayerTop, ""), map_(map), sight_(&sight) {
  // Only the layer is hidden at the start: the controls are children of the map, not of the layer,
  // so they do not depend on its visibility.
  visible = false;
  brushSwitch = new ToolbarSwitch(&map, "Fog", kFogX, kControlsY, kFogWidth, kControlsHeight);
  brushSwitch->onClick = Callback(this, &FogBrush::brushSwitched);
  radiusButton = new Button(&map, "", kRadiusX, kControlsY, kRadiusWidth, kControlsHeight);
  radiusButton->onClick = Callback(this, &FogBrush::radiusUp);
  radiusButton->onRightClick = Callback(this, &FogBrush::radiusDown);
  showRadius();
  noFogSwitch =
      new ToolbarSwitch(&map, "No fog", kNoFogX, kControlsY, kNoFogWidth, kControlsHeight);
  // The switch says "No fog", so its state is the inverse of fogOn here and in fogSwitched.
  noFogSwitch->state = !sight.fogOn();
  noFogSwitch->onClick = Callback(this, &FogBrush::fogSwitched);
  shareSwitch =
      new ToolbarSwitch(&map, "Show players", kShareX, kControlsY, kShareWidth, kControlsHeight);
  shareSwitch->state = sight.overlaysShown();
  shareSwitch->onClick = Callback(this, &FogBrush::shareSwitched);
}

int FogBrush::shareSwitched(Window* sender) {
  auto* s = dynamic_cast<Switch*>(sender);
  if (s != nullptr && sight_ != nullptr) sight_->setOverlaysShown(s->state);
  return 0;
}

void FogBrush::draw(float) {}

void FogBrush::showRadius() {
  radiusButton->caption = "Radius " + std::to_string(radius_);
}

int FogBrush::brushSwitched(Window* sender) {
  auto* s = dynamic_cast<Switch*>(sender);
  if (s != nullptr) visible = s->state;
  // Over the whole map, whatever its size is now.
  width = map_.width;
  height = map_.height - kLayerTop;
  return 0;
}

int FogBrush::radiusUp(Window*) {
  radius_ = radius_ >= kMaxRadius ? 0 : radius_ + 1;
  showRadius();
  return 0;
}

int FogBrush::radiusDown(Window*) {
  radius_ = radius_ <= 0 ? kMaxRadius : radius_ - 1;
  showRadius();
  return 0;
}

int FogBrush::fogSwitched(Window* sender) {
  auto* s = dynamic_cast<Switch*>(sender);
  if (s != nullptr && sight_ != nullptr) sight_->setFogOn(!s->state);
  return 0;
}

void FogBrush::stroke(bool reveal) {
  if (sight_ == nullptr || map_.cells.empty()) return;
  Vec3 hit;
  const Cell* cell = map_.pickCell(static_cast<float>(inputState.pointerX),
                                   static_cast<float>(inputState.pointerY), hit);
  // Checked before the subtraction below, which gives a valid index only for a cell in the same
  // array as the first one, laid out in the order of map_.cells.
  if (cell == nullptr || !map_.ownsCell(cell)) return;
  sight_->brush(static_cast<std::size_t>(cell - map_.cells.front()), radius_, reveal);
  unsaved_ = true;
}

void FogBrush::finish() {
  // Clearing the flag makes repeated calls cheap: mouseMoved calls this on every move without a
  // painting button, yet only the first after a stroke saves.
  if (unsaved_ && sight_ != nullptr) sight_->save();
  unsaved_ = false;
}

void FogBrush::mouseMoved(int dx, int dy) {
  // Left is tested first, so with both buttons held the brush reveals.
  if (inputState.leftDown) {
    stroke(true);
  } else if (inputState.rightDown) {
    stroke(false);
  } else {
    finish();
  }
  // The map still follows the pointer: its hover, and the orbit of the middle button.
  if (!inputState.leftDown && !inputState.rightDown) map_.mouseMoved(dx, dy);
}

void FogBrush::mouseWheel(int delta) {
  map_.mouseWheel(delta);
}

void FogBrush::buttonPressed(int button) {
  map_.buttonPressed(button);
}

void FogBrush::buttonReleased(int button) {
  map_.buttonReleased(button);
}

void FogBrush::clicked() {
  // Paints at the pointer's present place, so a click needs no movement to take effect, and saves
  // without waiting for the next move.
  stroke(true);
  finish();
}

void FogBrush::rightClicked() {
  stroke(false);
  finish();
}
