// What the character sheet's buttons, choices and labels do, through the dispatcher: the wound
// level and equipment choices, new and deleted penalties, skills and items, the dice roller of a
// skill label, saving, and the rebuild that follows every change at the next draw.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "editors/editor_factory.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "roller/roll.h"
#include "scratch_campaign.h"
#include "sheet_fixture.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

using sheet_test::Sheet;

class SheetHandlersTest : public sheet_test::SheetTest {
 protected:
  SheetHandlersTest() {
    ann = character("Ann");
    giveSkill(ann, "Dexterity", 3, 1);
    running = giveSkill(ann, "Running", 4, 0);
  }

  // Opens the choice and clicks the option with that caption.
  void choose(SelectButton* choice, const std::string& caption) {
    ASSERT_NE(choice, nullptr);
    clickOn(choice->currentButton);
    for (Button* option : sheet_test::childrenOf<Button>(choice->optionList)) {
      if (option->caption == caption) {
        clickOn(option);
        return;
      }
    }
    ADD_FAILURE() << "no option " << caption;
  }

  // The penalty reasons the sheet shows, in row order.
  static std::vector<std::string> penaltyRowsOf(const Sheet* sheet) {
    std::vector<std::string> reasons;
    for (auto* button : sheet_test::childrenOf<DeleteButton<Character, Penalty>>(sheet))
      reasons.push_back(button->record->reason);
    return reasons;
  }

  Character* ann;
  Skill* running;
};

TEST_F(SheetHandlersTest, TheStateChoiceOffersTheSixLevelsTheGameMasterMaySet) {
  struct Case {
    int level;
    const char* shown;
  };
  // Stunned, Unconscious and levels no file should hold have no option: "Healthy" is shown.
  const Case cases[] = {{0, "Healthy"}, {1, "Wounded"}, {3, "Incapacitated"}, {5, "Killed"},
                        {6, "Healthy"}, {7, "Healthy"}, {-4, "Healthy"},      {99, "Healthy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ann->woundLevel = c.level;
    Sheet* sheet = openSheet(ann);
    SelectButton* state = sheet_test::choicesOf(sheet).state;
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->currentButton->caption, c.shown);
    const std::vector<std::string> captions = sheet_test::captionsOf(state);
    ASSERT_EQ(captions.size(), 6u);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "Stunned"), 0);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "Unconscious"), 0);
    // Every option is named by its level.
    for (Button* option : sheet_test::childrenOf<Button>(state->optionList)) {
      int level = std::atoi(option->name.c_str());
      EXPECT_EQ(option->caption, WoundLevel::name(level));
    }
    sheet->close(sheet);
  }
  Sheet* sheet = openSheet(ann);
  // The list is sorted byte-wise: a caption that is a prefix of another sorts after it.
  EXPECT_EQ(sheet_test::captionsOf(sheet_test::choicesOf(sheet).state),
            (std::vector<std::string>{"Healthy", "Incapacitated", "Killed", "Mortally Wounded",
                                      "Wounded Twice", "Wounded"}));
}

TEST_F(SheetHandlersTest, ChoosingAWoundLevelSetsItAndTheSheetShowsTheWoundPenalty) {
  ann->woundLevel = WoundLevel::Stunned;
  Sheet* sheet = openSheet(ann);
  choose(sheet_test::choicesOf(sheet).state, "Wounded");
  EXPECT_EQ(ann->woundLevel, WoundLevel::Wounded);
  ASSERT_EQ(ann->penalties.size(), 1u);
  EXPECT_EQ(ann->penalties.front()->reason, "Wound");
  EXPECT_TRUE(penaltyRowsOf(sheet).empty());  // not before the next draw
  draw();
  EXPECT_EQ(penaltyRowsOf(sheet), std::vector<std::string>{"Wound"});
  EXPECT_EQ(sheet_test::choicesOf(sheet).state->currentButton->caption, "Wounded");

  choose(sheet_test::choicesOf(sheet).state, "Wounded Twice");
  draw();
  EXPECT_EQ(penaltyRowsOf(sheet), (std::vector<std::string>{"Wound", "Wound"}));
  choose(sheet_test::choicesOf(sheet).state, "Healthy");
  draw();
  EXPECT_EQ(ann->woundLevel, WoundLevel::Healthy);
  EXPECT_TRUE(penaltyRowsOf(sheet).empty());
}

TEST_F(SheetHandlersTest, TheEquipmentChoicesOfferTheDefaultsAndTheCharactersOwnItems) {
  auto* carbine =
      giveItem(ann, new RangedWeapon("Carbine", "Pistols", DiceCode(4, 0), 1, 3, 10, 30, 120, 20));
  auto* rope = giveItem(ann, new Item("Rope"));
  auto* knife = giveItem(
      ann, new MeleeWeapon("Knife", "Melee Combat", DiceCode(1, 0), 0, 1, true, DiceCode(0, 0)));
  auto* vest = giveItem(ann, new Armor("Vest", DiceCode(1, 0), DiceCode(0, 1), DiceCode(1, 0)));
  auto* grenade = giveItem(ann, new Grenade("Flash Grenade", "Thrown Weapons", {4, 3, 2, 1},
                                            {1, 2, 4, 6}, 0, {3, 7, 15, 25}));
  ann->equip(carbine);
  Sheet* sheet = openSheet(ann);
  sheet_test::Choices choices = sheet_test::choicesOf(sheet);
  EXPECT_EQ(sheet_test::captionsOf(choices.weapon),
            (std::vector<std::string>{"Carbine", "Flash Grenade", "Knife", "Unarmed"}));
  EXPECT_EQ(choices.weapon->currentButton->name, equipmentKey(carbine));
  EXPECT_EQ(sheet_test::captionsOf(choices.armor), (std::vector<std::string>{"No Armor", "Vest"}));
  // Keys are unique and never empty.
  std::vector<std::string> keys;
  const std::vector<const Item*> items = {&unarmedWeapon, &noArmor, carbine, rope,
                                          knife,          vest,     grenade};
  for (const Item* item : items) keys.push_back(equipmentKey(item));
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  EXPECT_FALSE(keys.front().empty());

  // Putting the weapon down brings it back into the inventory rows.
  EXPECT_EQ(sheet_test::rowOf(sheet, carbine), nullptr);
  choose(choices.weapon, "Unarmed");
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
  draw();
  EXPECT_NE(sheet_test::rowOf(sheet, carbine), nullptr);

  // Wearing the vest takes it out of the rows and adds its penalty.
  choose(sheet_test::choicesOf(sheet).armor, "Vest");
  EXPECT_EQ(ann->armor, vest);
  draw();
  EXPECT_EQ(sheet_test::rowOf(sheet, vest), nullptr);
  EXPECT_EQ(penaltyRowsOf(sheet), std::vector<std::string>{"Armor"});
  EXPECT_EQ(sheet_test::choicesOf(sheet).armor->currentButton->caption, "Vest");
  choose(sheet_test::choicesOf(sheet).armor, "No Armor");
  draw();
  EXPECT_EQ(ann->armor, &noArmor);
  EXPECT_TRUE(penaltyRowsOf(sheet).empty());

  // A key that names nothing the character has is ignored.
  Button stray(nullptr, "Ghost", 0, 0, 1, 1, "12345");
  sheet->equipmentChosen(&stray);
  sheet->woundLevelChosen(&stray);
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
  EXPECT_EQ(ann->woundLevel, 0);
}

TEST_F(SheetHandlersTest, NewAddsAPenaltyRowThatItsXRemovesAgain) {
  Sheet* sheet = openSheet(ann);
  const std::size_t widgets = sheet->children.size();
  clickOn(sheet_test::buttonOf(sheet, "New"));
  ASSERT_EQ(ann->penalties.size(), 1u);
  Penalty* p = ann->penalties.front();
  EXPECT_EQ(p->reason, "New Penalty");
  EXPECT_EQ(p->dice, DiceCode(0, 0));
  EXPECT_EQ(p->duration, -1);
  EXPECT_EQ(p->applyTo, "All");
  EXPECT_EQ(sheet->children.size(), widgets);  // rebuilt only when drawn
  draw();
  EXPECT_EQ(sheet_test::textFieldOn(sheet, &p->reason)->text(), "New Penalty");
  EXPECT_EQ(sheet_test::numberFieldOn(sheet, &p->dice.dice)->text(), "0");
  EXPECT_EQ(sheet_test::numberFieldOn(sheet, &p->duration)->text(), "-1");
  EXPECT_EQ(sheet_test::textFieldOn(sheet, &p->applyTo)->text(), "All");

  clickOn(sheet_test::deleteButtonOf(sheet, p));
  EXPECT_TRUE(ann->penalties.empty());
  draw();
  EXPECT_TRUE(penaltyRowsOf(sheet).empty());
  EXPECT_EQ(sheet->children.size(), widgets);
}

TEST_F(SheetHandlersTest, FieldsEditTheCharacterWithoutARebuildAndAgeIsNotKept) {
  Sheet* sheet = openSheet(ann);
  DirectNumEdit* move = sheet_test::numberFieldOn(sheet, &ann->move);
  clickOn(move);
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace, '6'});
  EXPECT_EQ(ann->move, 6);
  EXPECT_FALSE(sheet->dirty);

  NumEdit* age = sheet_test::childrenOf<NumEdit>(sheet).front();
  clickOn(age);
  typeKeys({'4', '2'});
  EXPECT_EQ(age->text(), "42");
  clickOn(sheet_test::buttonOf(sheet, "New"));
  draw();
  // Rebuilt: the age starts again at 0, the focus is gone, the Move stays.
  EXPECT_EQ(sheet_test::childrenOf<NumEdit>(sheet).front()->text(), "0");
  EXPECT_EQ(sheet_test::numberFieldOn(sheet, &ann->move)->text(), "6");
}

TEST_F(SheetHandlersTest, AnItemsXDestroysItAndClosesItsEditor) {
  auto* rope = giveItem(ann, new Item("Rope"));
  auto* lamp = giveItem(ann, new Item("Lamp"));
  Sheet* sheet = openSheet(ann);
  // The item's editor, opened from its row on the sheet.
  clickOnLeftOf(sheet_test::rowOf(sheet, rope), glfw2::kMouseButtonRight);
  ASSERT_EQ(rope->observers.size(), 1u);
  WindowTracker editor(dynamic_cast<Window*>(rope->observers.front()));
  ASSERT_TRUE(editor);
  ASSERT_NE(editor.get(), sheet);

  clickOn(sheet_test::deleteButtonOf(sheet, rope));
  EXPECT_FALSE(editor);
  EXPECT_EQ(ann->inventory.size(), 1u);
  EXPECT_EQ(ann->inventory.front(), lamp);
  // The stale row is gone with the rebuild, before anything could reach its item.
  draw();
  EXPECT_EQ(sheet_test::childrenOf<ListEntry<Item>>(sheet).size(), 1u);
  EXPECT_NE(sheet_test::rowOf(sheet, lamp), nullptr);
}

TEST_F(SheetHandlersTest, ASkillsXDestroysItAndItsRowGoes) {
  Sheet* sheet = openSheet(ann);
  clickOn(sheet_test::deleteButtonOf(sheet, running));
  ASSERT_EQ(ann->skills.size(), 1u);
  EXPECT_EQ(ann->skills.front()->name, "Dexterity");
  draw();
  EXPECT_EQ(sheet_test::labelOf(sheet, "Running"), nullptr);
  EXPECT_NE(sheet_test::labelOf(sheet, "Dexterity"), nullptr);
}

TEST_F(SheetHandlersTest, ClickingASkillsNameOpensItsDiceRollerCentredInTheSheetsParent) {
  ann->characterPoints = 1;
  Sheet* sheet = openSheet(ann, 5, 5);
  for (const char* name : {"Running", "Dexterity"}) {
    SCOPED_TRACE(name);
    clickOnLeftOf(sheet_test::labelOf(sheet, name));
    auto* roll = dynamic_cast<Roll*>(root.children.back());
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->parent, &root);
    EXPECT_EQ(roll->title, "Dice Roller");
    EXPECT_EQ(roll->rollName, name);
    EXPECT_EQ(&roll->character, ann);
    // The limit of 2, cut to the character's one point.
    EXPECT_EQ(roll->pointLimit, 1);
    EXPECT_FLOAT_EQ(roll->x, 35);
    EXPECT_FLOAT_EQ(roll->y, 38);
    EXPECT_FALSE(roll->onClose.isSet());
    roll->close(roll);
  }
  EXPECT_EQ(sheet_test::childrenOf<Roll>(&root).size(), 0u);
}

// Saving writes into the campaign the records came from: these tests load an empty scratch
// campaign of their own.
class SheetSaveTest : public SheetHandlersTest {
 protected:
  SheetSaveTest() { loadAllRecords(Campaign(scratch_.dir())); }
  std::filesystem::path at(const std::string& name) const { return scratch_.file(name); }
  std::string read(const std::string& name) const { return scratch_.read(name).value_or(""); }

 private:
  test_support::ScratchCampaign scratch_;
};

TEST_F(SheetSaveTest, SaveWritesTheCharactersFileAndIndexAsTheSheetShowsIt) {
  auto* vest = giveItem(ann, new Armor("Vest", DiceCode(1, 0), DiceCode(0, 1), DiceCode(1, 0)));
  ann->equip(vest);
  Sheet* sheet = openSheet(ann);
  // Edited in place on the sheet, then saved.
  clickOn(sheet_test::numberFieldOn(sheet, &ann->characterPoints));
  typeKeys({'7'});
  clickOn(sheet_test::buttonOf(sheet, "Save"));
  EXPECT_EQ(read("characters.idx"), "Ann\n");
  EXPECT_EQ(read("Ann.chr"),
            "[Stats]\nDexterity|3|1\nRunning|4|0\n"
            "[Health]\n0|0|0\n"
            "[Points]\n7|0|0\n"
            "[Penalties]\n"
            "[Inventory]\n[Armor]\nVest|1|0|0|1|1|0|0\n1\n[endInventory]\n");
  // Worn again, with its penalty back.
  EXPECT_EQ(ann->armor, vest);
  ASSERT_EQ(ann->penalties.size(), 1u);
  draw();
  clickOn(sheet_test::buttonOf(sheet, "Save"));
  EXPECT_EQ(read("characters.idx"), "Ann\n");
}

TEST_F(SheetSaveTest, ALongNameSavesNothingHarmfulAndKeepsTheSheetWorking) {
  ann->name = std::string(5000, 'N');
  Sheet* sheet = openSheet(ann);
  clickOn(sheet_test::buttonOf(sheet, "Save"));
  // No file name can be that long: the character's file is not written, and nothing broke.
  std::error_code error;
  EXPECT_FALSE(std::filesystem::exists(at(ann->name + ".chr"), error));
  EXPECT_EQ(ann->weapon, &unarmedWeapon);
  draw();
  EXPECT_NE(sheet_test::buttonOf(sheet, "Save"), nullptr);
}

// A save that fails or is refused says so in a message box beside the sheet (centred in the
// sheet's parent), and the files stay as they were.
TEST_F(SheetSaveTest, ASaveThatFailsSaysWhyAndTheFilesStayAsTheyWere) {
  character("Bob");
  std::ofstream(at("characters.idx")) << "Bob\n";
  std::ofstream(at("Bob.chr")) << "[Points]\n3|0|0\n";
  Sheet* sheet = openSheet(ann, 50, 10);
  struct Case {
    const char* label;
    std::optional<AtomicWriteFault> fault;
    const char* name;
    const char* directoryInTheWay;
    const char* text;
  } cases[] = {
      {"disk full", AtomicWriteFault(AtomicWriteFault::Step::Write, 4), "Ann", nullptr,
       "Could not save \"Ann.chr\": No space left on device. Nothing on disk was changed."},
      {"index taken by a directory", std::nullopt, "Ann", "characters.idx",
       "Could not save \"characters.idx\": Is a directory. Nothing on disk was changed."},
      {"renamed to another character", std::nullopt, "Bob", nullptr,
       "Another player character is already named \"Bob\". Saving would overwrite its file: "
       "rename this one first."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ann->name = c.name;
    if (c.directoryInTheWay != nullptr) {
      std::filesystem::rename(at(c.directoryInTheWay),
                              at(std::string(c.directoryInTheWay) + ".kept"));
      std::filesystem::create_directory(at(c.directoryInTheWay));
    }
    setAtomicWriteFault(c.fault);
    clickOn(sheet_test::buttonOf(sheet, "Save"));
    setAtomicWriteFault(std::nullopt);
    const std::vector<MessageBox*> boxes = sheet_test::childrenOf<MessageBox>(&root);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, "Not Saved");
    EXPECT_EQ(boxes[0]->messageText->text, c.text);
    EXPECT_FLOAT_EQ(boxes[0]->x, 35);
    EXPECT_FLOAT_EQ(boxes[0]->width, 35);
    if (c.directoryInTheWay != nullptr) {
      std::filesystem::remove(at(c.directoryInTheWay));
      std::filesystem::rename(at(std::string(c.directoryInTheWay) + ".kept"),
                              at(c.directoryInTheWay));
    }
    EXPECT_FALSE(std::filesystem::exists(at("Ann.chr")));
    EXPECT_EQ(read("characters.idx"), "Bob\n");
    EXPECT_EQ(read("Bob.chr"), "[Points]\n3|0|0\n");
    boxes[0]->close(nullptr);
  }
  // Renamed to a name nobody has, it saves a copy, and says nothing.
  ann->name = "Ann";
  clickOn(sheet_test::buttonOf(sheet, "Save"));
  EXPECT_TRUE(sheet_test::childrenOf<MessageBox>(&root).empty());
  EXPECT_EQ(read("characters.idx"), "Bob\nAnn\n");
  EXPECT_EQ(read("Bob.chr"), "[Points]\n3|0|0\n");
}

// Without a loaded campaign there is no place the character's file belongs: the save says so and
// writes nothing anywhere, the working directory included.
TEST_F(SheetHandlersTest, WithoutACampaignASaveIsRefusedAndSaysSo) {
  test_support::ScratchCampaign elsewhere;
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.dir());
  Sheet* sheet = openSheet(ann, 50, 10);
  clickOn(sheet_test::buttonOf(sheet, "Save"));
  std::filesystem::current_path(previous);
  const std::vector<MessageBox*> boxes = sheet_test::childrenOf<MessageBox>(&root);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "Not Saved");
  EXPECT_EQ(boxes[0]->messageText->text,
            "Could not save \"Ann.chr\": No such file or directory. Nothing on disk was changed.");
  EXPECT_TRUE(elsewhere.listing().empty());
}

TEST_F(SheetHandlersTest, TheSheetClosesWithItsCharacter) {
  Sheet* sheet = openSheet(ann);
  ui_test::Handler closed;
  sheet->onClose = closed.callback();
  WindowTracker alive(sheet);
  playerCharacters.remove(ann);
  delete ann;
  EXPECT_FALSE(alive);
  EXPECT_EQ(closed.calls, 0);
  draw();
}

}  // namespace
