#pragma once
// The three catalogues of the campaign directory, read once at start and never written back:
//
//   "items.dat"     item records, each a header line and a record line (item_record.h); any
//                   other line is ignored.
//   "skills.dat"    one skill a line: name|group|duration, the group empty for an attribute.
//                   The catalogue ends at the first line whose first byte is "0" (48) or below
//                   (an empty line, a space, most punctuation), so free text may follow it.
//   "factions.dat"  faction blocks: a header line beginning with '[' (its text is not used), a
//                   line name|red|green|blue, then member lines naming player characters, up to
//                   the next line beginning with '['.
//
// Each loader appends to its collection; a missing or unreadable file leaves it as it is, without
// a message. The readers take the bytes of a file, so that they can be used without files.

#include <filesystem>
#include <string_view>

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
