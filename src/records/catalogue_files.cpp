#include "records/catalogue_files.h"

#include <string>

#include "records/atomic_file.h"
#include "records/item_record.h"
#include "records/number_field.h"
#include "records/record_reader.h"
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

}  // namespace

void loadItemCatalogue(const std::filesystem::path& directory) {
  loadFile(directory, "items.dat", readItemCatalogue);
}

void readItemCatalogue(std::string_view bytes) {
  RecordReader in(bytes);
  while (!in.atEnd()) {
    std::string line = in.readLine();
    if (isItemHeader(line)) itemCatalogue.push_back(readItemRecord(line, in));
  }
}

void loadSkillCatalogue(const std::filesystem::path& directory) {
  loadFile(directory, "skills.dat", readSkillCatalogue);
}

void readSkillCatalogue(std::string_view bytes) {
  RecordReader in(bytes);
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
    float blue = parseFloatField(in.readLine());
    // The faction enters factionList, which owns it.
    auto* faction = new Faction(name, red, green, blue);
    while (!in.atEnd() && in.peek() != '[') {
      addMember(*faction, findPlayerCharacter(in.readLine()));
    }
    // The next block's header.
    in.readLine();
  }
}
