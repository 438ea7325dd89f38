#pragma once
// The saved fight, "combat.sav" in the campaign directory: the state after the last completed
// combat step and the undo history before it, so that a fight survives closing the program.
//
// A plain text file of lines ended by a line feed; fields separated by '|'. Text fields are
// escaped so that any byte survives: '\' as "\\", '|' as "\p", line feed as "\n", carriage return
// as "\r". Numbers are decimal, booleans 1 and 0.
//
// The program writes version 3, a journal of records that each hold snapshots
// (combat/fight_journal.h). Journals of version 2 and files of version 1, which hold the whole
// history at once, are still read, and resuming compacts them into a journal of version 3. The
// snapshot lines of versions 1 and 2 are those below without the ones marked "version 3":
//
//   tavrel-fight|1                       format name and version
//   snapshots|N                          N >= 1: the undo history, oldest first; the last one is
//                                        the fight as it is now
//   then N times:
//   snapshot|edit|step|phase|busy|fighting|round|current|shown|position|characters|factions|
//            grenades|blasts|order|o1|...|oK   step: the kind of step that led to it, or empty
//     takenout|K|t1|...|tK               version 3: those taken out of the fight since it began
//     camera|rx|ry|rz|ux|uy|uz|fx|fy|fz|px|py|pz   version 3: the map's camera, its right, up and
//                                        forward axes and its position; "camera" alone without map
//     seen|columns|rows|r0|r1|...|rK     version 3, only when the snapshot knows them: the cells
//                                        the players had seen, as the lengths of runs of alike
//                                        cells in cell order, first of cells not seen (r0 may be
//                                        0, the others not), together the map's cells; a file
//                                        without these lines still reads, its snapshots leave
//                                        the seen cells as they are
//     characters C times:
//     character|id|full|npc|ordinal|name|file   who (found again among the loaded characters by
//                                        kind, name and place among the same-named); version 3
//                                        adds `file`, the digest of the character's file
//                                        (records/character_file.h) when kept in full, or empty;
//                                        full 0 is a character the fight does not touch, followed
//                                        only by
//     round|actionsLeft|actionsTaken|moveSpeed|dodge|parry|hasMoved|initiative|column|row
//                                        and full 1 by
//     state|wound|stuns|unconscious|move|characterPts|fatePts|shadowPts|actionsLeft|
//           actionsTaken|moveSpeed|dodge|parry|hasMoved|initiative|column|row|weapon|armor|
//           penalties|items
//     penalty|reason|dice|pips|duration|applyTo                       (penalties times)
//     item|id|KIND...                                                 (items times)
//     factions F times:
//     faction|id|ordinal|name|initiative|members|m1|...|mM
//     blasts B times (a "Kaboom" box open, its blast not resolved yet):
//     blast|grenade|band0 dice|pips|...|band3 pips|radius0..3|damageType|placed|x|y
//     grenades G times:
//     grenade|owner|where|x|y|id|grenade...   where: 0 not known, 1 off the map, 2 at (x, y)
//   end
//
// Item lines, after "item|id|" (or "grenade|owner|id|"): the kind's word and the fields of its
// value in the order of its field table (rules/item_fields.h):
//   plain|name|price
//   armor|name|price|physical dice|pips|energy dice|pips|penalty dice|pips
//   ranged|name|price|skill|damage dice|pips|damageType|range0..3|ammoMax|ammo
//   melee|name|price|skill|damage dice|pips|damageType|difficulty|addsStrength|max dice|pips
//   grenade|name|price|skill|damage dice|pips|damageType|band0 dice|pips|...band3 pips|
//           range0..3|radius0..3|timer
//
// Indexes (current, shown, order, takenout, members, owner) count the snapshot's characters from 0;
// -1 is none (for position: the end of the list). Item, character and faction ids are the numbers
// of FightIdentities; an item keeps its number through the whole history.
//
// Reading validates everything before anything is used: the header, every count against its
// bound, every number, index and reference, that each character is loaded and each faction
// exists, that cells lie on the map and that the weapon and armour are among the items. A file
// of another format or version, or damaged anywhere, is refused with a reason; reading never
// changes a character.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "combat/fight_state.h"
#include "records/atomic_file.h"

class Fight;
class FightView;
class Map;
class Faction;

inline constexpr const char* kFightFileName = "combat.sav";
inline constexpr const char* kFightFormatName = "tavrel-fight";
inline constexpr int kFightFormatVersion = 1;

// Bounds that a file must keep.
inline constexpr size_t kFightFileMaxBytes = 256u << 20;
inline constexpr size_t kFightMaxSnapshots = 1u << 16;
inline constexpr size_t kFightMaxCharacters = 4096;
inline constexpr size_t kFightMaxEntries = 4096;  // penalties or items of one character, factions,
                                                  // grenades, members
// How far from the map's origin a saved camera may stand, in metres, on each axis.
inline constexpr float kCameraReach = 1e6f;

// The text of a saved fight of version 1 holding `history` (oldest first, the current state
// last): the whole form, as fights saved before the journal have it.
std::string writeFightFile(const std::vector<FightSnapshot>& history);

// Appends the lines of one snapshot, from its "snapshot" line on, to `out`.
void writeSnapshotText(std::string& out, const FightSnapshot& s);

// Writes `history` to the file atomically (records/atomic_file.h) as a compacted journal; on a
// failure the old file is whole and the result says why.
WriteResult saveFightFile(const std::filesystem::path& path,
                          const std::vector<FightSnapshot>& history);

// What a saved fight needs from the running program.
struct FightFileContext {
  // The loaded character of that kind, name and place among the same-named, or none.
  std::function<Character*(bool isNPC, const std::string& name, int ordinal)> findCharacter;
  // The faction of that name and place among the same-named, or none.
  std::function<Faction*(const std::string& name, int ordinal)> findFaction;
  // The map's size; 0 x 0 when there is no map.
  int columns = 0;
  int rows = 0;
};

// The context of the running program: the rosters, the faction list and the fight's map (none:
// no map).
FightFileContext programContext(const Map* map);

struct LoadedFight {
  std::vector<FightSnapshot> history;
  // The loaded characters and factions, by the numbers the file gives them.
  std::map<uint64_t, Character*> characters;
  std::map<uint64_t, Faction*> factions;
  // The largest number in the file.
  uint64_t highestId = 0;
  // Of a journal (fight_journal.h): the bytes read, the part of them its whole records fill
  // (less when a torn tail was dropped), and the length of each snapshot's text in the history.
  // All 0 and empty for a file of the whole form.
  size_t fileBytes = 0;
  size_t journalBytes = 0;
  std::vector<size_t> snapshotBytes;
  // The version of the format the file was written in.
  int version = 0;
};

enum class FightReadResult { Read, Foreign, OtherVersion, Damaged, Unknown };

// Reads a saved fight of either version; a journal's torn tail is dropped. On any result but
// Read, `reason` says why in a sentence for the game master and `fight` is left empty.
FightReadResult readFightFile(std::string_view bytes, const FightFileContext& context,
                              LoadedFight& fight, std::string& reason);

// Makes the loaded fight `model`'s, shown by `view`, exactly as after its last step: the
// numbers of the file become those of `ids` (which forgets its own), then the last snapshot is
// restored, and the map's camera goes back to where it stood.
void resumeFight(Fight& model, FightView& view, FightIdentities& ids, const LoadedFight& fight);

// A character whose file is not the one the fight was saved with: resuming would give it the
// saved fight's values over what the file holds now.
struct ChangedFile {
  bool isNPC = false;
  std::string name;
};
// The characters kept in full by the last snapshot of `fight` whose files differ now from the
// ones the fight was saved with, in the snapshot's order: `digestNow` gives a character's file
// digest as it is now, empty when it has no file. None for a fight of a version that kept no
// digests (1 and 2).
std::vector<ChangedFile> filesChangedSince(
    const LoadedFight& fight,
    const std::function<std::string(bool isNPC, const std::string& name)>& digestNow);
