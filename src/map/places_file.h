#pragma once
// Where the figures stand on a map, kept in a small file of its own beside the map file, so that
// the figures come back to their cells at the next start. The map file itself is not changed:
// maps written before stay readable everywhere, and a map saved or not keeps its figures.
//
// The file is text, like the other record files: a header line "places", then one line per figure
// with the roster it belongs to ("pc" or "npc"), its column, its row and its name up to the end of
// the line (a name may hold a '|'):
//
//   places
//   pc|3|2|Mira Tessel
//   npc|0|1|Guard
//
// Reading it never trusts it: a line of another kind, a column or row that is not a plain decimal
// number or lies outside the map, a name that no character of that roster has, a second line for
// one character or for one cell, all are skipped, and a file without the header names nobody.
// Names are only compared with the characters' names, never used for anything else.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "records/atomic_file.h"

class Map;

// The places file of the map file `mapFileName`: its name with the extension ".places"
// ("korvan.map6" gives "korvan.places").
std::string placesFileName(const std::string& mapFileName);

struct FigurePlace {
  bool npc = false;
  int32_t column = 0;
  int32_t row = 0;
  std::string name;

  bool operator==(const FigurePlace&) const = default;
};
using FigurePlaces = std::vector<FigurePlace>;

// The figures of the rosters standing on `map`: the player characters, then the NPCs, each in
// roster order.
FigurePlaces placesOnMap(const Map& map);

// The text of the file. A figure whose name the reader could not give back whole (a line break
// in it, or a carriage return at its end) is left out.
std::string placesFileText(const FigurePlaces& places);
// The places the text names, in its order, before they are checked against a map.
FigurePlaces readPlacesFile(std::string_view text);

// Puts every character the places name on its cell of `map`, as far as the checks above allow; a
// character already standing somewhere, or a cell already taken, stays as it is.
void putFigures(Map& map, const FigurePlaces& places);

// Replaces the file atomically: a failed save leaves the old file whole.
WriteResult savePlaces(const std::filesystem::path& file, const FigurePlaces& places);
// The places the file names; none when there is no such regular file or it cannot be read.
FigurePlaces loadPlaces(const std::filesystem::path& file);

// Keeps the places file of the map on screen up to date: the figures are put on a map when it is
// installed, and the file is written whenever they stand elsewhere than it holds (dropped on the
// map, moved, taken off, put back by an undo), checked once per frame.
class PlacesKeeper {
 public:
  // `map` (or none) is now the map on screen, its places kept in `file`: its figures are put on
  // it from the file.
  void mapInstalled(Map* map, std::filesystem::path file);
  // Writes the file when the figures on `map` (the map installed last) have moved since it was
  // read or written. Answers what became of the write: a success also when nothing was to be
  // written. A failure is answered once; the next change of places tries again.
  WriteResult keep(const Map* map);

 private:
  std::filesystem::path file_;
  FigurePlaces written_;
  // The places of the last failed write, which is not tried again until they change.
  FigurePlaces failed_;
  bool hasFailed_ = false;
};
