#include "combat/fight_state.h"

#include <algorithm>
#include <map>
#include <set>

#include "combat/fight_view.h"
#include "fight/three_way.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/party_sight.h"
#include "records/character_file.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/item_fields.h"
#include "rules/updatable.h"

// ---------------------------------------------------------------------------------------------
// FightIdentities

FightIdentities::~FightIdentities() {
  clear();
}

uint64_t FightIdentities::idOf(Observed* object) {
  if (object == nullptr) return 0;
  const auto found = ids_.find(object);
  if (found != ids_.end()) return found->second;
  const uint64_t id = next_++;
  ids_[object] = id;
  objects_[id] = object;
  watched.push_back(object);
  object->observers.push_back(this);
  return id;
}

Observed* FightIdentities::find(uint64_t id) const {
  const auto found = objects_.find(id);
  return found == objects_.end() ? nullptr : found->second;
}

void FightIdentities::adopt(Observed* object, uint64_t id) {
  if (object == nullptr || id == 0) return;
  if (Observed* holder = find(id); holder != nullptr && holder != object) forget(holder);
  forget(object);
  ids_[object] = id;
  objects_[id] = object;
  watched.push_back(object);
  object->observers.push_back(this);
  next_ = std::max(next_, id + 1);
}

void FightIdentities::reserve(uint64_t upTo) {
  next_ = std::max(next_, upTo + 1);
}

void FightIdentities::clear() {
  for (Observed* object : watched) {
    auto& list = object->observers;
    list.erase(std::remove(list.begin(), list.end(), static_cast<_Observer*>(this)), list.end());
  }
  watched.clear();
  ids_.clear();
  objects_.clear();
  next_ = 1;
}

void FightIdentities::changed(Observed* record) {
  // A record being destroyed has already been taken out of `watched`; a record that is still
  // watched only changed, which means nothing here.
  if (std::find(watched.begin(), watched.end(), record) != watched.end()) return;
  const auto found = ids_.find(record);
  if (found == ids_.end()) return;
  objects_.erase(found->second);
  ids_.erase(found);
}

void FightIdentities::forget(Observed* object) {
  const auto found = ids_.find(object);
  if (found == ids_.end()) return;
  objects_.erase(found->second);
  ids_.erase(found);
  watched.erase(std::remove(watched.begin(), watched.end(), object), watched.end());
  auto& list = object->observers;
  list.erase(std::remove(list.begin(), list.end(), static_cast<_Observer*>(this)), list.end());
}

// ---------------------------------------------------------------------------------------------
// Capture

namespace {

bool onMap(const Character& c) {
  return c.cell != nullptr && c.cell->occupant == &c;
}

// The column and row of `cell` on `map`, or false. The grid is regular, so the cell's middle
// names its column and row; the table is searched only if that guess is wrong.
bool cellPlace(const Map* map, const Cell* cell, int& column, int& row) {
  if (map == nullptr || cell == nullptr || map->columns <= 0) return false;
  const int guessColumn = static_cast<int>((cell->centre.x - 0.5f) / 0.75f + 0.5f);
  const float top = cell->centre.y - 0.5f - ((guessColumn & 1) != 0 ? 0.5f : 0.0f);
  const int guessRow = static_cast<int>(top + 0.5f);
  if (map->cellAtIndex(guessColumn, guessRow) == cell) {
    column = guessColumn;
    row = guessRow;
    return true;
  }
  for (size_t i = 0; i < map->cells.size(); ++i) {
    if (map->cells[i] == cell) {
      column = static_cast<int>(i % static_cast<size_t>(map->columns));
      row = static_cast<int>(i / static_cast<size_t>(map->columns));
      return true;
    }
  }
  return false;
}

// The place of `c` among the characters of its roster that share its name; -1 outside the
// rosters.
int ordinalOf(const Character& c) {
  const auto& roster = c.isNPC ? nonPlayerCharacters : playerCharacters;
  int ordinal = 0;
  for (const Character* other : roster) {
    if (other == &c) return ordinal;
    if (other->name == c.name) ++ordinal;
  }
  return -1;
}

int factionOrdinalOf(const Faction& f) {
  int ordinal = 0;
  for (const Faction* other : factionList) {
    if (other == &f) return ordinal;
    if (other->name == f.name) ++ordinal;
  }
  return -1;
}

bool inInventory(const Character& c, const Item* item) {
  return std::find(c.inventory.begin(), c.inventory.end(), item) != c.inventory.end();
}

ItemState stateOf(FightIdentities& ids, Item& item) {
  return ItemState{ids.idOf(&item), std::shared_ptr<const Item>(item.clone())};
}

FightSnapshot::Phase snapshotPhase(FightPhase phase) {
  switch (phase) {
    case FightPhase::NotBegun:
    case FightPhase::Ended:
      return FightSnapshot::Phase::NotStarted;
    case FightPhase::Initiative:
      return FightSnapshot::Phase::Initiative;
    case FightPhase::Turns:
      return FightSnapshot::Phase::Turns;
    case FightPhase::AwaitingNextRound:
      return FightSnapshot::Phase::Stalled;
  }
  return FightSnapshot::Phase::NotStarted;
}

FightPhase fightPhase(FightSnapshot::Phase phase) {
  switch (phase) {
    case FightSnapshot::Phase::NotStarted:
      return FightPhase::NotBegun;
    case FightSnapshot::Phase::Initiative:
      return FightPhase::Initiative;
    case FightSnapshot::Phase::Turns:
      return FightPhase::Turns;
    case FightSnapshot::Phase::Stalled:
      return FightPhase::AwaitingNextRound;
  }
  return FightPhase::NotBegun;
}

// One capture of the fight in its phases: who the fight touches, each character's state, the
// factions, the grenades in flight and the fight model's own state.
class Capture {
 public:
  Capture(const Fight& fight, const FightView& view, FightIdentities& ids,
          const FightSnapshot* previous)
      : fight_(fight), view_(view), ids_(ids), previous_(previous) {}

  FightSnapshot take() {
    findInvolved();
    for (size_t n = 0; n < involved_.size(); ++n) captureCharacter(n);
    captureFactions();
    captureGrenades();
    captureFight();
    return std::move(s_);
  }

 private:
  void involve(Character* c) {
    if (c != nullptr && std::find(involved_.begin(), involved_.end(), c) == involved_.end()) {
      involved_.push_back(c);
    }
  }

  // Who the fight touches, in a stable order: combatants, then those on the map, then the
  // members of their factions; then everybody else, kept only with the fields a step could
  // change.
  void findInvolved() {
    for (Character* c : fight_.combatants()) involve(c);
    for (auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
      for (Character* c : *roster) {
        if (onMap(*c)) involve(c);
      }
    }
    for (size_t i = 0; i < involved_.size(); ++i) {
      Faction* f = involved_[i]->faction;
      if (f == nullptr || std::find(factions_.begin(), factions_.end(), f) != factions_.end()) {
        continue;
      }
      factions_.push_back(f);
      for (Character* member : f->members) involve(member);
    }
    fullCount_ = involved_.size();
    for (Character* c : playerCharacters) involve(c);
    for (Character* c : nonPlayerCharacters) involve(c);
  }

  void captureCharacter(size_t n) {
    Character* c = involved_[n];
    indexOf_[c] = static_cast<int>(s_.characters.size());
    CharacterState cs;
    cs.id = ids_.idOf(c);
    cs.isNPC = c->isNPC;
    cs.name = c->name;
    cs.ordinal = ordinalOf(*c);
    cs.full = n < fullCount_;
    copyCharacterFields(*c, cs, cs.full);
    if (onMap(*c)) cellPlace(view_.fightMap(), c->cell, cs.column, cs.row);
    if (cs.full) {
      for (const Penalty* p : c->penalties) {
        if (p != nullptr) cs.penalties.push_back(*p);
      }
      for (Item* item : c->inventory) {
        if (item != nullptr) cs.inventory.push_back(stateOf(ids_, *item));
      }
      if (c->weapon != nullptr && inInventory(*c, c->weapon)) cs.weapon = ids_.idOf(c->weapon);
      if (c->armor != nullptr && inInventory(*c, c->armor)) cs.armor = ids_.idOf(c->armor);
      cs.fileDigest = knownCharacterFileDigest(c->isNPC, c->name);
    }
    s_.characters.push_back(std::move(cs));
  }

  void captureFactions() {
    for (Faction* f : factions_) {
      FactionState fs;
      fs.id = ids_.idOf(f);
      fs.name = f->name;
      fs.ordinal = factionOrdinalOf(*f);
      fs.initiative = f->initiative;
      for (const Character* member : f->members) fs.members.push_back(indexOf_.at(member));
      s_.factions.push_back(std::move(fs));
    }
  }

  // The thrower of a grenade in flight: whoever held it in the snapshot before, or the thrower
  // that snapshot names for it.
  int ownerFromPrevious(uint64_t grenadeId) const {
    if (previous_ == nullptr) return -1;
    const CharacterState* owner = nullptr;
    for (const CharacterState& cs : previous_->characters) {
      for (const ItemState& item : cs.inventory) {
        if (item.id == grenadeId) owner = &cs;
      }
    }
    for (const FlyingGrenade& g : previous_->grenades) {
      if (g.item.id == grenadeId && g.owner >= 0 &&
          static_cast<size_t>(g.owner) < previous_->characters.size()) {
        owner = &previous_->characters[static_cast<size_t>(g.owner)];
      }
    }
    if (owner == nullptr) return -1;
    for (size_t i = 0; i < s_.characters.size(); ++i) {
      if (s_.characters[i].id == owner->id) return static_cast<int>(i);
    }
    return -1;
  }

  void captureGrenades() {
    for (const GrenadeInFlight& flying : fight_.grenades()) {
      FlyingGrenade g;
      g.item = stateOf(ids_, *flying.grenade);
      g.owner = ownerFromPrevious(g.item.id);
      g.where = flying.spot ? FlyingGrenade::Where::At : FlyingGrenade::Where::OffMap;
      if (flying.spot) {
        g.x = flying.spot->x;
        g.y = flying.spot->y;
      }
      s_.grenades.push_back(std::move(g));
    }
  }

  int indexFor(const Character* c) const {
    const auto found = indexOf_.find(c);
    return found == indexOf_.end() ? -1 : found->second;
  }

  // The fight model's state with those taken out and the blasts waiting in their "Kaboom"
  // boxes, and of the view what it shows: the combatant shown in detail, whether it is busy, the
  // map's camera.
  void captureFight() {
    for (Character* c : fight_.combatants()) s_.order.push_back(indexOf_.at(c));
    for (const Character* c : fight_.takenOut()) {
      if (const int index = indexFor(c); index >= 0) s_.takenOut.push_back(index);
    }
    if (const Map* map = view_.fightMap()) {
      const Camera& camera = map->camera;
      s_.camera = CameraPlace{camera.right.xyz(), camera.up.xyz(), camera.forward.xyz(),
                              camera.position.xyz()};
    }
    s_.position = fight_.passIndex();
    s_.current = indexFor(fight_.current());
    s_.shown = indexFor(view_.shownCombatant());
    s_.blasts = fight_.blasts();
    s_.busy = view_.busy();
    s_.fighting = fight_.fighting();
    s_.round = fight_.round();
    s_.phase = snapshotPhase(fight_.phase());
    if (PartySight* sight = view_.partySight()) {
      sight->update();
      s_.seen = sight->seenCells();
    }
  }

  const Fight& fight_;
  const FightView& view_;
  FightIdentities& ids_;
  const FightSnapshot* previous_;
  FightSnapshot s_;
  std::vector<Character*> involved_;
  std::vector<Faction*> factions_;
  size_t fullCount_ = 0;
  std::map<const Character*, int> indexOf_;
};

}  // namespace

FightSnapshot captureFight(const Fight& fight, const FightView& view, FightIdentities& ids,
                           const FightSnapshot* previous) {
  return Capture(fight, view, ids, previous).take();
}

// ---------------------------------------------------------------------------------------------
// Restore

namespace {

bool samePenalty(const Penalty& a, const Penalty& b) {
  return a.reason == b.reason && a.dice == b.dice && a.duration == b.duration &&
         a.applyTo == b.applyTo;
}

bool samePenalties(const std::vector<Penalty>& a, const std::vector<Penalty>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), samePenalty);
}

std::vector<uint64_t> idsOf(const std::vector<ItemState>& items) {
  std::vector<uint64_t> list;
  for (const ItemState& item : items) list.push_back(item.id);
  return list;
}

std::vector<Penalty> penaltiesOf(const Character& c) {
  std::vector<Penalty> list;
  for (const Penalty* p : c.penalties) {
    if (p != nullptr) list.push_back(*p);
  }
  return list;
}

using Place = std::pair<int, int>;
constexpr Place kOffMap{-1, -1};

// The middle of `cell` as the log writes places; (0, 0) for none.
fight_log::Spot spotOf(const Cell* cell) {
  if (cell == nullptr) return {};
  return {cell->centre.x, cell->centre.y};
}

// The free cell nearest to `wanted` (which is taken), or none on a full map.
Cell* nearestFreeCell(const Map& map, const Cell& wanted) {
  Cell* best = nullptr;
  float bestDistance = 0;
  for (Cell* cell : map.cells) {
    if (cell == nullptr || cell->occupant != nullptr) continue;
    const float d = distance(&wanted, cell);
    if (best == nullptr || d < bestDistance) {
      best = cell;
      bestDistance = d;
    }
  }
  return best;
}

// One restoration of a snapshot over the fight as it is now, in the order of its phases: the
// dialogues of the state left go, the items are pooled and handed out again, the figures are
// placed, the characters' fields and factions go back, and the fight model and the tool follow.
class Restoration {
 public:
  Restoration(Fight& fight, FightView& view, FightIdentities& ids, const FightSnapshot& target,
              const FightSnapshot* after, FiguresOffTarget figures)
      : fight_(fight),
        view_(view),
        map_(view.fightMap()),
        ids_(ids),
        target_(target),
        after_(after),
        figures_(figures) {}

  void run() {
    view_.closeRoundDialogues();
    findPeople();
    indexItems();
    poolItems();
    handOutItems();
    restoreGrenades();
    placeFigures();
    for (size_t i = 0; i < people_.size(); ++i) restoreCharacter(i);
    restoreFactions();
    restoreFight();
  }

 private:
  // The character's state right after the step; none when restoring exactly, or when the step
  // took the character out of the fight altogether.
  const CharacterState* afterStateOf(size_t i) const {
    const auto found = afterState_.find(target_.characters[i].id);
    return found != afterState_.end() ? found->second : nullptr;
  }
  Character* person(int index) const {
    return index >= 0 && static_cast<size_t>(index) < people_.size()
               ? people_[static_cast<size_t>(index)]
               : nullptr;
  }

  // The characters of the target that still exist, and their states after the step.
  void findPeople() {
    people_.assign(target_.characters.size(), nullptr);
    if (after_ != nullptr) {
      for (const CharacterState& cs : after_->characters) afterState_[cs.id] = &cs;
    }
    for (size_t i = 0; i < target_.characters.size(); ++i) {
      people_[i] = dynamic_cast<Character*>(ids_.find(target_.characters[i].id));
    }
  }

  // Item values by number, wherever the item was.
  void indexItems() {
    for (const CharacterState& cs : target_.characters) {
      for (const ItemState& item : cs.inventory) targetValue_[item.id] = item.value.get();
    }
    for (const FlyingGrenade& g : target_.grenades) targetValue_[g.item.id] = g.item.value.get();
    if (after_ == nullptr) return;
    for (const CharacterState& cs : after_->characters) {
      for (const ItemState& item : cs.inventory) afterValue_[item.id] = item.value.get();
    }
    for (const FlyingGrenade& g : after_->grenades) afterValue_[g.item.id] = g.item.value.get();
  }

  // Every item of the restored characters and every grenade in flight goes into a pool, out of
  // its list, and each inventory's numbers are merged; the lists are made again from the pool.
  void poolItems() {
    inventories_.assign(people_.size(), {});
    for (size_t i = 0; i < people_.size(); ++i) {
      Character* c = people_[i];
      if (c == nullptr || !target_.characters[i].full) continue;
      std::vector<uint64_t> now;
      for (Item* item : c->inventory) {
        if (item == nullptr) continue;
        const uint64_t id = ids_.idOf(item);
        now.push_back(id);
        pool_[id] = item;
      }
      const CharacterState* a = afterStateOf(i);
      const std::vector<uint64_t> afterIds =
          a != nullptr && a->full ? idsOf(a->inventory) : std::vector<uint64_t>();
      inventories_[i] = three_way::mergedList(idsOf(target_.characters[i].inventory),
                                              a != nullptr && a->full ? &afterIds : nullptr, now);
      c->inventory.clear();
    }
    for (GrenadeInFlight& g : fight_.releaseAll()) {
      Grenade* grenade = g.grenade.release();
      pool_[ids_.idOf(grenade)] = grenade;
    }
  }

  // The item numbered `id` with its restored value: from the pool, else made again; none when
  // it was handed out already.
  Item* take(uint64_t id) {
    if (!handedOut_.insert(id).second) return nullptr;
    Item* item = nullptr;
    if (const auto found = pool_.find(id); found != pool_.end()) {
      item = found->second;
      pool_.erase(found);
    }
    const auto t = targetValue_.find(id);
    if (item == nullptr) {
      if (t == targetValue_.end()) return nullptr;
      item = t->second->clone();
      ids_.adopt(item, id);
      return item;
    }
    if (t == targetValue_.end()) return item;  // not in the target: as it is now
    const auto a = afterValue_.find(id);
    const bool untouched =
        three_way::goesBack<Item>(*item, a != afterValue_.end() ? a->second : nullptr, sameItem);
    if (untouched && !sameItem(*item, *t->second)) {
      if (!assignItem(*item, *t->second)) {
        delete item;
        item = t->second->clone();
        ids_.adopt(item, id);
      }
      item->notify();
    }
    return item;
  }

  void handOutItems() {
    for (size_t i = 0; i < people_.size(); ++i) {
      Character* c = people_[i];
      if (c == nullptr || !target_.characters[i].full) continue;
      for (uint64_t id : inventories_[i]) {
        if (Item* item = take(id)) c->inventory.push_back(item);
      }
    }
  }

  // Grenades in flight are not the game master's to edit: they become the target's exactly,
  // with where they lie. What is left in the pool is no longer anybody's.
  void restoreGrenades() {
    for (const FlyingGrenade& g : target_.grenades) {
      Item* item = take(g.item.id);
      auto* grenade = dynamic_cast<Grenade*>(item);
      if (grenade == nullptr) {
        delete item;
        continue;
      }
      grenade->onExplode = view_.detonationHandler();
      std::optional<FightSpot> spot;
      if (g.where == FlyingGrenade::Where::At) spot = FightSpot{g.x, g.y};
      fight_.launch(std::unique_ptr<Grenade>(grenade), spot);
    }
    for (auto& [id, item] : pool_) delete item;
    pool_.clear();
  }

  // Where each figure is to stand. A figure goes back to its cell of the target, unless the game
  // master has put it elsewhere since the step, or has put it on the map where the target has it
  // off and such figures stay: then it stays where it was put, and is "kept".
  Place wantedPlace(size_t i, Place now, bool& kept) const {
    const CharacterState& t = target_.characters[i];
    const CharacterState* a = afterStateOf(i);
    kept = false;
    if (a != nullptr && now != Place(a->column, a->row)) kept = true;
    if (figures_ == FiguresOffTarget::Stay && Place(t.column, t.row) == kOffMap && now != kOffMap) {
      kept = true;
    }
    return kept ? now : Place(t.column, t.row);
  }

  // Every figure of the restored characters leaves the map first, so that two figures may swap
  // cells. Those going back are placed first and always get their cells: a figure kept where the
  // game master put it, or one the snapshot does not know, yields its cell to them and takes the
  // nearest free cell, which the log tells.
  void placeFigures() {
    Map* map = map_;
    std::vector<Place> wanted(people_.size(), kOffMap);
    std::vector<bool> kept(people_.size(), false);
    for (size_t i = 0; i < people_.size(); ++i) {
      Character* c = people_[i];
      if (c == nullptr) continue;
      Place now = kOffMap;
      if (onMap(*c)) {
        cellPlace(map, c->cell, now.first, now.second);
        c->cell->occupant = nullptr;
      }
      c->cell = nullptr;
      bool keep = false;
      wanted[i] = wantedPlace(i, now, keep);
      kept[i] = keep;
    }
    if (map == nullptr) return;
    for (bool keptPass : {false, true}) {
      for (size_t i = 0; i < people_.size(); ++i) {
        Character* c = people_[i];
        Cell* cell = map->cellAtIndex(wanted[i].first, wanted[i].second);
        if (c == nullptr || kept[i] != keptPass || cell == nullptr) continue;
        Character* holder = cell->occupant;
        if (holder == nullptr) {
          placeCharacter(*c, *cell);
        } else if (!keptPass) {
          placeCharacter(*c, *cell);
          makeWay(*holder, *c, *cell);
        } else if (Cell* free = nearestFreeCell(*map, *cell)) {
          placeCharacter(*c, *free);
          logMadeWay(*c, *holder, *cell);
        }
      }
    }
  }

  // `holder` stood on `cell`, which `owner` has taken back: it goes to the nearest free cell, or
  // off a full map.
  void makeWay(Character& holder, Character& owner, Cell& cell) {
    holder.cell = nullptr;
    if (Cell* free = nearestFreeCell(*map_, cell)) placeCharacter(holder, *free);
    logMadeWay(holder, owner, cell);
  }
  void logMadeWay(const Character& moved, const Character& owner, const Cell& cell) {
    view_.logEvent(fight_log::MadeWay{owner.name, moved.name, spotOf(&cell), spotOf(moved.cell)});
  }

  // The per-round fields, and for a character kept in full its state, penalties and equipment.
  void restoreCharacter(size_t i) {
    Character* c = people_[i];
    if (c == nullptr) return;
    const CharacterState& t = target_.characters[i];
    const CharacterState* a = afterStateOf(i);
    // The fields of a scope go back as one: the round fields for everybody, the standing ones
    // for the characters kept in full.
    auto restoreFields = [&](FieldScope scope) {
      forEachCharacterField([&](const CharacterField& row, auto member) {
        if (row.scope == scope)
          three_way::restore(c->*member, t.*member, a ? &(a->*member) : nullptr);
      });
    };
    restoreFields(FieldScope::Round);
    if (!t.full) return;
    // A character kept only in part after the step tells nothing about the rest of its state.
    if (a != nullptr && !a->full) a = nullptr;
    restoreFields(FieldScope::Standing);
    restorePenalties(*c, t, a);
    restoreEquipment(*c, t, a);
  }

  void restorePenalties(Character& c, const CharacterState& t, const CharacterState* a) {
    const std::vector<Penalty> now = penaltiesOf(c);
    const std::vector<Penalty> penalties =
        three_way::mergedList(t.penalties, a ? &a->penalties : nullptr, now, samePenalty);
    if (samePenalties(penalties, now)) return;
    // The penalty records are kept where they can be and only their values change: an open
    // sheet's fields point at them until it rebuilds.
    auto live = c.penalties.begin();
    for (const Penalty& p : penalties) {
      if (live != c.penalties.end()) {
        if (*live == nullptr) *live = new Penalty(p);
        **live = p;
        ++live;
      } else {
        c.penalties.push_back(new Penalty(p));
      }
    }
    while (live != c.penalties.end()) {
      delete *live;
      live = c.penalties.erase(live);
    }
  }

  // The weapon and the armour, by number, among the items the character now holds.
  void restoreEquipment(Character& c, const CharacterState& t, const CharacterState* a) {
    auto holding = [&](Item* item) { return inInventory(c, item) ? ids_.idOf(item) : 0; };
    uint64_t weapon = holding(c.weapon);
    uint64_t armor = holding(c.armor);
    three_way::restore(weapon, t.weapon, a ? &a->weapon : nullptr);
    three_way::restore(armor, t.armor, a ? &a->armor : nullptr);
    c.weapon = &unarmedWeapon;
    c.armor = &noArmor;
    for (Item* item : c.inventory) {
      const uint64_t id = ids_.idOf(item);
      if (id == weapon) {
        if (auto* w = dynamic_cast<Weapon*>(item)) c.weapon = w;
      }
      if (id == armor) {
        if (auto* ar = dynamic_cast<Armor*>(item)) c.armor = ar;
      }
    }
  }

  void restoreFactions() {
    for (const FactionState& fs : target_.factions) {
      auto* f = dynamic_cast<Faction*>(ids_.find(fs.id));
      if (f == nullptr) continue;
      f->initiative = fs.initiative;
      std::list<Character*> order;
      for (int m : fs.members) {
        if (Character* member = person(m)) order.push_back(member);
      }
      // Only the order is restored; membership is the faction editor's business.
      std::list<Character*> sortedNow = f->members;
      std::list<Character*> sortedTarget = order;
      sortedNow.sort();
      sortedTarget.sort();
      if (sortedNow == sortedTarget) f->members = order;
    }
  }

  // The fight model, then the view shows it and everybody tells its observers. Blasts still to
  // be resolved get their boxes back; the view follows the restored combatants and opens the
  // dialogue the phase was waiting in.
  void restoreFight() {
    std::vector<Character*> order;
    for (int k : target_.order) order.push_back(person(k));
    fight_.restore(fightPhase(target_.phase), target_.round, order, person(target_.current),
                   target_.position);
    std::vector<Character*> takenOut;
    for (int k : target_.takenOut) takenOut.push_back(person(k));
    fight_.restoreTakenOut(takenOut);
    view_.showRestored(person(target_.shown));
    for (size_t i = 0; i < people_.size(); ++i) {
      if (people_[i] != nullptr && target_.characters[i].full) people_[i]->notify();
    }
    fight_.restoreBlasts(target_.blasts);
    for (const Blast& blast : target_.blasts) view_.blastRestored(blast);
    restoreSeen();
    view_.fightRestored();
  }

  // What the players had seen; the game master's brush since the step stays (mergeSeen). A
  // snapshot without seen cells (a saved fight that did not keep them) leaves them as they are.
  void restoreSeen() {
    PartySight* sight = view_.partySight();
    if (sight == nullptr || target_.seen.cellCount() == 0) return;
    const FieldOfView& now = sight->seenCells();
    sight->setSeenCells(after_ != nullptr ? mergeSeen(target_.seen, after_->seen, now)
                                          : target_.seen);
  }

  Fight& fight_;
  FightView& view_;
  Map* const map_;
  FightIdentities& ids_;
  const FightSnapshot& target_;
  const FightSnapshot* after_;
  const FiguresOffTarget figures_;
  std::vector<Character*> people_;
  std::map<uint64_t, const CharacterState*> afterState_;
  std::map<uint64_t, const Item*> targetValue_;
  std::map<uint64_t, const Item*> afterValue_;
  std::map<uint64_t, Item*> pool_;
  std::set<uint64_t> handedOut_;
  std::vector<std::vector<uint64_t>> inventories_;
};

}  // namespace

void restoreFight(Fight& fight, FightView& view, FightIdentities& ids, const FightSnapshot& target,
                  const FightSnapshot* after, FiguresOffTarget figures) {
  Restoration(fight, view, ids, target, after, figures).run();
}

// ---------------------------------------------------------------------------------------------
// Comparison

namespace {

// Collects the first difference found; every later comparison is skipped.
class Differences {
 public:
  template <class T>
  void same(const std::string& what, const T& a, const T& b) {
    if (found_.empty() && !(a == b)) found_ = what + " differs";
  }
  // Two items, field by field.
  void item(const std::string& what, const Item& a, const Item& b) {
    if (!found_.empty()) return;
    const std::string field = itemDifference(a, b);
    if (!field.empty()) found_ = what + ": " + field + " differs";
  }
  bool any() const { return !found_.empty(); }
  std::string result() const { return found_; }

 private:
  std::string found_;
};

}  // namespace

std::string describeDifference(const FightSnapshot& a, const FightSnapshot& b) {
  Differences d;
  d.same("the phase", a.phase, b.phase);
  d.same("edit", a.edit, b.edit);
  d.same("the step", a.step, b.step);
  d.same("busy", a.busy, b.busy);
  d.same("fighting", a.fighting, b.fighting);
  d.same("the round", a.round, b.round);
  d.same("the turn order", a.order, b.order);
  d.same("the current combatant", a.current, b.current);
  d.same("the combatant shown", a.shown, b.shown);
  d.same("the list position", a.position, b.position);
  d.same("those taken out", a.takenOut, b.takenOut);
  d.same("the number of characters", a.characters.size(), b.characters.size());
  for (size_t i = 0; !d.any() && i < a.characters.size(); ++i) {
    const CharacterState& x = a.characters[i];
    const CharacterState& y = b.characters[i];
    const std::string who = "character " + std::to_string(i) + " (" + x.name + "): ";
    d.same(who + "id", x.id, y.id);
    d.same(who + "isNPC", x.isNPC, y.isNPC);
    d.same(who + "name", x.name, y.name);
    d.same(who + "ordinal", x.ordinal, y.ordinal);
    d.same(who + "full", x.full, y.full);
    forEachCharacterField([&](const CharacterField& row, auto member) {
      d.same(who + row.name, x.*member, y.*member);
    });
    d.same(who + "column", x.column, y.column);
    d.same(who + "row", x.row, y.row);
    d.same(who + "weapon", x.weapon, y.weapon);
    d.same(who + "armor", x.armor, y.armor);
    d.same(who + "the number of penalties", x.penalties.size(), y.penalties.size());
    for (size_t k = 0; !d.any() && k < x.penalties.size(); ++k) {
      d.same(who + "penalty " + std::to_string(k), samePenalty(x.penalties[k], y.penalties[k]),
             true);
    }
    d.same(who + "the number of items", x.inventory.size(), y.inventory.size());
    for (size_t k = 0; !d.any() && k < x.inventory.size(); ++k) {
      d.same(who + "the id of item " + std::to_string(k), x.inventory[k].id, y.inventory[k].id);
      d.item(who + "item " + std::to_string(k) + " (" + x.inventory[k].value->name + ")",
             *x.inventory[k].value, *y.inventory[k].value);
    }
  }
  d.same("the number of factions", a.factions.size(), b.factions.size());
  for (size_t i = 0; !d.any() && i < a.factions.size(); ++i) {
    const FactionState& x = a.factions[i];
    const FactionState& y = b.factions[i];
    const std::string which = "faction " + x.name + ": ";
    d.same(which + "id", x.id, y.id);
    d.same(which + "name", x.name, y.name);
    d.same(which + "ordinal", x.ordinal, y.ordinal);
    d.same(which + "initiative", x.initiative, y.initiative);
    d.same(which + "members", x.members, y.members);
  }
  d.same("the number of blasts waiting", a.blasts.size(), b.blasts.size());
  for (size_t i = 0; !d.any() && i < a.blasts.size(); ++i) {
    const Blast& x = a.blasts[i];
    const Blast& y = b.blasts[i];
    const std::string which = "blast " + std::to_string(i) + ": ";
    d.same(which + "grenade", x.grenade, y.grenade);
    d.same(which + "dice", x.bandDice, y.bandDice);
    d.same(which + "radii", x.radii, y.radii);
    d.same(which + "damage type", x.damageType, y.damageType);
    d.same(which + "place", x.at, y.at);
  }
  d.same("the number of grenades in flight", a.grenades.size(), b.grenades.size());
  for (size_t i = 0; !d.any() && i < a.grenades.size(); ++i) {
    const FlyingGrenade& x = a.grenades[i];
    const FlyingGrenade& y = b.grenades[i];
    const std::string which = "grenade in flight " + std::to_string(i) + ": ";
    d.same(which + "id", x.item.id, y.item.id);
    d.same(which + "owner", x.owner, y.owner);
    d.same(which + "where it lies", x.where, y.where);
    d.same(which + "x", x.x, y.x);
    d.same(which + "y", x.y, y.y);
    d.item(which + x.item.value->name, *x.item.value, *y.item.value);
  }
  // A snapshot without them (read from a saved fight that did not keep them) says nothing about
  // the seen cells.
  if (a.seen.cellCount() != 0 && b.seen.cellCount() != 0) d.same("the seen cells", a.seen, b.seen);
  return d.result();
}
