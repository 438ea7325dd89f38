// The combat tool tells the game master when the fight log's file stops taking lines, once
// however many lines fail, and again when it takes them again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "combat/fight_log.h"
#include "rounds_fixture.h"
#include "ui/message_box.h"

namespace {

using rounds_test::RoundsTest;

// Boxes stay in the list until they are destroyed, so a repeated notice would show up as a second
// title; callers compare the order too.
std::vector<std::string> boxTitles(const Window& combat) {
  std::vector<std::string> titles;
  for (MessageBox* box : combat_test::childrenOf<MessageBox>(combat)) titles.push_back(box->title);
  return titles;
}

// A directory under the log's own name makes opening the file fail. It must exist before the first
// join, which already logs a line.
TEST_F(RoundsTest, ALogThatCannotBeWrittenIsToldInABoxOnceAndItsMendingToo) {
  build();
  const auto logFile = campaign().file("combat.log");
  std::filesystem::create_directory(logFile);
  Character* ann = fighter("Ann", {4, 0});
  Character* bob = fighter("Bob", {2, 0});
  join(ann, 0, 0);
  join(bob, 2, 1);
  ASSERT_EQ(boxTitles(*combat), std::vector<std::string>{"Log Not Written"});
  MessageBox* box = combat_test::childrenOf<MessageBox>(*combat).front();
  EXPECT_EQ(box->messageText->text,
            "The fight log cannot be written: combat.log is a directory. The fight goes on; its "
            "lines are kept in the Log window.");

  pressBegin();
  rollTyped(11);
  rollTyped(8);
  EXPECT_EQ(boxTitles(*combat), std::vector<std::string>{"Log Not Written"})
      << "one box for the whole fight";
  // Two joins, the fight's begin, the round's start and two initiative rolls make at least six
  // entries in memory, though none could reach the file.
  EXPECT_GE(combat->log.entries().size(), 5u);

  // The directory is empty, so remove can delete it. The declaration then logs a line, and that
  // successful write brings the second box.
  std::filesystem::remove(logFile);
  declare(1);
  EXPECT_EQ(boxTitles(*combat), (std::vector<std::string>{"Log Not Written", "Log Written Again"}));
  EXPECT_EQ(std::filesystem::file_size(logFile) > 0, true);
}

}  // namespace
