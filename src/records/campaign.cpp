#include "records/campaign.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <string>
#include <system_error>

#include "records/catalogue_files.h"
#include "records/character_file.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

namespace {

// The records are process-wide (the rosters and catalogues), and so is the campaign they belong
// to.
std::unique_ptr<Campaign>& loadedCampaign() {
  static std::unique_ptr<Campaign> campaign;
  return campaign;
}

}  // namespace

Campaign::Campaign(const std::filesystem::path& directory)
    : directory_(std::filesystem::absolute(directory).lexically_normal()) {}

void loadAllRecords(const Campaign& campaign) {
  loadedCampaign() = std::make_unique<Campaign>(campaign);
  const std::filesystem::path& directory = campaign.directory();
  loadItemCatalogue(directory);
  loadSkillCatalogue(directory);
  loadAllCharacters(directory);
  loadFactionCatalogue(directory);
}

const Campaign* recordsCampaign() {
  return loadedCampaign().get();
}

void clearAllRecords() {
  // Factions point at their members and characters at their factions; both sides unlink in
  // their destructors, but going from the factions down keeps every step simple.
  factionList.deleteAll();
  playerCharacters.deleteAll();
  nonPlayerCharacters.deleteAll();
  itemCatalogue.deleteAll();
  skillCatalogue.deleteAll();
  skillGroups.clear();
  forgetCharacterFileDigests();
  loadedCampaign().reset();
}

CampaignLock::CampaignLock(const Campaign& campaign) {
  const std::filesystem::path path = campaign.file(kCampaignLockFileName);
  // Not followed through a link, and only ever a regular file: the lock must not truncate
  // whatever a link or a name in the campaign points at.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
    error_ = S_ISDIR(status.st_mode) ? EISDIR : EEXIST;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    outcome_ = Outcome::Held;
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // The number is for the message of a second copy; the lock works without it.
    if (::ftruncate(fd_, 0) == 0) {
      [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
    return;
  }
  if (errno != EWOULDBLOCK) {
    error_ = errno;
    ::close(fd_);
    fd_ = -1;
    return;
  }
  outcome_ = Outcome::HeldElsewhere;
  // The holder writes its number just after taking the lock: a copy started at the same moment
  // may look in between, so it looks again for a little while.
  for (int attempt = 0; attempt < 20 && holder_ == 0; ++attempt) {
    char text[32] = {};
    const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
    if (n > 0) {
      long value = 0;
      const auto [end, problem] = std::from_chars(text, text + n, value);
      if (problem == std::errc() && value > 0 && end != text) holder_ = value;
    }
    if (holder_ == 0) ::usleep(10000);
  }
  ::close(fd_);
  fd_ = -1;
}

CampaignLock::~CampaignLock() {
  if (fd_ >= 0) ::close(fd_);
}
