// "Resume Fight" over files edited since the fight was saved: the fighters whose files changed
// are named with their files, and nothing is overwritten before the game master answers "Resume";
// "Cancel" leaves the characters as loaded and the fight still offered.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/resume_question.h"
#include "records/character_file.h"
#include "restart_fixture.h"

namespace fight_test {
namespace {

class ResumeQuestionTest : public RestartTest {};

struct EditedFiles {
  const char* name;
  std::vector<std::string> edited;
  // What the question says; empty: no question.
  std::vector<std::string> says;
  std::vector<std::string> saysNot;
};

TEST_F(ResumeQuestionTest, FilesEditedSinceTheFightWasSavedAreNamedBeforeResuming) {
  const std::vector<EditedFiles> cases = {
      {"no file edited", {}, {}, {}},
      {"Bob's file edited",
       {"Bob"},
       {"The file of Bob (Bob.chr) changed after the fight was saved", "gives Bob the values"},
       {"Ann", "Cid"}},
      {"Ann's and Cid's files edited",
       {"Ann", "Cid"},
       {"The files of Ann (Ann.chr) and Cid (Cid.chr) changed", "\"Cancel\" keeps"},
       {"Bob"}},
  };
  for (const EditedFiles& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    for (Character* ch : {ann, bob, cid}) ASSERT_TRUE(saveCharacter(*ch, campaign().directory()));
    startFight();
    other();  // Bob's turn, saved
    for (Character* ch : {ann, bob, cid}) {
      if (std::find(c.edited.begin(), c.edited.end(), ch->name) != c.edited.end()) editFile(ch);
    }
    restart();
    ASSERT_TRUE(combat->offersResume());

    clickOn(combat->undoButton);  // "Resume Fight"
    if (c.says.empty()) {
      EXPECT_TRUE(childrenOf<ResumeQuestion>(*combat).empty());
      EXPECT_TRUE(combat->fight.fighting());
      continue;
    }
    ASSERT_EQ(childrenOf<ResumeQuestion>(*combat).size(), 1u);
    ResumeQuestion* question = childrenOf<ResumeQuestion>(*combat).front();
    EXPECT_EQ(question->title, "Files Changed");
    const std::string text = question->messageText->text;
    for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << text;
    for (const std::string& part : c.saysNot) EXPECT_EQ(text.find(part), std::string::npos) << text;
    EXPECT_FALSE(combat->fight.fighting()) << "nothing is resumed before the answer";
    clickOn(combat->undoButton);
    EXPECT_EQ(childrenOf<ResumeQuestion>(*combat).size(), 1u) << "asked once";

    // "Cancel": the characters stay as loaded, and the saved fight is still offered.
    clickOn(buttonOf(question, "Cancel"));
    EXPECT_TRUE(childrenOf<ResumeQuestion>(*combat).empty());
    EXPECT_TRUE(combat->offersResume());
    EXPECT_FALSE(combat->fight.fighting());
    EXPECT_EQ(ann->cell, nullptr);

    // "Resume": the fight as it was saved.
    clickOn(combat->undoButton);
    ASSERT_EQ(childrenOf<ResumeQuestion>(*combat).size(), 1u);
    clickOn(buttonOf(childrenOf<ResumeQuestion>(*combat).front(), "Resume"));
    EXPECT_TRUE(childrenOf<ResumeQuestion>(*combat).empty());
    EXPECT_FALSE(combat->offersResume());
    EXPECT_TRUE(combat->fight.fighting());
    EXPECT_EQ(combat->fight.current(), bob);
    EXPECT_EQ(ann->cell, &cell(0, 0));
  }
}

// A long list of names is cut short, and every name that is shown comes with its file.
TEST_F(ResumeQuestionTest, TheQuestionNamesAFewAndCountsTheRest) {
  std::vector<ChangedFile> changed;
  for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) changed.push_back({false, name});
  changed.push_back({true, "Npc"});
  const std::string text = ResumeQuestion::message(changed);
  EXPECT_NE(text.find("The files of A (A.chr), B (B.chr), C (C.chr), D (D.chr) and 4 others "
                      "changed"),
            std::string::npos)
      << text;
  EXPECT_EQ(ResumeQuestion::message({{true, "Npc"}}).find("The file of Npc (Npc.npc) changed"), 0u);
}

}  // namespace
}  // namespace fight_test
