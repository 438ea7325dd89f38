#pragma once
// Player character and NPC files in the campaign directory (records/campaign.h): the index files
// "characters.idx" and "npcs.idx" list the characters by name, one a line, and each character has
// its own file, the name followed by ".chr" or ".npc".
//
// A character file holds five sections, written in this order:
//
//   [Stats]        one line per skill of the character: name|dice|pips
//   [Health]       woundLevel|stunCount|unconsciousRounds
//   [Points]       characterPoints|fatePoints|shadowPoints
//   [Penalties]    one line per penalty: reason|dice|pips|duration|applyTo
//   [Inventory]    per item: its header line, its record line (item_record.h) and a flag line,
//                  "1" for the wielded weapon and the worn armour, else "0"; then "[endInventory]"
//
// The worn armour's own "Armor" penalty is never written: equipping the armour on loading makes
// it again. The name, the Move, the combat fields and the faction are not stored.

#include <filesystem>
#include <string>
#include <string_view>

#include "records/atomic_file.h"

class Character;
class SkillCatalogueIndex;

// Whether a character name may be used to make a file name in the campaign directory. A name is
// refused when it holds a '/' or a '\' (a path separator here or on the systems a campaign may be
// copied to), a NUL byte (which would cut the file name short), or a line feed or carriage return
// (which cannot round-trip through an index file, whose lines they end). Everything else is
// allowed, spaces and dots included: without a separator the name is a single path component, and
// with the extension appended the file name can never be "." or "..", so name + ".chr" always
// names a file directly inside the campaign directory. The empty name is allowed too (its file is
// ".chr"), because the index may hold an empty line.
bool isSafeCharacterName(std::string_view name);

// The file of a character in `directory`: name + ".npc" or ".chr". Only for safe names.
std::filesystem::path characterFilePath(const std::filesystem::path& directory, bool isNPC,
                                        const std::string& name);

// Loads every character named in "characters.idx" and then every NPC named in "npcs.idx" in
// `directory`, in index order. A missing index loads nothing of its kind; an index line without a
// readable file, or with an unsafe name, loads nothing and the rest goes on. Needs the skill
// catalogue (skill lines are resolved against it) and must come before the faction catalogue.
//
// So that the indexes and the files agree, a name whose file does not exist at all is taken out
// of its index (replaced atomically; the other lines stay byte for byte), and that is told once,
// as the index then no longer lists it. A name that cannot make a file name is told at every
// start. Both go to the list that takeCharacterLoadProblems hands out. Empty lines are left alone.
void loadAllCharacters(const std::filesystem::path& directory);

// What loading the characters found wrong since the last call, for a message box titled
// kCharactersNotLoadedTitle: one sentence a line, cut at 511 characters; empty when all was well.
std::string takeCharacterLoadProblems();
inline constexpr const char* kCharactersNotLoadedTitle = "Characters Not Loaded";

// Loads one character from its file in `directory`; it enters its roster and the round-update
// registry. None, without a message and without creating a character, when the name is unsafe or
// the file cannot be read. Skill lines are resolved through `catalogue`, or through an index of
// skillCatalogue made for this character when none is given.
Character* loadCharacter(bool isNPC, const std::string& name,
                         const std::filesystem::path& directory,
                         const SkillCatalogueIndex* catalogue = nullptr);

// Builds a character from the bytes of a character file (the file reader without the file). The
// character enters its roster and the round-update registry and is named `name`. The time it
// takes grows linearly with the file and the skill catalogue, however deep the group chains.
Character* readCharacter(std::string_view bytes, bool isNPC, const std::string& name,
                         const SkillCatalogueIndex* catalogue = nullptr);

// The bytes of the character's file. The wielded weapon and the worn armour are put down while
// writing, so that the armour's "Armor" penalty is not written, and then equipped again: the
// "Armor" penalty is then the last of the character's penalties.
std::string writeCharacter(Character& character);

// What tells one content of a character file from another: a 64-bit hash (FNV-1a) of its bytes,
// as 16 lower-case hex digits. A saved fight keeps it for each fighter, so that resuming can tell
// a file changed since the fight was saved.
std::string characterFileDigest(std::string_view bytes);
// The digest of the file of the character of that kind and name as this program last read it
// (loadCharacter) or wrote it (saveCharacter); empty when it has done neither. clearAllRecords
// forgets them all.
std::string knownCharacterFileDigest(bool isNPC, const std::string& name);
void forgetCharacterFileDigests();
// The digest of that character's file in `directory` as it is now; empty when there is no file
// to read there (none, not a regular file, or an unsafe name).
std::string characterFileDigestNow(const std::filesystem::path& directory, bool isNPC,
                                   const std::string& name);

// What became of saving a character.
struct CharacterSaveResult {
  enum class Outcome {
    Saved,
    UnsafeName,  // the name cannot make a file name (isSafeCharacterName); nothing was written
    NameTaken,   // another character of the same roster has the name; nothing was written
    FileTaken,   // a file of the name that the index does not list is in the campaign (left
                 // there by hand or by another program); nothing was written
    WriteFailed  // `write` says which file could not be written, and why
  };
  Outcome outcome = Outcome::Saved;
  WriteResult write;
  // After a failed write of a new character's file: the failure to put the old index back, which
  // leaves the index listing the name without its file (0 when it was put back or untouched).
  WriteResult indexNotPutBack{};

  explicit operator bool() const { return outcome == Outcome::Saved; }
};

// Saves the character to `directory`: its file, and its name as a new line of its index unless a
// line of the index already equals it. Either both files are written or neither is: a failure
// leaves the old index and the old file exactly as they were (see FileReplacement), unless the
// old index cannot be put back after the file failed (indexNotPutBack), which the next start
// mends (loadAllCharacters). The index is
// replaced first, so a crash in between leaves at worst an index line without a file, which loads
// nothing. An index that exists but cannot be read is left alone, and the save fails, rather
// than rewritten without its lines.
//
// Refused, writing nothing: a name that is not safe, the name of another character of the same
// roster (player characters and NPCs have their own files and indexes), whose file the save
// would overwrite, and a name whose index does not list it while a regular file of that name is
// in the campaign: a file nobody loaded, which the save would overwrite unseen. Renaming to a
// name nobody has and saving makes a copy under the new name.
CharacterSaveResult saveCharacter(Character& character, const std::filesystem::path& directory);

// Takes the character out of the campaign in `directory`: removes its file, then its lines from
// its index (replaced atomically). A name its index does not list has no file of its own there
// (a file of that name is somebody else's, see FileTaken) and nothing is changed. The file goes
// first (the new index is written before, renamed after), so that a failure leaves at worst an
// index line without a file, which loads nothing and which the next start mends. Answers the
// failure, naming the file. Anything under the file's name but a regular file or a symbolic link
// (a directory, say) is left, with EISDIR or EEXIST.
WriteResult removeCharacterFiles(const Character& character,
                                 const std::filesystem::path& directory);

// The message box text for a save that failed: which file and why, or why it was refused.
std::string saveFailureText(const Character& character, const CharacterSaveResult& result);
