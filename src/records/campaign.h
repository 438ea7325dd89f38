#pragma once
// Where the campaign lives, loading its records at start, and forgetting them again.
//
// A campaign is one directory: the catalogues, the index and character files, the map and its
// images, the font, the fight log and the saved fight all lie in it. The program makes one
// Campaign from its working directory at start and hands it (or the paths it gives) to
// everything that opens a file, so that nothing below the application names a file relative to
// the working directory and a test can give every case a campaign of its own.

#include <filesystem>
#include <string_view>

class Campaign {
 public:
  // The campaign in `directory`, made absolute against the working directory now, so that the
  // paths it hands out stay the same whatever the working directory is later.
  explicit Campaign(const std::filesystem::path& directory);

  const std::filesystem::path& directory() const { return directory_; }
  // The file `name` of the campaign (a plain file name: the campaign has no subdirectories).
  std::filesystem::path file(std::string_view name) const { return directory_ / name; }

 private:
  std::filesystem::path directory_;
};

// Loads the records of `campaign`, in the order they depend on each other: the item catalogue,
// the skill catalogue (character skill lines are resolved against it), the player characters and
// NPCs, and the faction catalogue (members are looked up among the player characters). Missing
// files leave their collections empty, without a message. The campaign becomes the one the
// records belong to (recordsCampaign), where their editors save them.
void loadAllRecords(const Campaign& campaign);

// The campaign the loaded records came from, where a character sheet saves its character; null
// before loadAllRecords and after clearAllRecords.
const Campaign* recordsCampaign();

// Destroys every record of every collection: factions, characters (which closes their editors
// and leaves the round-update registry), the item catalogue, the skill catalogue and the skill
// groups, and forgets the records' campaign. For tests and tools that load campaigns repeatedly;
// the program itself never calls it.
void clearAllRecords();
