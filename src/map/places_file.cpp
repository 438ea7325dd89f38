#include "map/places_file.h"

#include <limits>
#include <utility>

#include "map/cell.h"
#include "map/map.h"
#include "records/record_reader.h"
#include "rules/character.h"

namespace {

constexpr std::string_view kHeader = "places";
constexpr std::string_view kPlayerKind = "pc";
constexpr std::string_view kNpcKind = "npc";

// A column or row as the writer writes it: decimal digits only, within int32_t.
bool readIndex(std::string_view text, int32_t& out) {
  if (text.empty() || text.size() > 10) return false;
  int64_t value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  if (value > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// The column and row of one of the map's own cells.
bool placeOf(const Map& map, const Cell* cell, int32_t& column, int32_t& row) {
  if (!map.ownsCell(cell) || map.columns <= 0 || map.cells.empty()) return false;
  // The table refers into one block in cell order, so the address names the index; checked all
  // the same, and searched for should that not hold.
  std::size_t index = static_cast<std::size_t>(cell - map.cells.front());
  if (index >= map.cells.size() || map.cells[index] != cell) {
    index = 0;
    while (index < map.cells.size() && map.cells[index] != cell) ++index;
    if (index == map.cells.size()) return false;
  }
  const auto columns = static_cast<std::size_t>(map.columns);
  column = static_cast<int32_t>(index % columns);
  row = static_cast<int32_t>(index / columns);
  return true;
}

bool writable(const std::string& name) {
  return name.find('\n') == std::string::npos && (name.empty() || name.back() != '\r');
}

Character* rosterCharacter(bool npc, const std::string& name) {
  for (Character* c : npc ? nonPlayerCharacters : playerCharacters) {
    if (c != nullptr && c->name == name) return c;
  }
  return nullptr;
}

}  // namespace

std::string placesFileName(const std::string& mapFileName) {
  return std::filesystem::path(mapFileName).replace_extension(".places").string();
}

FigurePlaces placesOnMap(const Map& map) {
  FigurePlaces places;
  for (const OwnedList<Character>* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (const Character* c : *roster) {
      if (c == nullptr || c->cell == nullptr || c->cell->occupant != c) continue;
      FigurePlace place;
      if (!placeOf(map, c->cell, place.column, place.row)) continue;
      place.npc = roster == &nonPlayerCharacters;
      place.name = c->name;
      places.push_back(std::move(place));
    }
  }
  return places;
}

std::string placesFileText(const FigurePlaces& places) {
  std::string text(kHeader);
  text += '\n';
  for (const FigurePlace& place : places) {
    if (!writable(place.name)) continue;
    text += place.npc ? kNpcKind : kPlayerKind;
    text += '|';
    text += std::to_string(place.column);
    text += '|';
    text += std::to_string(place.row);
    text += '|';
    text += place.name;
    text += '\n';
  }
  return text;
}

FigurePlaces readPlacesFile(std::string_view text) {
  FigurePlaces places;
  RecordReader reader(text);
  if (reader.readLineView() != kHeader) return places;
  while (!reader.atEnd()) {
    const std::string_view line = reader.readLineView();
    std::string_view fields[3];
    std::string_view name;
    splitFields(line, fields, 3, name);
    FigurePlace place;
    if (fields[0] == kNpcKind) {
      place.npc = true;
    } else if (fields[0] != kPlayerKind) {
      continue;
    }
    if (!readIndex(fields[1], place.column) || !readIndex(fields[2], place.row)) continue;
    place.name = std::string(name);
    places.push_back(std::move(place));
  }
  return places;
}

void putFigures(Map& map, const FigurePlaces& places) {
  for (const FigurePlace& place : places) {
    Cell* cell = map.cellAtIndex(place.column, place.row);
    if (cell == nullptr || cell->occupant != nullptr) continue;
    Character* character = rosterCharacter(place.npc, place.name);
    // Standing anywhere already (an earlier line put it, or it stood there before): it stays.
    if (character == nullptr || character->cell != nullptr) continue;
    placeCharacter(*character, *cell);
  }
}

WriteResult savePlaces(const std::filesystem::path& file, const FigurePlaces& places) {
  return replaceFileAtomically(file, placesFileText(places));
}

FigurePlaces loadPlaces(const std::filesystem::path& file) {
  std::string text;
  // A places file is a few lines per figure: anything larger is no such file.
  constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
  if (readWholeFile(file, text, kMaxBytes) != FileReadResult::Read) return {};
  return readPlacesFile(text);
}

void PlacesKeeper::mapInstalled(Map* map, std::filesystem::path file) {
  file_ = std::move(file);
  hasFailed_ = false;
  failed_.clear();
  if (map == nullptr) {
    written_.clear();
    return;
  }
  putFigures(*map, loadPlaces(file_));
  // What stands on the map now is what the file holds, as far as it could be put.
  written_ = placesOnMap(*map);
}

WriteResult PlacesKeeper::keep(const Map* map) {
  WriteResult result;
  result.file = file_;
  if (map == nullptr || file_.empty()) return result;
  FigurePlaces now = placesOnMap(*map);
  if (now == written_ || (hasFailed_ && now == failed_)) return result;
  result = savePlaces(file_, now);
  if (result) {
    written_ = std::move(now);
    hasFailed_ = false;
    failed_.clear();
  } else {
    failed_ = std::move(now);
    hasFailed_ = true;
  }
  return result;
}
