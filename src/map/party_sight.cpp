/*
 * Answers how each cell of a map is fogged for the party, and keeps the seen cells and the fog
 * switch in a file. The tracker holds the present view and the seen cells; this class adds the two
 * switches, the saving and version_, which counts up when one of its methods changes the state.
 * fogAt combines switch, view and seen cells for one cell.
 */
#include "map/party_sight.h"

#include <string_view>
#include <utility>

#include "map/map.h"
#include "map/sight_seen_file.h"
#include "records/atomic_file.h"
#include "records/record_reader.h"

namespace {

constexpr std::string_view kFogOffLine = "fog|off";

// Whether the text of a seen file says that its map has no fog: a line "fog|off" after the rows.
bool saysFogOff(const std::string& text) {
  RecordReader reader(text);
  while (!reader.atEnd()) {
    if (reader.readLineView() == kFogOffLine) return true;
  }
  return false;
}

}  // namespace

std::string seenFileNameFor(const std::string& mapFileName) {
  // Only the last dot counts: "old.cave.map6" gives "old.cave.seen".
  const std::size_t dot = mapFileName.rfind('.');
  const std::string stem = dot == std::string::npos ? mapFileName : mapFileName.substr(0, dot);
  return stem + ".seen";
}

// Carries the changes between after and now over to target. With target {1, 2}, after {1} and now
// {1, 3}, cell 3 was added since and goes in, while 2 did not change and stays as target has it:
// {1, 2, 3}. Sets of different sizes cannot be matched by index, so now is returned.
FieldOfView mergeSeen(const FieldOfView& target, const FieldOfView& after, const FieldOfView& now) {
  if (target.columns() != now.columns() || target.rows() != now.rows() ||
      after.columns() != now.columns() || after.rows() != now.rows()) {
    return now;
  }
  FieldOfView merged(now.columns(), now.rows());
  for (std::size_t i = 0; i < now.cellCount(); ++i) {
    const bool keep = now.contains(i) != after.contains(i) ? now.contains(i) : target.contains(i);
    if (keep) merged.insert(i);
  }
  return merged;
}

PartySight::PartySight(const HexMap& map, std::filesystem::path seenFile)
    : map_(map), tracker_(map), file_(std::move(seenFile)) {
  // The stored cells go in before the first update, which then works on top of them.
  if (!file_.empty()) {
    std::string text;
    if (readWholeFile(file_, text) == FileReadResult::Read) {
      tracker_.setSeenCells(readSeenFile(text, map.columns, map.rows));
      fogOn_ = !saysFogOff(text);
    }
  }
  tracker_.update();
}

bool PartySight::update() {
  // A copy, because the tracker changes its set in place. The file is written only when the seen
  // cells differ, not each time the view moves over known ground.
  const FieldOfView before = tracker_.seenCells();
  const bool changed = tracker_.update();
  if (!changed) return false;
  ++version_;
  if (!(tracker_.seenCells() == before)) save();
  return true;
}

Fog PartySight::fogAt(std::size_t cellIndex) const {
  // The view is asked before the seen cells, so a cell in view is never shown as merely
  // remembered.
  if (!fogOn_ || tracker_.partyView().contains(cellIndex)) return Fog::InView;
  return tracker_.seenCells().contains(cellIndex) ? Fog::Remembered : Fog::Unseen;
}

void PartySight::setSeenCells(const FieldOfView& seen) {
  tracker_.setSeenCells(seen);
  tracker_.update();
  ++version_;
  save();
}

void PartySight::brush(std::size_t centre, int radius, bool reveal) {
  if (centre >= map_.cells.size() || map_.cells[centre] == nullptr) return;
  FieldOfView seen = tracker_.seenCells();
  // A set of another size would not fit the cell indices, so the brush starts from an empty one.
  if (seen.cellCount() != map_.cells.size()) seen = FieldOfView(map_.columns, map_.rows);
  const Cell::Centre middle = map_.cells[centre]->centre;
  // Neighbouring middles lie about 0.87 to 1 apart; a little slack takes in the whole ring.
  const float reach = static_cast<float>(radius) + 0.2f;
  bool changed = false;
  for (std::size_t i = 0; i < map_.cells.size(); ++i) {
    const Cell* cell = map_.cells[i];
    if (cell == nullptr) continue;
    const float dx = cell->centre.x - middle.x, dy = cell->centre.y - middle.y;
    // Squares are compared to avoid a root. Radius 1 reaches 1.2, so a neighbour 1 apart passes
    // with 1 against 1.44; radius 0 takes the centre alone.
    if (dx * dx + dy * dy > reach * reach) continue;
    if (seen.contains(i) == reveal) continue;
    if (reveal) {
      seen.insert(i);
    } else {
      seen.erase(i);
    }
    changed = true;
  }
  if (!changed) return;
  // Nothing is written here; the brushed cells reach the file with the next save.
  tracker_.setSeenCells(seen);
  ++version_;
}

void PartySight::setFogOn(bool on) {
  if (on == fogOn_) return;
  fogOn_ = on;
  ++version_;
  save();
}

void PartySight::setOverlaysShown(bool shown) {
  if (shown == overlaysShown_) return;
  // Unlike the fog switch, this one is not part of the file, so there is nothing to save.
  overlaysShown_ = shown;
  ++version_;
}

WriteResult PartySight::save() {
  if (file_.empty()) return WriteResult{};
  std::string text = seenFileText(tracker_.seenCells());
  // Only the off state gets a line, so a file without it reads as fog on.
  if (!fogOn_) {
    text += kFogOffLine;
    text += '\n';
  }
  return replaceFileAtomically(file_, text);
}
