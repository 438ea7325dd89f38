// One program per campaign: the lock on "tavrel.lock" is had by one holder at a time, tells the
// others the holder's process number, and goes with its holder, also when the holder is killed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "records/campaign.h"
#include "scratch_campaign.h"

namespace {

// Forks a process that takes the campaign's lock, tells through a pipe that it has it and waits
// to be killed. Returns its pid once it holds the lock (-1 when it could not take it).
pid_t holdInChild(const Campaign& campaign) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    CampaignLock lock(campaign);
    const char held = lock.outcome() == CampaignLock::Outcome::Held ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char held = 'n';
  const bool told = read(ready[0], &held, 1) == 1;
  close(ready[0]);
  if (pid > 0 && (!told || held != 'y')) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(CampaignLock, OneHolderAtATimeWhoTellsItsNumberAndTheLockGoesWithIt) {
  test_support::ScratchCampaign scratch;
  const Campaign campaign(scratch.dir());
  {
    auto first = std::make_unique<CampaignLock>(campaign);
    ASSERT_EQ(first->outcome(), CampaignLock::Outcome::Held);
    // Another open of the lock file, as a second program makes it, finds it held.
    CampaignLock second(campaign);
    EXPECT_EQ(second.outcome(), CampaignLock::Outcome::HeldElsewhere);
    EXPECT_EQ(second.holder(), static_cast<long>(getpid()));
    first.reset();
    CampaignLock third(campaign);
    EXPECT_EQ(third.outcome(), CampaignLock::Outcome::Held) << "released with its holder";
  }
  EXPECT_TRUE(scratch.exists(kCampaignLockFileName)) << "the file stays; only the lock goes";
}

TEST(CampaignLock, AHolderThatIsKilledLeavesNoStaleLock) {
  test_support::ScratchCampaign scratch;
  const Campaign campaign(scratch.dir());
  const pid_t holder = holdInChild(campaign);
  ASSERT_GT(holder, 0);
  {
    CampaignLock other(campaign);
    EXPECT_EQ(other.outcome(), CampaignLock::Outcome::HeldElsewhere);
    EXPECT_EQ(other.holder(), static_cast<long>(holder));
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  CampaignLock after(campaign);
  EXPECT_EQ(after.outcome(), CampaignLock::Outcome::Held);
}

TEST(CampaignLock, WhatIsNoRegularFileOrNoDirectoryGivesNoLockAndIsLeftAlone) {
  test_support::ScratchCampaign scratch;
  std::filesystem::create_directory(scratch.file(kCampaignLockFileName));
  const CampaignLock inTheWay{Campaign(scratch.dir())};
  EXPECT_EQ(inTheWay.outcome(), CampaignLock::Outcome::Failed);
  EXPECT_EQ(inTheWay.error(), EISDIR);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.file(kCampaignLockFileName)));

  // A link is not followed: the file it names is never truncated.
  test_support::ScratchCampaign linked;
  linked.write("precious.chr", "[Stats]\n");
  std::filesystem::create_symlink(linked.file("precious.chr"), linked.file(kCampaignLockFileName));
  const CampaignLock throughLink{Campaign(linked.dir())};
  EXPECT_EQ(throughLink.outcome(), CampaignLock::Outcome::Failed);
  EXPECT_EQ(linked.read("precious.chr"), "[Stats]\n");

  const CampaignLock nowhere{Campaign(scratch.dir() / "missing")};
  EXPECT_EQ(nowhere.outcome(), CampaignLock::Outcome::Failed);
  EXPECT_EQ(nowhere.error(), ENOENT);
}

}  // namespace
