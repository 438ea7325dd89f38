/*
 * Turns the bytes of the item, skill and faction catalogues into records in the process-wide
 * collections and back into bytes. Loading reads a whole file and passes it to a reader that
 * appends, so a second load without clearing lists the records twice. Saving first looks for a
 * record that the reader could not bring back. If there is one, the save ends with a reason and
 * the disk stays untouched; otherwise the bytes replace the file atomically. Faction members are
 * looked up by name among the loaded characters, so players and NPCs must both be in place before
 * the factions are read.
 */
#include "records/catalogue_files.h"

#include <cstdio>
#include <string>

#include "records/atomic_file.h"
#include "records/item_record.h"
#include "records/number_field.h"
#include "records/record_reader.h"
#include "records/save_report.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// Reads the file `name` of `directory` and hands its bytes to `reader`; a file that cannot be
// read is skipped silently.
void loadFile(const std::filesystem::path& directory, const char* name,
              void (*reader)(std::string_view)) {
  std::string bytes;
  if (readWholeFile(directory / name, bytes) == FileReadResult::Read) reader(bytes);
}

// The byte value at and below which a line ends the skill catalogue: the digit "0".
constexpr int lastByteEndingSkills = '0';

// A linear search in list order, so the first of two NPCs with the same name is the one found.
Character* findNonPlayerCharacter(const std::string& name) {
  for (Character* c : nonPlayerCharacters) {
    if (c != nullptr && c->name == name) return c;
  }
  return nullptr;
}

// Text that cannot stand in a field: it would split the field or the line.
bool breaksAField(const std::string& text) {
  return text.find_first_of("|\r\n") != std::string::npos;
}

std::string refusalText(const char* what, const std::string& name, const char* why) {
  char text[512];
  // The text is cut at 511 bytes, so a very long name can push the reason out of the message.
  std::snprintf(text, sizeof text, "%s \"%s\" %s.", what, name.c_str(), why);
  return text;
}

constexpr const char* kBreaksAField = "holds a '|' or a line break, which the file cannot keep";

CatalogueSaveResult save(const std::filesystem::path& directory, const char* name,
                         std::string refusal, const std::string& bytes) {
  CatalogueSaveResult result;
  // Set before the refusal is checked, because catalogueSaveFailureText names the file from here
  // even when nothing was written.
  result.write.file = directory / name;
  result.refusal = std::move(refusal);
  if (!result.refusal.empty()) return result;
  result.write = replaceFileAtomically(directory / name, bytes);
  return result;
}

}  // namespace

void loadItemCatalogue(const std::filesystem::path& directory) {
  loadFile(directory, "items.dat", readItemCatalogue);
}

void readItemCatalogue(std::string_view bytes) {
  RecordReader in(bytes);
  while (!in.atEnd()) {
    std::string line = in.readLine();
    // The header is already consumed, so it is passed along with the reader. The record is taken
    // from the same reader, which leaves the loop at the line after it.
    if (isItemHeader(line)) itemCatalogue.push_back(readItemRecord(line, in));
  }
}

void loadSkillCatalogue(const std::filesystem::path& directory) {
  loadFile(directory, "skills.dat", readSkillCatalogue);
}

void readSkillCatalogue(std::string_view bytes) {
  RecordReader in(bytes);
  // Looks at the first byte without consuming it: "1st" (49) is read as a skill, while "0th" (48)
  // or an empty line ends the catalogue.
  while (!in.atEnd() && in.peek() > lastByteEndingSkills) {
    std::string name = in.readField();
    std::string group = in.readField();
    int duration = parseIntField(in.readLine());
    skillCatalogue.push_back(new Skill(name, DiceCode(), duration));
    skillGroups[name] = group;
  }
}

void loadFactionCatalogue(const std::filesystem::path& directory) {
  loadFile(directory, "factions.dat", readFactionCatalogue);
}

void readFactionCatalogue(std::string_view bytes) {
  RecordReader in(bytes);
  // The first line is a block header; its text is not used.
  in.readLine();
  // A block is only begun where there is something left to read, so a header line at the very
  // end of the file makes no nameless faction.
  while (!in.atEnd()) {
    std::string name = in.readField();
    float red = parseFloatField(in.readField());
    float green = parseFloatField(in.readField());
    // The rest of the line is taken whole and split by a second reader, because the initiative may
    // be missing. Read straight from `in`, a missing initiative would swallow the first member
    // line.
    const std::string colourEnd = in.readLine();
    RecordReader rest(colourEnd);
    float blue = parseFloatField(rest.readField());
    // The faction enters factionList, which owns it.
    auto* faction = new Faction(name, red, green, blue);
    // With "0.5|3" blue is 0.5 and the initiative 3; with "0.5" nothing is left and the initiative
    // keeps the value the constructor gave it.
    if (!rest.atEnd()) faction->initiative = parseIntField(rest.readLine());
    // Stops in front of the next header without consuming it; the readLine after this loop does
    // that.
    while (!in.atEnd() && in.peek() != '[') {
      const std::string line = in.readLine();
      // The whole line is tried as a player's name first, so a player really called "npc:Mara" is
      // preferred to the NPC "Mara".
      Character* member = findPlayerCharacter(line);
      if (member == nullptr && std::string_view(line).starts_with(kNpcMemberPrefix)) {
        member = findNonPlayerCharacter(line.substr(kNpcMemberPrefix.size()));
      }
      addMember(*faction, member);
    }
    // The next block's header.
    in.readLine();
  }
}

std::string itemCatalogueRefusal() {
  for (const Item* item : itemCatalogue) {
    if (item == nullptr) continue;
    if (breaksAField(item->name)) return refusalText("The item", item->name, kBreaksAField);
    // The cast gives null for an item that is not a weapon, so the skill is checked for weapons
    // alone.
    if (const auto* weapon = dynamic_cast<const Weapon*>(item);
        weapon && breaksAField(weapon->skill)) {
      return refusalText("The skill of", item->name, kBreaksAField);
    }
  }
  return std::string();
}

std::string writeItemCatalogue() {
  std::string out;
  for (const Item* item : itemCatalogue) {
    if (item != nullptr) writeItemRecord(out, *item);
  }
  return out;
}

std::string skillCatalogueRefusal() {
  for (const Skill* skill : skillCatalogue) {
    if (skill == nullptr) continue;
    if (breaksAField(skill->name)) return refusalText("The skill", skill->name, kBreaksAField);
    if (breaksAField(groupOf(skill->name))) {
      return refusalText("The group of", skill->name, kBreaksAField);
    }
    // Reading stops at such a line: every skill after it would be lost.
    if (skill->name.empty() ||
        static_cast<unsigned char>(skill->name.front()) <= lastByteEndingSkills) {
      // The first byte is compared unsigned, as a signed char would make the bytes of accented
      // UTF-8 letters negative and refuse them. The empty name is tested first because front()
      // needs a character.
      return refusalText("The skill", skill->name,
                         "must begin with a letter or a digit from 1 to 9");
    }
  }
  return std::string();
}

std::string writeSkillCatalogue() {
  std::string out;
  for (const Skill* skill : skillCatalogue) {
    if (skill == nullptr) continue;
    // The group is looked up by name, so two skills sharing a name are written with the same
    // group. The skill's code is not written; the reader gives each skill a default one.
    out += skill->name + '|' + groupOf(skill->name) + '|' + std::to_string(skill->duration) + '\n';
  }
  return out;
}

std::string factionCatalogueRefusal() {
  for (const Faction* faction : factionList) {
    if (faction == nullptr) continue;
    // A leading '[' is harmless in a faction's name: the reader takes the line after a header as
    // the name without looking at its first byte.
    if (breaksAField(faction->name))
      return refusalText("The faction", faction->name, kBreaksAField);
    for (const Character* member : faction->members) {
      if (member == nullptr) continue;
      // A member line beginning with '[' would be read as the next block's header.
      if (breaksAField(member->name) || (!member->isNPC && member->name.starts_with('['))) {
        // An NPC may have a name beginning with '[', since its line starts with "npc:" and cannot
        // pass for a header.
        return refusalText("The member", member->name, "cannot be written as a member line");
      }
    }
  }
  return std::string();
}

std::string writeFactionCatalogue() {
  std::string out;
  for (const Faction* faction : factionList) {
    if (faction == nullptr) continue;
    char line[512];
    // Nine significant digits bring a float back exactly.
    std::snprintf(line, sizeof line, "|%.9g|%.9g|%.9g|%d\n",
                  static_cast<double>(faction->colour[0]), static_cast<double>(faction->colour[1]),
                  static_cast<double>(faction->colour[2]), faction->initiative);
    // Only the numbers go through the fixed buffer, so a long name is not cut. A colour part of
    // 0.1f is written as 0.100000001.
    out += "[Faction]\n" + faction->name + line;
    for (const Character* member : faction->members) {
      if (member == nullptr) continue;
      if (member->isNPC) out += kNpcMemberPrefix;
      out += member->name + '\n';
    }
  }
  return out;
}

CatalogueSaveResult saveItemCatalogue(const std::filesystem::path& directory) {
  // Both arguments are built before `save` runs, so on a refusal the bytes are simply dropped.
  return save(directory, "items.dat", itemCatalogueRefusal(), writeItemCatalogue());
}

CatalogueSaveResult saveSkillCatalogue(const std::filesystem::path& directory) {
  return save(directory, "skills.dat", skillCatalogueRefusal(), writeSkillCatalogue());
}

CatalogueSaveResult saveFactionCatalogue(const std::filesystem::path& directory) {
  return save(directory, "factions.dat", factionCatalogueRefusal(), writeFactionCatalogue());
}

std::string catalogueSaveFailureText(const CatalogueSaveResult& result) {
  // The refusal has to be looked at first: a refused save leaves the write error at 0, which would
  // otherwise read as success.
  if (!result.refusal.empty()) {
    char text[512];
    std::snprintf(text, sizeof text, "Could not save \"%s\": %s Nothing on disk was changed.",
                  result.write.file.filename().c_str(), result.refusal.c_str());
    return text;
  }
  return writeFailureText(result.write);
}
