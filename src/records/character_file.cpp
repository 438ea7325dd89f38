#include "records/character_file.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "records/atomic_file.h"
#include "records/item_record.h"
#include "records/number_field.h"
#include "records/record_reader.h"
#include "records/save_report.h"
#include "rules/character.h"
#include "rules/character_fields.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

constexpr const char* playerIndex = "characters.idx";
constexpr const char* npcIndex = "npcs.idx";

int readInt(RecordReader& in) {
  return parseIntField(in.readField());
}
int readLastInt(RecordReader& in) {
  return parseIntField(in.readLine());
}

// The digests of the character files as this program last read or wrote them, by kind and name.
std::map<std::pair<bool, std::string>, std::string>& knownDigests() {
  static std::map<std::pair<bool, std::string>, std::string> digests;
  return digests;
}

// The sections that hold a list end where the next line begins with '['.
bool listGoesOn(const RecordReader& in) {
  return !in.atEnd() && in.peek() != '[';
}

void readStats(RecordReader& in, Character& character, const SkillCatalogueIndex& catalogue) {
  std::vector<Skill*> section;
  while (listGoesOn(in)) {
    std::string name = in.readField();
    int dice = readInt(in);
    int pips = readLastInt(in);
    // A skill the catalogue does not know is dropped; makeCharacterSkill gives none for it.
    section.push_back(catalogue.makeCharacterSkill(name, DiceCode(dice, pips)));
  }
  // All at once: one by one, a deep group chain would be walked afresh for every line.
  character.addSkills(section);
}

// The fields of one "[Health]" or "[Points]" line, in table order, the last to the end of the
// line. Set directly: the "Wound" penalties that belong to the level come from "[Penalties]".
void readFieldLine(RecordReader& in, Character& character, CharacterFileLine line) {
  int left = 0;
  for (const CharacterField& row : kCharacterFields) left += row.fileLine == line ? 1 : 0;
  forEachCharacterField([&](const CharacterField& row, auto member) {
    if (row.fileLine != line) return;
    const int value = parseIntField(--left > 0 ? in.readField() : in.readLine());
    character.*member = static_cast<std::remove_cvref_t<decltype(character.*member)>>(value);
  });
}

void writeFieldLine(std::string& out, const Character& character, CharacterFileLine line) {
  bool first = true;
  forEachCharacterField([&](const CharacterField& row, auto member) {
    if (row.fileLine != line) return;
    if (!first) out += '|';
    first = false;
    out += formatIntField(static_cast<int>(character.*member));
  });
  out += '\n';
}

void readPenalties(RecordReader& in, Character& character) {
  while (listGoesOn(in)) {
    std::string reason = in.readField();
    int dice = readInt(in);
    int pips = readInt(in);
    int duration = readInt(in);
    std::string applyTo = in.readLine();
    character.addPenalty(new Penalty(reason, DiceCode(dice, pips), duration, applyTo));
  }
}

void readInventory(RecordReader& in, Character& character) {
  // Any line that is not an item header ends the section and is consumed with it; normally that
  // is "[endInventory]", and at the end of the file it is the empty line read there.
  std::string line = in.readLine();
  while (isItemHeader(line)) {
    Item* item = readItemRecord(line, in);
    std::string flag = in.readLine();
    character.addItem(item);
    if (flag == "1") character.equip(item);
    line = in.readLine();
  }
}

void writeCode(std::string& out, const DiceCode& code) {
  out += formatIntField(code.dice);
  out += '|';
  out += formatIntField(code.pips);
}

// The index at `path` with `name` added as its last line, or nothing when a line of it already
// equals the name. False (errno set) when the index exists but cannot be read.
bool indexWithName(const std::filesystem::path& path, const std::string& name,
                   std::optional<std::string>& updated) {
  updated.reset();
  std::string contents;
  if (readWholeFile(path, contents) == FileReadResult::Failed) return false;
  RecordReader in(contents);
  while (!in.atEnd()) {
    if (in.readLine() == name) return true;
  }
  // A last line without its line feed must not run into the new name.
  if (!contents.empty() && contents.back() != '\n') contents += '\n';
  contents += name;
  contents += '\n';
  updated = std::move(contents);
  return true;
}

CharacterSaveResult writeFailed(WriteResult write) {
  return {CharacterSaveResult::Outcome::WriteFailed, std::move(write)};
}

}  // namespace

bool isSafeCharacterName(std::string_view name) {
  return name.find_first_of(std::string_view("/\\\0\n\r", 5)) == std::string_view::npos;
}

std::filesystem::path characterFilePath(const std::filesystem::path& directory, bool isNPC,
                                        const std::string& name) {
  return directory / (name + (isNPC ? ".npc" : ".chr"));
}

namespace {

std::vector<std::string>& loadProblems() {
  static std::vector<std::string> problems;
  return problems;
}

std::string quotedList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    if (!list.empty()) list += ", ";
    list += '"' + name + '"';
  }
  return list;
}

}  // namespace

void loadAllCharacters(const std::filesystem::path& directory) {
  const SkillCatalogueIndex catalogue;
  for (bool isNPC : {false, true}) {
    const char* indexName = isNPC ? npcIndex : playerIndex;
    const std::filesystem::path indexPath = directory / indexName;
    std::string index;
    if (readWholeFile(indexPath, index) != FileReadResult::Read) continue;
    RecordReader in(index);
    // The index as it stays: every line but those naming a file that does not exist.
    std::string kept;
    std::vector<std::string> missing;
    std::vector<std::string> unsafe;
    size_t lineStart = 0;
    // Every line counts, an empty one too (it names the file ".chr" or ".npc").
    while (!in.atEnd()) {
      const std::string name = in.readLine();
      const size_t lineEnd = index.find('\n', lineStart);
      const std::string_view raw = std::string_view(index).substr(
          lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd + 1 - lineStart);
      lineStart = lineEnd == std::string::npos ? index.size() : lineEnd + 1;
      if (!isSafeCharacterName(name)) {
        unsafe.push_back(name);
      } else if (loadCharacter(isNPC, name, directory, &catalogue) == nullptr && !name.empty()) {
        std::string probe;
        // Only a file that is not there at all takes the name out; one that cannot be read now
        // (a FIFO, a directory, no permission) may be mended, and its name stays.
        if (readWholeFile(characterFilePath(directory, isNPC, name), probe) ==
            FileReadResult::Missing) {
          missing.push_back(name);
          continue;
        }
      }
      kept += raw;
    }
    char text[512];
    if (!missing.empty()) {
      // Left listed, the name would load nothing at every start without a word; a save that
      // failed twice over (its file, then putting the index back) leaves such a line.
      const WriteResult mended = replaceFileAtomically(indexPath, kept);
      const std::string how =
          mended ? std::string("the index no longer lists ") + (missing.size() == 1 ? "it" : "them")
                 : "the index could not be corrected: " + fileProblemText(indexPath, mended.error);
      std::snprintf(text, sizeof text, "%s named %s without a %s file: %s.", indexName,
                    quotedList(missing).c_str(), isNPC ? ".npc" : ".chr", how.c_str());
      loadProblems().push_back(text);
    }
    if (!unsafe.empty()) {
      std::snprintf(text, sizeof text,
                    "%s names %s, not loaded: a name must not hold '/', '\\' or a line break, "
                    "since it makes the file name.",
                    indexName, quotedList(unsafe).c_str());
      loadProblems().push_back(text);
    }
  }
}

std::string takeCharacterLoadProblems() {
  std::string text;
  for (const std::string& problem : loadProblems()) {
    if (!text.empty()) text += '\n';
    text += problem;
  }
  loadProblems().clear();
  if (text.size() > 511) text.resize(511);
  return text;
}

Character* loadCharacter(bool isNPC, const std::string& name,
                         const std::filesystem::path& directory,
                         const SkillCatalogueIndex* catalogue) {
  if (!isSafeCharacterName(name)) return nullptr;
  std::string bytes;
  if (readWholeFile(characterFilePath(directory, isNPC, name), bytes) != FileReadResult::Read) {
    return nullptr;
  }
  knownDigests()[{isNPC, name}] = characterFileDigest(bytes);
  return readCharacter(bytes, isNPC, name, catalogue);
}

std::string characterFileDigest(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string knownCharacterFileDigest(bool isNPC, const std::string& name) {
  const auto found = knownDigests().find({isNPC, name});
  return found == knownDigests().end() ? std::string() : found->second;
}

void forgetCharacterFileDigests() {
  knownDigests().clear();
}

std::string characterFileDigestNow(const std::filesystem::path& directory, bool isNPC,
                                   const std::string& name) {
  if (!isSafeCharacterName(name)) return {};
  std::string bytes;
  if (readWholeFile(characterFilePath(directory, isNPC, name), bytes) != FileReadResult::Read) {
    return {};
  }
  return characterFileDigest(bytes);
}

Character* readCharacter(std::string_view bytes, bool isNPC, const std::string& name,
                         const SkillCatalogueIndex* catalogue) {
  std::optional<SkillCatalogueIndex> ownCatalogue;
  if (catalogue == nullptr) catalogue = &ownCatalogue.emplace();
  auto* character = new Character(isNPC);
  character->name = name;
  RecordReader in(bytes);
  while (!in.atEnd()) {
    std::string line = in.readLine();
    if (line == "[Stats]") {
      readStats(in, *character, *catalogue);
    } else if (line == "[Health]") {
      readFieldLine(in, *character, CharacterFileLine::Health);
    } else if (line == "[Inventory]") {
      readInventory(in, *character);
    } else if (line == "[Points]") {
      readFieldLine(in, *character, CharacterFileLine::Points);
    } else if (line == "[Penalties]") {
      readPenalties(in, *character);
    }
  }
  return character;
}

std::string writeCharacter(Character& character) {
  Weapon* weapon = character.weapon;
  Armor* armor = character.armor;
  character.unequip(weapon);
  character.unequip(armor);

  std::string out;
  out += "[Stats]\n";
  for (const Skill* skill : character.skills) {
    out += skill->name;
    out += '|';
    writeCode(out, skill->code);
    out += '\n';
  }
  out += "[Health]\n";
  writeFieldLine(out, character, CharacterFileLine::Health);
  out += "[Points]\n";
  writeFieldLine(out, character, CharacterFileLine::Points);
  out += "[Penalties]\n";
  for (const Penalty* penalty : character.penalties) {
    out += penalty->reason;
    out += '|';
    writeCode(out, penalty->dice);
    out += '|';
    out += formatIntField(penalty->duration);
    out += '|';
    out += penalty->applyTo;
    out += '\n';
  }
  out += "[Inventory]\n";
  for (const Item* item : character.inventory) {
    writeItemRecord(out, *item);
    bool inUse = item == static_cast<Item*>(weapon) || item == static_cast<Item*>(armor);
    out += inUse ? "1\n" : "0\n";
  }
  out += "[endInventory]\n";

  character.equip(weapon);
  character.equip(armor);
  return out;
}

CharacterSaveResult saveCharacter(Character& character, const std::filesystem::path& directory) {
  if (!isSafeCharacterName(character.name)) return {CharacterSaveResult::Outcome::UnsafeName, {}};
  for (const Character* other : character.isNPC ? nonPlayerCharacters : playerCharacters) {
    if (other != &character && other->name == character.name) {
      return {CharacterSaveResult::Outcome::NameTaken, {}};
    }
  }

  const std::filesystem::path indexPath = directory / (character.isNPC ? npcIndex : playerIndex);
  std::optional<std::string> index;
  if (!indexWithName(indexPath, character.name, index)) return writeFailed({indexPath, errno});

  const std::filesystem::path filePath =
      characterFilePath(directory, character.isNPC, character.name);
  // A name the index does not list yet is new to the campaign: a regular file under it was not
  // loaded by anybody, and is not this character's to replace.
  if (index) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(filePath, error))) {
      return {CharacterSaveResult::Outcome::FileTaken, {filePath, EEXIST}};
    }
  }

  // Both files are written out and synced before either replaces anything, so that a full disk
  // or a failing write changes nothing at all.
  FileReplacement file(filePath);
  const std::string bytes = writeCharacter(character);
  if (WriteResult written = file.prepare(bytes); !written) return writeFailed(written);
  std::optional<FileReplacement> indexFile;
  if (index) {
    indexFile.emplace(indexPath);
    if (WriteResult written = indexFile->prepare(*index); !written) return writeFailed(written);
    if (WriteResult committed = indexFile->commit(true); !committed) return writeFailed(committed);
  }
  if (WriteResult committed = file.commit(); !committed) {
    CharacterSaveResult failed = writeFailed(committed);
    // A new name must not stay in the index without its file.
    if (indexFile) failed.indexNotPutBack = indexFile->revert();
    return failed;
  }
  knownDigests()[{character.isNPC, character.name}] = characterFileDigest(bytes);
  return {};
}

WriteResult removeCharacterFiles(const Character& character,
                                 const std::filesystem::path& directory) {
  const std::filesystem::path indexPath = directory / (character.isNPC ? npcIndex : playerIndex);
  std::string contents;
  const FileReadResult read = readWholeFile(indexPath, contents);
  if (read == FileReadResult::Failed) return {indexPath, errno};
  if (read == FileReadResult::Missing) return {};
  std::string kept;
  bool listed = false;
  RecordReader in(contents);
  while (!in.atEnd()) {
    std::string line = in.readLine();
    if (line == character.name) {
      listed = true;
      continue;
    }
    kept += line;
    kept += '\n';
  }
  if (!listed) return {};

  const std::filesystem::path file = characterFilePath(directory, character.isNPC, character.name);
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  if (std::filesystem::exists(status)) {
    if (std::filesystem::is_directory(status)) return {file, EISDIR};
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_symlink(status)) {
      return {file, EEXIST};
    }
  }
  // The new index is written and synced before the file goes, so that a failure to write it
  // changes nothing; only its rename comes after the file has gone.
  FileReplacement index(indexPath);
  if (WriteResult prepared = index.prepare(kept); !prepared) return prepared;
  if (std::filesystem::exists(status) && !std::filesystem::remove(file, error) && error) {
    return {file, error.value()};
  }
  return index.commit();
}

std::string saveFailureText(const Character& character, const CharacterSaveResult& result) {
  char text[512];
  switch (result.outcome) {
    case CharacterSaveResult::Outcome::Saved:
      return {};
    case CharacterSaveResult::Outcome::UnsafeName:
      std::snprintf(text, sizeof text,
                    "\"%s\" cannot be a file name: a name must not hold '/', '\\' or a line "
                    "break.",
                    character.name.c_str());
      return text;
    case CharacterSaveResult::Outcome::NameTaken:
      std::snprintf(text, sizeof text,
                    "Another %s is already named \"%s\". Saving would overwrite its file: rename "
                    "this one first.",
                    character.isNPC ? "NPC" : "player character", character.name.c_str());
      return text;
    case CharacterSaveResult::Outcome::FileTaken:
      std::snprintf(text, sizeof text,
                    "A file \"%s\" is in the campaign already, though %s does not list it. "
                    "Saving would overwrite it: rename this one first.",
                    result.write.file.filename().c_str(), character.isNPC ? npcIndex : playerIndex);
      return text;
    case CharacterSaveResult::Outcome::WriteFailed:
      break;
  }
  if (result.indexNotPutBack.error == 0) return writeFailureText(result.write);
  std::snprintf(text, sizeof text,
                "Could not save \"%s\": %s. Nor could %s be put back (%s): it lists \"%s\", "
                "whose file was not written. The next start takes the name out of the index.",
                result.write.file.filename().c_str(), std::strerror(result.write.error),
                result.indexNotPutBack.file.filename().c_str(),
                std::strerror(result.indexNotPutBack.error), character.name.c_str());
  return text;
}
