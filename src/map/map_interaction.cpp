// Pointer interaction of the map: picking the cell under the pointer, hover tracking and the map
// events, clicks, the right-Shift leg commit, drops of characters, the right click's figure menu
// and cell editor, and the right-button pan and middle-button orbit of the camera.
//
// Hazard: the six map events run handlers of the combat tool, which may open dialogues or change
// the map's paths. Every event is the last thing its handler here does, so nothing of the map is
// touched after a callback returns.

#include <algorithm>
#include <vector>

#include "editors/list_entry.h"
#include "map/cell_editor.h"
#include "map/figure_menu.h"
#include "map/map.h"
#include "map/map_painter.h"
#include "map/standee.h"
#include "platform/window_library.h"
#include "rules/character.h"
#include "ui/input_state.h"

namespace {

// The map rectangle that a ray from a camera outside it must cross, pulled a millimetre inwards
// so that the entry point lies inside a border cell rather than on the rectangle's edge.
constexpr float kEntryInset = 0.001f;
// Beyond this ray parameter an entry into the map counts as no entry.
constexpr float kFarEntry = 1e9f;

// Makes `cell` the hovered cell and raises the entered event for it. Nothing happens when it is
// the hovered cell already.
void trackHover(Map& map, Cell* cell) {
  if (cell == map.hoveredCell) return;
  map.hoveredCell = cell;
  inputState.destroyBalloon();
  if (cell == nullptr) {
    map.clearPreview();
  } else if (cell->occupant != nullptr) {
    map.occupiedCellEntered(&map);
  } else {
    map.emptyCellEntered(&map);
  }
}

Cell* cellUnderPointer(Map& map) {
  Vec3 hit;
  return map.pickCell(static_cast<float>(inputState.pointerX),
                      static_cast<float>(inputState.pointerY), hit);
}

}  // namespace

namespace {

// Where a ray from a camera that is not above the map, starting at `out` in direction `d`,
// enters the map rectangle: `out` moves there and the answer is the cell there, or none when the
// ray misses the map or reaches the ground first.
Cell* entryIntoMap(const Map& map, const Vec3& d, Vec3& out) {
  const float left = 0.25f + kEntryInset, top = 0.5f + kEntryInset;
  const float right = 0.75f * static_cast<float>(map.columns) - kEntryInset;
  const float bottom = static_cast<float>(map.rows) - kEntryInset;
  const Vec3 rectangle[4] = {
      {left, top, 0}, {right, top, 0}, {right, bottom, 0}, {left, bottom, 0}};
  float entry = -1;
  for (int i = 0; i < 4; ++i) {
    const float t = crossEdge(out, d, rectangle[i], rectangle[(i + 1) % 4]);
    if (t > 0 && t < kFarEntry && (entry < 0 || t < entry)) entry = t;
  }
  if (entry < 0) return nullptr;
  out = out + entry * d;
  if (out.z < 0) return nullptr;  // the ray reaches the ground before the map
  return map.cellAt(out.x, out.y);
}

// The walk from prism to prism along the ray from `out` (above or in `cell`) in direction `d`:
// the first cell whose prism the ray enters, with `out` at the hit point, or none when the ray
// leaves the map. A straight ray crosses every cell at most once; the bound only guards against
// a cycle that float rounding on a corner might produce.
Cell* walkPrisms(const Map& map, Cell* cell, const Vec3& d, Vec3& out) {
  const size_t maxSteps = 2 * map.cells.size() + 8;
  Cell* previous = nullptr;
  Cell* beforePrevious = nullptr;
  for (size_t step = 0; step < maxSteps; ++step) {
    if (out.z < cell->height) return cell;  // inside the prism

    const int n = std::clamp(cell->sideCount, 0, Cell::kMaxSides);
    int exitSide = -1;
    float t = 0;
    for (int i = 0; i < n; ++i) {
      const float ti = crossEdge(out, d, cell->corners[i], cell->corners[(i + 1) % n]);
      if (ti < 0) continue;
      const Cell* neighbour = cell->neighbours[i];
      if (neighbour == nullptr || (neighbour != previous && neighbour != beforePrevious)) {
        exitSide = i;
        t = ti;
        break;
      }
    }
    if (exitSide < 0) {
      // No side ahead: the ray runs straight up or down inside this cell (the camera looking
      // vertically down on it). Going down, it meets the top.
      if (!(d.z < 0)) return nullptr;
      out = out + ((cell->height - out.z) / d.z) * d;
      return cell;
    }

    if (out.z + t * d.z < cell->height) {
      // The ray dips below the top before it leaves this cell: it hits the top face.
      out = out + ((cell->height - out.z) / d.z) * d;
      return cell;
    }
    out = out + t * d;
    Cell* next = cell->neighbours[exitSide];
    if (next == nullptr) return nullptr;
    beforePrevious = previous;
    previous = cell;
    cell = next;
  }
  return nullptr;
}

// The cells of the map on which a figure stands: those whose occupant names them back. Found from
// the rosters, as the drawing finds them, so a character that is gone is never followed.
std::vector<Cell*> figureCells(const Map& map) {
  std::vector<Cell*> found;
  for (const auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (Character* character : *roster) {
      Cell* cell = character->cell;
      if (cell != nullptr && cell->occupant == character && map.ownsCell(cell)) {
        found.push_back(cell);
      }
    }
  }
  return found;
}

}  // namespace

Cell* Map::pickCell(float px, float py, Vec3& out) {
  const Vec3 origin = camera.location();
  const Vec3 d = rayThrough(px, py);
  out = origin;
  Cell* cell = cellAt(out.x, out.y);
  // The camera is not above the map: start where the ray enters it.
  if (cell == nullptr) cell = entryIntoMap(*this, d, out);
  if (cell != nullptr) cell = walkPrisms(*this, cell, d, out);

  // In the tilted view a figure stands up over its cell and hides what lies behind it: a ray
  // through its standee picks the figure's cell, unless a cell nearer the camera hides the
  // standee first.
  if (!standeesShown(camera.tilt())) return cell;
  const auto standee =
      nearestStandee(figureCells(*this), standeeSide(camera.right.xyz()), origin, d);
  if (!standee) return cell;
  if (cell != nullptr && dot(out - origin, d) < standee->t * dot(d, d)) return cell;
  out = origin + standee->t * d;
  return standee->cell;
}

Vec3 Map::groundPointAt(float px, float py) {
  Vec3 point;
  if (pickCell(px, py, point) != nullptr) return point;
  planeHit(px, py, point, 0);
  return point;
}

void Map::mouseEntered() {
  WindowTracker self(this);
  Window::mouseEntered();  // onEnter may have taken the map away
  if (self) trackHover(*this, cellUnderPointer(*this));
}

void Map::mouseMoved(int dx, int dy) {
  const float px = static_cast<float>(inputState.pointerX);
  const float py = static_cast<float>(inputState.pointerY);
  Vec3 hit;  // where the brush paints, while it paints
  Cell* cell = pickCell(px, py, hit);
  const bool painted =
      painter != nullptr &&
      painter->pointerMoved(*this, cell, hit, inputState.leftDown, inputState.rightDown);
  // With the wall tools the right button is the brush that takes walls down, not the pan.
  if (inputState.rightDown && !(painted && painter->takesRightButton())) {
    // Drag the ground: the point that was under the pointer stays under it.
    const Vec3 a = groundPointAt(px - static_cast<float>(dx), py - static_cast<float>(dy));
    Vec3 b;
    planeHit(px, py, b, a.z);
    camera.pan(a, b);
    inputState.pressed = nullptr;  // releasing the button now is not a right click
  }
  if (inputState.middleDown) {
    // Orbit about the point under the press position; the pointer is held in place there.
    const int holdX = inputState.pressX, holdY = inputState.pressY;
    const Vec3 pivot = groundPointAt(static_cast<float>(holdX), static_cast<float>(holdY));
    camera.orbit(&pivot, dx, dy);
    glfw2::library().setMousePos(holdX, holdY);
    inputState.pointerX = holdX;
    inputState.pointerY = holdY;
    inputState.pressed = nullptr;
  }
  if (inputState.leftDown && shiftHeld() && !(painter != nullptr && painter->painting())) {
    // Shift and a drag lay the ruler from the cell where the button went down.
    Vec3 scratch;
    Cell* start = pickCell(static_cast<float>(inputState.pressX),
                           static_cast<float>(inputState.pressY), scratch);
    if (start != nullptr && cell != nullptr) ruler.measure(*start, *cell);
    if (ruler.shown) inputState.pressed = nullptr;  // releasing the button now is not a click
  }

  trackHover(*this, cell);
}

void Map::keyPressed(int key) {
  if (key == glfw2::kKeyHome) camera.lookDownFrom(0, 0, kMapStartHeight);
  // Ctrl+Z takes the last brush stroke back while painting. Ctrl and Z may arrive in one batch,
  // after Ctrl was let go, so the key before counts as well.
  const bool ctrl = inputState.keyDown[glfw2::kKeyLCtrl] || inputState.keyDown[glfw2::kKeyRCtrl] ||
                    previousKey_ == glfw2::kKeyLCtrl || previousKey_ == glfw2::kKeyRCtrl;
  previousKey_ = key;
  if (key == 'Z' && ctrl && painter != nullptr && painter->painting()) painter->undo();
}

void Map::buttonPressed(int) {
  // The middle button gives the map the keyboard, so the arrow and page keys steer the camera.
  inputState.keyboardFocus = this;
}

void Map::clicked() {
  if (painter != nullptr && painter->painting()) {
    Vec3 hit;
    Cell* cell = pickCell(static_cast<float>(inputState.pointerX),
                          static_cast<float>(inputState.pointerY), hit);
    if (painter->leftClicked(*this, cell, hit)) return;
  }
  if (hoveredCell == nullptr) return;
  if (glfw2::library().getKey(glfw2::kKeyRShift) == glfw2::kPress) {
    // A leg of a longer move: the tentative way to this cell joins the committed path.
    if (hoveredCell->occupant == nullptr) commitPreview();
    return;
  }
  if (hoveredCell->occupant != nullptr) {
    occupiedCellClicked(this);
  } else {
    emptyCellClicked(this);
  }
}

void Map::rightClicked() {
  if (painter != nullptr && painter->painting() && painter->takesRightButton()) {
    Vec3 hit;
    Cell* cell = pickCell(static_cast<float>(inputState.pointerX),
                          static_cast<float>(inputState.pointerY), hit);
    if (painter->rightClicked(*this, cell, hit)) return;
  }
  if (hoveredCell != nullptr) {
    // The cell editor raises an open one itself.
    if (hoveredCell->occupant != nullptr) {
      const UnitPoint pointer{static_cast<float>(inputState.pointerX / kPixelsPerUnitX),
                              static_cast<float>(inputState.pointerY / kPixelsPerUnitY)};
      new FigureMenu(*this, *hoveredCell->occupant, pointer);
    } else {
      EditWindow<Cell>::open(rootOf(this), *hoveredCell, *this);
    }
  }
  if (!path.empty()) pathRightClicked(this);
}

bool Map::dropReceived(Window* dragged) {
  // Any row of a character: the character and NPC lists, a faction's members, the combatants.
  const auto* entry = dynamic_cast<const ListEntry<Character>*>(dragged);
  if (entry == nullptr) return false;
  Character* character = entry->record;
  if (character == nullptr || hoveredCell == nullptr) return false;
  placeCharacter(*character, *hoveredCell);
  droppedOnCell(this);
  // Refused for the dispatcher, so the list row goes back to its list; the character itself now
  // stands on the map.
  return false;
}
