#pragma once
// A hexagonal map that fills the whole screen (viewport 1024 x 768 pixels at the top-left corner)
// under the scripted window library, with its six events recorded into the dispatcher log, and
// the arithmetic that says where the start camera shows a map point.
//
// The start camera stands at (0, 0, 20) and looks straight down: a point (x, y) at height h lies
// at pixel (512 + x * k, 384 + y * k) with k = 1000 / (20 - h).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dispatcher_fixture.h"
#include "editors/list_entry.h"
#include "map/map.h"

namespace map_test {

// Receives the map's events and writes them into a log.
class EventLog {
 public:
  explicit EventLog(std::string* log) : log_(log) {}

  int droppedOnCell(Window*) { return note("droppedOnCell"); }
  int occupiedCellClicked(Window*) { return note("occupiedCellClicked"); }
  int occupiedCellEntered(Window*) { return note("occupiedCellEntered"); }
  int emptyCellClicked(Window*) { return note("emptyCellClicked"); }
  int emptyCellEntered(Window*) { return note("emptyCellEntered"); }
  int pathRightClicked(Window*) { return note("pathRightClicked"); }

  void connect(Map& map) {
    map.droppedOnCell = Callback(this, &EventLog::droppedOnCell);
    map.occupiedCellClicked = Callback(this, &EventLog::occupiedCellClicked);
    map.occupiedCellEntered = Callback(this, &EventLog::occupiedCellEntered);
    map.emptyCellClicked = Callback(this, &EventLog::emptyCellClicked);
    map.emptyCellEntered = Callback(this, &EventLog::emptyCellEntered);
    map.pathRightClicked = Callback(this, &EventLog::pathRightClicked);
  }

 private:
  int note(const std::string& entry) {
    ui_test::note(log_, entry);
    return 0;
  }
  std::string* log_;
};

// A row of a character list, at a fixed place and size whatever the font measures.
class CharacterRow : public ListEntry<Character> {
 public:
  CharacterRow(Window* parent, Character* character)
      : ListEntry<Character>(parent, character, 1, 1, 8, 3.5) {
    name = "row";
    width = 8;
    height = 4;
    dragDrop = true;
  }
};

// A pixel in the middle of a CharacterRow at its default place.
constexpr int kRowX = 51;
constexpr int kRowY = 23;

class MapTest : public ui_test::DispatchTest {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 5;

  MapTest() {
    map = new HexMap(&root);
    map->name = "map";
    EXPECT_TRUE(map->layOutHexagons(kColumns, kRows));
    map->setGeometry(0, 0, 100, 100);
    events.connect(*map);
  }

  Cell& cell(int column, int row) { return *map->cellAtIndex(column, row); }

  // Pixel of a map point for the start camera.
  static int pixelX(float x, float h = 0) {
    return static_cast<int>(std::lround(512 + x * 1000 / (20 - h)));
  }
  static int pixelY(float y, float h = 0) {
    return static_cast<int>(std::lround(384 + y * 1000 / (20 - h)));
  }
  void moveToCell(int column, int row) {
    const Cell& c = cell(column, row);
    moveToPixel(pixelX(c.centre.x, c.height), pixelY(c.centre.y, c.height));
  }

  // The dispatcher log, then cleared.
  std::string takeLog() {
    std::string result = log;
    log.clear();
    return result;
  }

  HexMap* map = nullptr;  // owned by root
  EventLog events{&log};
};

// The camera looking along `forward` from `position`, with any right and up axes square to it.
inline void lookAlong(Camera& camera, Vec3 position, Vec3 forward, Vec3 right) {
  const float f = std::sqrt(dot(forward, forward));
  forward = (1 / f) * forward;
  const Vec3 up{forward.y * right.z - forward.z * right.y,
                forward.z * right.x - forward.x * right.z,
                forward.x * right.y - forward.y * right.x};
  camera.right.set(right);
  camera.up.set(up);
  camera.forward.set(forward);
  camera.position.set(position);
}

}  // namespace map_test
