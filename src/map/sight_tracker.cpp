/*
 * Keeps the fields of view of the player characters on one map, their union, and the cells
 * gathered from that union over time. update syncs the terrain copy first, then rebuilds the
 * viewers, the union and the gathered cells in that order. fieldOf answers from the viewers of the
 * last update.
 */
#include "map/sight_tracker.h"

#include <utility>

#include "map/map.h"
#include "rules/character.h"

bool seesWithParty(const Character& character) {
  return character.cell != nullptr && character.woundLevel != WoundLevel::Killed &&
         character.woundLevel != WoundLevel::Unconscious && character.unconsciousRounds <= 0;
}

SightTracker::SightTracker(const HexMap& map) : map_(map) {}

bool SightTracker::update() {
  const bool terrainChanged = terrain_.sync(map_);
  if (seen_.columns() != map_.columns || seen_.rows() != map_.rows) {
    seen_ = FieldOfView(map_.columns, map_.rows);
  }
  // Built apart from viewers_, because the loop still looks up and copies earlier fields there;
  // the new list replaces the old one only afterwards.
  std::vector<Viewer> viewers;
  viewers.reserve(viewers_.size());
  for (const Character* character : playerCharacters) {
    if (!seesWithParty(*character) || !map_.ownsCell(character->cell)) continue;
    const auto cell = static_cast<int32_t>(character->cell - map_.cells.front());
    // A field depends on its cell and the terrain only, so on unchanged terrain a field made
    // from the same cell (by whoever stood there) is the same field.
    const Viewer* earlier = nullptr;
    if (!terrainChanged) {
      for (const Viewer& old : viewers_) {
        if (old.cell == cell) {
          earlier = &old;
          break;
        }
      }
    }
    viewers.push_back({character, cell, earlier ? earlier->field : fieldOfView(terrain_, cell)});
  }
  viewers_ = std::move(viewers);

  FieldOfView party(map_.columns, map_.rows);
  for (const Viewer& viewer : viewers_) party.unite(viewer.field);
  // Compared before party_ is overwritten. Viewers may move without a change being reported, as
  // long as the union stays the same.
  bool changed = !(party == party_);
  party_ = std::move(party);
  // This can hold even for an unchanged union, for instance after setSeenCells has put in a
  // smaller set.
  if (!party_.isSubsetOf(seen_)) {
    seen_.unite(party_);
    changed = true;
  }
  return changed;
}

const FieldOfView* SightTracker::fieldOf(const Character& character) const {
  for (const Viewer& viewer : viewers_) {
    if (viewer.character == &character) return &viewer.field;
  }
  return nullptr;
}

void SightTracker::setSeenCells(const FieldOfView& seen) {
  if (seen.columns() == map_.columns && seen.rows() == map_.rows) {
    seen_ = seen;
  } else {
    seen_ = FieldOfView(map_.columns, map_.rows);
  }
}
