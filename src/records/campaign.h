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

// The file whose lock tells that a program has the campaign open.
inline constexpr const char* kCampaignLockFileName = "tavrel.lock";

// Holds the campaign for this process, so that a second copy of the program on the same campaign
// can tell and leave its files alone: an advisory lock (flock) on "tavrel.lock" in the campaign
// directory, taken without waiting, with the holder's process number written into the file. The
// system releases the lock when the process ends, however it ends, so a crash never leaves a
// stale lock; the file itself stays. The lock goes with this object.
class CampaignLock {
 public:
  enum class Outcome {
    Held,           // this process has the campaign
    HeldElsewhere,  // another process has it (holder())
    Failed          // no lock could be had at all (error()): a read-only campaign, say
  };

  explicit CampaignLock(const Campaign& campaign);
  ~CampaignLock();
  CampaignLock(const CampaignLock&) = delete;
  CampaignLock& operator=(const CampaignLock&) = delete;

  Outcome outcome() const { return outcome_; }
  // The process number the holder wrote into the lock file; 0 when it cannot be read.
  long holder() const { return holder_; }
  // Why no lock could be had (an errno value).
  int error() const { return error_; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::Failed;
  long holder_ = 0;
  int error_ = 0;
};
