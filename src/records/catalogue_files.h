#pragma once
// The three catalogues of the campaign directory, read at start and written back by the "Save" of
// their lists:
//
//   "items.dat"     item records, each a header line and a record line (item_record.h); any
//                   other line is ignored.
//   "skills.dat"    one skill a line: name|group|duration, the group empty for an attribute.
//                   The catalogue ends at the first line whose first byte is "0" (48) or below
//                   (an empty line, a space, most punctuation), so free text may follow it.
//   "factions.dat"  faction blocks: a header line beginning with '[' (its text is not used), a
//                   line name|red|green|blue|initiative, then member lines naming player
//                   characters, and NPCs as "npc:" and the name, up to the next line beginning
//                   with '['. The initiative may be missing (0); readers that know only the four
//                   fields take the colour as it is and give a line naming an NPC nobody.
//
// Each loader appends to its collection; a missing or unreadable file leaves it as it is, without
// a message. The readers take the bytes of a file, so that they can be used without files.

#include <filesystem>
#include <string>
#include <string_view>

#include "records/atomic_file.h"

// Appends the items of "items.dat" to itemCatalogue, in file order.
void loadItemCatalogue(const std::filesystem::path& directory);
void readItemCatalogue(std::string_view bytes);

// Appends the skills of "skills.dat" to skillCatalogue (code 0D+0) and sets their groups in
// skillGroups; a later line with the same name overwrites the group, and both skills stay listed.
void loadSkillCatalogue(const std::filesystem::path& directory);
void readSkillCatalogue(std::string_view bytes);

// Creates the factions of "factions.dat" (they enter factionList) and adds as members the player
// characters the member lines name; names that match no player character add nobody. Needs the
// player characters loaded.
void loadFactionCatalogue(const std::filesystem::path& directory);
void readFactionCatalogue(std::string_view bytes);

// What became of saving a catalogue: refused with a reason (a record the file cannot hold, which
// would be lost or would corrupt the records after it on reading), or written, or not written
// with the error of `write`.
struct CatalogueSaveResult {
  std::string refusal;
  WriteResult write;

  explicit operator bool() const { return refusal.empty() && write; }
};

// The bytes of each catalogue as its loader reads them back. An empty result's `refusal` is set
// instead when a record cannot be written (writeCatalogueRefusal).
std::string writeItemCatalogue();
std::string writeSkillCatalogue();
std::string writeFactionCatalogue();

// Why the catalogue cannot be written as it is, or nothing: a name or text holding '|' or a line
// break, a skill name the reader would take for the catalogue's end, a faction member line the
// reader would take for a block header.
std::string itemCatalogueRefusal();
std::string skillCatalogueRefusal();
std::string factionCatalogueRefusal();

// Writes the catalogue to its file in `directory` by atomic replacement: a refused or failed save
// leaves the old file as it was.
CatalogueSaveResult saveItemCatalogue(const std::filesystem::path& directory);
CatalogueSaveResult saveSkillCatalogue(const std::filesystem::path& directory);
CatalogueSaveResult saveFactionCatalogue(const std::filesystem::path& directory);

// The message box text of a save that failed or was refused.
std::string catalogueSaveFailureText(const CatalogueSaveResult& result);

// The member line prefix that marks an NPC.
inline constexpr std::string_view kNpcMemberPrefix = "npc:";
