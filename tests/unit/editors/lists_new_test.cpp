// Making records from the lists: "New" in every list and "Copy" in the character, NPC and item
// lists, each record under a free name and opened in its editor; names and unsaved changes of
// characters shown in their lists at once; "Save" in the catalogue lists writing the catalogue or
// saying why not; and the skill editor taking a name, group and duration on Enter.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editors/character_list.h"
#include "editors/character_sheet.h"
#include "editors/delete_question.h"
#include "editors/faction_editor.h"
#include "editors/faction_list.h"
#include "editors/item_editor.h"
#include "editors/item_list.h"
#include "editors/new_item_kinds.h"
#include "editors/record_delete.h"
#include "editors/save_offer.h"
#include "editors/skill_editor.h"
#include "editors/skill_list.h"
#include "editors/unsaved_changes.h"
#include "lists_fixture.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "rules/item.h"
#include "scratch_campaign.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"
#include "ui/text.h"

namespace {

class ListsNewTest : public editors_test::ListsTest {
 protected:
  ~ListsNewTest() override { forgetSavedStates(); }

  void draw() { drawTree(&root, 1); }

  template <class T>
  static std::vector<std::string> captionsOf(const Window& list) {
    std::vector<std::string> captions;
    for (Window* row : rowsIn(list)) captions.push_back(static_cast<MenuEntry*>(row)->caption);
    return captions;
  }
  template <class T>
  static ListEntry<T>* rowOf(const Window& list, const T* record) {
    for (Window* child : list.children) {
      if (auto* row = dynamic_cast<ListEntry<T>*>(child); row != nullptr && row->record == record)
        return row;
    }
    return nullptr;
  }
  // The editor of `record` among the root's children, or none.
  template <class T>
  EditWindow<T>* editorOf(const T* record) {
    for (Window* child : root.children) {
      if (auto* editor = dynamic_cast<EditWindow<T>*>(child); editor && editor->record == record)
        return editor;
    }
    return nullptr;
  }
};

TEST_F(ListsNewTest, NewMakesARecordWithAFreeNameAndOpensItsEditor) {
  catalogueSkill("Dexterity", "");
  catalogueSkill("Rifles", "Dexterity");
  catalogueSkill("Strength", "");
  character("New Character");
  catalogueItem("New Item");

  auto* characters = new CharacterList(&root);
  clickOn(characters->newButton);
  ASSERT_EQ(playerCharacters.size(), 2u);
  Character* made = playerCharacters.back();
  EXPECT_EQ(made->name, "New Character 2");
  EXPECT_FALSE(made->isNPC);
  // Every attribute of the catalogue, and no skill.
  ASSERT_EQ(made->skills.size(), 2u);
  EXPECT_EQ(made->skills.front()->name, "Dexterity");
  EXPECT_EQ(made->skills.back()->name, "Strength");
  EXPECT_NE(editorOf(made), nullptr);
  draw();
  EXPECT_EQ(captionsOf<Character>(*characters),
            (std::vector<std::string>{"New Character *", "New Character 2 *"}));
  EXPECT_FLOAT_EQ(characters->height, 3.6f + 2 * 2);

  auto* npcs = new NPCList(&root);
  clickOn(npcs->newButton);
  clickOn(npcs->newButton);
  ASSERT_EQ(nonPlayerCharacters.size(), 2u);
  EXPECT_EQ(nonPlayerCharacters.front()->name, "New NPC");
  EXPECT_EQ(nonPlayerCharacters.back()->name, "New NPC 2");
  EXPECT_TRUE(nonPlayerCharacters.back()->isNPC);
  EXPECT_EQ(playerCharacters.size(), 2u);

  auto* items = new ItemList(&root);
  clickOn(items->newButton);
  // The item list asks for the kind first (see NewInTheItemListMakesTheKindChosen).
  Window* plain = nullptr;
  for (Window* child : root.children) {
    if (auto* kinds = dynamic_cast<NewItemKinds*>(child)) {
      for (Window* button : kinds->children) {
        if (button->name == "Item") plain = button;
      }
    }
  }
  ASSERT_NE(plain, nullptr);
  clickOn(plain);
  EXPECT_EQ(itemCatalogue.back()->name, "New Item 2");
  EXPECT_NE(editorOf(itemCatalogue.back()), nullptr);

  auto* skills = new SkillList(&root);
  clickOn(skills->newButton);
  EXPECT_EQ(skillCatalogue.back()->name, "New Skill");
  EXPECT_EQ(groupOf("New Skill"), "") << "an attribute until it is given a group";
  EXPECT_NE(editorOf(skillCatalogue.back()), nullptr);

  auto* factions = new FactionList(&root);
  clickOn(factions->newButton);
  ASSERT_EQ(factionList.size(), 1u);
  EXPECT_EQ(factionList.front()->name, "New Faction");
  EXPECT_NE(editorOf(factionList.front()), nullptr);
  draw();
  EXPECT_EQ(captionsOf<Faction>(*factions), (std::vector<std::string>{"New Faction"}));
  EXPECT_EQ(captionsOf<Skill>(*skills),
            (std::vector<std::string>{"Dexterity", "Rifles", "Strength", "New Skill"}));
}

TEST_F(ListsNewTest, ListsHaveTheButtonsOfTheirKindInTheTitleBar) {
  struct Case {
    Dialogue* list;
    Button* newButton;
    Switch* copy;
    Button* save;
  };
  auto* characters = new CharacterList(&root);
  auto* npcs = new NPCList(&root);
  auto* items = new ItemList(&root);
  auto* skills = new SkillList(&root);
  auto* factions = new FactionList(&root);
  const Case cases[] = {
      {characters, characters->newButton, characters->copySwitch, characters->saveButton},
      {npcs, npcs->newButton, npcs->copySwitch, npcs->saveButton},
      {items, items->newButton, items->copySwitch, items->saveButton},
      {skills, skills->newButton, skills->copySwitch, skills->saveButton},
      {factions, factions->newButton, factions->copySwitch, factions->saveButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list->title);
    ASSERT_NE(c.newButton, nullptr);
    EXPECT_EQ(c.newButton->caption, "New");
    const bool copies = c.list == characters || c.list == npcs || c.list == items;
    EXPECT_EQ(c.copy != nullptr, copies);
    EXPECT_EQ(c.save != nullptr, c.list == items || c.list == skills || c.list == factions);
    // Within the title bar, side by side, and clear of the bar's last units, which stay to take
    // hold of the list by.
    float end = 17.25f;
    for (const Window* w : {static_cast<const Window*>(c.save), static_cast<const Window*>(c.copy),
                            static_cast<const Window*>(c.newButton)}) {
      if (w == nullptr) continue;
      EXPECT_GE(w->y, 0);
      EXPECT_LE(w->y + w->height, 3);
      EXPECT_GT(w->x, 0);
      EXPECT_LE(w->x + w->width, end);
      end = w->x;
    }
  }
}

TEST_F(ListsNewTest, CopyMakesTheNextRowClickedACopyUnderAFreeName) {
  Character* mira = character("Mira");
  mira->characterPoints = 4;
  Faction* lantern = faction("Lantern");
  addMember(*lantern, mira);
  character("Mira 2");
  auto* carbine = new RangedWeapon("Carbine", "Rifles", DiceCode(4, 0), 1, 5, 25, 50, 100, 12);
  itemCatalogue.push_back(carbine);

  auto* characters = new CharacterList(&root);
  // Without "Copy" a click on a row makes nothing.
  clickOn(rowOf(*characters, mira));
  EXPECT_EQ(playerCharacters.size(), 2u);

  clickOn(characters->copySwitch);
  ASSERT_TRUE(characters->copySwitch->state);
  clickOn(rowOf(*characters, mira));
  ASSERT_EQ(playerCharacters.size(), 3u);
  Character* copy = playerCharacters.back();
  EXPECT_EQ(copy->name, "Mira 3");
  EXPECT_EQ(copy->characterPoints, 4);
  EXPECT_EQ(copy->faction, lantern);
  EXPECT_EQ(copy->cell, nullptr);
  EXPECT_FALSE(characters->copySwitch->state) << "one copy per press";
  EXPECT_NE(editorOf(copy), nullptr);
  draw();
  EXPECT_EQ(rowsIn(*characters).size(), 3u);

  auto* items = new ItemList(&root);
  items->x = 40;
  clickOn(items->copySwitch);
  clickOn(rowOf(*items, static_cast<Item*>(carbine)));
  ASSERT_EQ(itemCatalogue.size(), 2u);
  auto* copied = dynamic_cast<RangedWeapon*>(itemCatalogue.back());
  ASSERT_NE(copied, nullptr) << "the copy keeps the item's kind";
  EXPECT_EQ(copied->name, "Carbine 2");
  EXPECT_EQ(copied->ammoMax, 12);
  EXPECT_NE(editorOf(static_cast<Item*>(copied)), nullptr);
}

// A character's row shows its name as it is now, and " *" while it has changes its file does not
// hold; fields the file does not keep are no such change.
TEST_F(ListsNewTest, RowsShowTheNameNowAndMarkUnsavedChanges) {
  Character* mira = character("Mira");
  mira->addSkill(new Skill("Dexterity", DiceCode(3, 0)));
  Character* brask = character("Brask", true);
  rememberAllAsSaved();
  auto* characters = new CharacterList(&root);
  auto* npcs = new NPCList(&root);
  draw();
  EXPECT_EQ(captionsOf<Character>(*characters), (std::vector<std::string>{"Mira"}));
  EXPECT_EQ(captionsOf<Character>(*npcs), (std::vector<std::string>{"Brask (npc)"}));

  struct Change {
    const char* what;
    void (*change)(Character&);
    bool marked;
  };
  const Change changes[] = {
      {"renamed", [](Character& c) { c.name = "Mira Vale"; }, true},
      {"wounded", [](Character& c) { c.setWoundLevel(2); }, true},
      {"a point spent", [](Character& c) { c.characterPoints -= 1; }, true},
      {"a skill raised", [](Character& c) { c.skills.front()->code.pips += 1; }, true},
      {"an item given", [](Character& c) { c.addItem(new Item("Rope")); }, true},
      {"a penalty added",
       [](Character& c) {
         c.addPenalty(new Penalty("Fall", {1, 0}, 2, "All"));
       },
       true},
      {"Move changed", [](Character& c) { c.move = 4; }, false},
      {"a round's dodge and actions",
       [](Character& c) {
         c.dodgeRoll = 12;
         c.actionsLeft = 1;
       },
       false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    rememberAsSaved(*mira);
    c.change(*mira);
    draw();
    ListEntry<Character>* row = rowOf(*characters, mira);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->caption, mira->name + (c.marked ? " *" : ""));
    EXPECT_EQ(row->name, mira->name);
    EXPECT_FLOAT_EQ(row->width, textFont.textWidth(row->caption, 1.5f) + 0.75f);
    EXPECT_EQ(hasUnsavedChanges(*mira), c.marked);
    // Saved: the mark goes.
    rememberAsSaved(*mira);
    draw();
    EXPECT_EQ(row->caption, mira->name);
  }
  brask->characterPoints = 3;
  draw();
  EXPECT_EQ(captionsOf<Character>(*npcs), (std::vector<std::string>{"Brask (npc) *"}));
}

// "Save" writes into the records' campaign, as a sheet's does: a scratch one of the test's own.
class ListsSaveTest : public ListsNewTest {
 protected:
  ListsSaveTest() { loadAllRecords(Campaign(scratch_.dir())); }
  ~ListsSaveTest() override {
    setAtomicWriteFault(std::nullopt);
    // The campaign goes with its directory.
    clearAllRecords();
  }
  std::string read(const std::string& name) const { return scratch_.read(name).value_or(""); }
  std::filesystem::path at(const std::string& name) const { return scratch_.file(name); }

 private:
  test_support::ScratchCampaign scratch_;
};

TEST_F(ListsSaveTest, SaveWritesTheCatalogueOrSaysWhyNotBesideTheList) {
  catalogueItem("Rope");
  catalogueSkill("Dexterity", "");
  Faction* lantern = faction("Lantern");
  addMember(*lantern, character("Mira"));
  auto* items = new ItemList(&root);
  auto* skills = new SkillList(&root);
  auto* factions = new FactionList(&root);
  skills->y = 30;
  factions->y = 60;
  struct Case {
    Button* save;
    const char* file;
    const char* written;
  };
  const Case cases[] = {
      {items->saveButton, "items.dat", "[Item]\nRope|0\n"},
      {skills->saveButton, "skills.dat", "Dexterity||0\n"},
      {factions->saveButton, "factions.dat", "[Faction]\nLantern|0.5|0.5|0.5|0\nMira\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(at(c.file)) << "old\n";
    // A full disk: the old file stays, and a box beside the list says which file and why.
    setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 1));
    clickOn(c.save);
    setAtomicWriteFault(std::nullopt);
    EXPECT_EQ(read(c.file), "old\n");
    auto* box = dynamic_cast<MessageBox*>(root.children.back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, "Not Saved");
    EXPECT_EQ(box->parent, &root);
    box->close(box);

    clickOn(c.save);
    EXPECT_EQ(read(c.file), c.written);
    EXPECT_EQ(dynamic_cast<MessageBox*>(root.children.back()), nullptr);
  }
}

TEST_F(ListsNewTest, TheSkillEditorTakesANameGroupAndDurationOnEnter) {
  // In lower case: the keys typed come without Shift.
  catalogueSkill("dexterity", "");
  catalogueSkill("rifles", "dexterity");
  Skill* made = catalogueSkill("New Skill", "");
  auto* editor = new EditWindow<Skill>(&root, *made);
  draw();
  const auto field = [&](float y) {
    for (Window* child : editor->children) {
      if (child->y == y && dynamic_cast<Edit*>(child) != nullptr) return child;
    }
    return static_cast<Window*>(nullptr);
  };
  // Typed without Enter: nothing changes.
  clickOn(field(3.5f));
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace});
  EXPECT_EQ(made->name, "New Skill");

  struct Step {
    float y;
    std::vector<int> keys;
    std::string name, group;
    int duration;
  };
  const int enter = glfw2::kKeyEnter, back = glfw2::kKeyBackspace;
  const Step steps[] = {
      // "New Ski" + "ll" is the old name again; then a whole new one.
      {3.5f, {'L', 'L', enter}, "New Skill", "", 0},
      {3.5f,
       {back, back, back, back, back, back, back, back, back, 'D', 'O', 'D', 'G', 'E', enter},
       "dodge",
       "",
       0},
      {5.5f, {'D', 'E', 'X', 'T', 'E', 'R', 'I', 'T', 'Y', enter}, "dodge", "dexterity", 0},
      {7.5f, {'4', enter}, "dodge", "dexterity", 4},
      // A name another skill has, and no name, are not taken.
      {3.5f,
       {back, back, back, back, back, 'R', 'I', 'F', 'L', 'E', 'S', enter},
       "dodge",
       "dexterity",
       4},
      {3.5f, {back, back, back, back, back, enter}, "dodge", "dexterity", 4},
      // A skill is not its own group.
      {5.5f,
       {back, back, back, back, back, back, back, back, back, 'D', 'O', 'D', 'G', 'E', enter},
       "dodge",
       "dexterity",
       4},
  };
  // The name typed first was cut to "New Ski": so it is, to begin with.
  made->name = "New Ski";
  skillGroups.erase("New Skill");
  skillGroups["New Ski"] = "";
  draw();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name + " / " + s.group);
    clickOn(field(s.y) != nullptr ? field(s.y) : editor);
    typeKeys(s.keys);
    draw();
    EXPECT_EQ(made->name, s.name);
    EXPECT_EQ(groupOf(made->name), s.group);
    EXPECT_EQ(made->duration, s.duration);
    EXPECT_EQ(skillGroups.count("New Skill") + skillGroups.count("New Ski"),
              s.name == "New Skill" ? 1u : 0u);
  }
  EXPECT_EQ(groupOf("rifles"), "dexterity");
}

// Renaming an attribute takes its skills along.
TEST_F(ListsNewTest, ARenamedAttributeKeepsItsSkills) {
  Skill* dexterity = catalogueSkill("Dexterity", "");
  catalogueSkill("Rifles", "Dexterity");
  auto* editor = new EditWindow<Skill>(&root, *dexterity);
  draw();
  for (Window* child : editor->children) {
    if (child->y == 3.5f && dynamic_cast<Edit*>(child) != nullptr) clickOn(child);
  }
  typeKeys({glfw2::kKeyBackspace, glfw2::kKeyBackspace, glfw2::kKeyBackspace, glfw2::kKeyEnter});
  EXPECT_EQ(dexterity->name, "Dexter");
  EXPECT_EQ(groupOf("Rifles"), "Dexter");
  EXPECT_EQ(skillGroups.count("Dexterity"), 0u);
}

// Closing the main window with characters unsaved: the offer, and what each answer does.
class SaveOfferTest : public ListsSaveTest {
 protected:
  ~SaveOfferTest() override { resetSaveOffer(); }
  SaveOffer* offer() {
    for (Window* child : root.children) {
      if (auto* o = dynamic_cast<SaveOffer*>(child)) return o;
    }
    return nullptr;
  }
  Button* buttonOf(const Window* w, const std::string& caption) {
    for (Window* child : w->children) {
      if (auto* b = dynamic_cast<Button*>(child); b != nullptr && b->caption == caption) return b;
    }
    return nullptr;
  }
};

TEST_F(SaveOfferTest, NothingUnsavedClosesAtOnce) {
  character("Ann");
  rememberAllAsSaved();
  EXPECT_TRUE(mayCloseNow(&root));
  EXPECT_EQ(offer(), nullptr);
}

TEST_F(SaveOfferTest, UnsavedCharactersAreOfferedAndNotNowClosesWithoutSaving) {
  Character* ann = character("Ann");
  character("Brask", true);
  rememberAllAsSaved();
  ann->setWoundLevel(2);
  character("New NPC", true);  // never saved
  ASSERT_FALSE(mayCloseNow(&root));
  SaveOffer* open = offer();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->title, "Save the characters?");
  EXPECT_EQ(dynamic_cast<Text*>(open->children.front())->text,
            "2 characters have changes that are not saved.");
  ASSERT_NE(buttonOf(open, "Save All"), nullptr);
  // Closing again while the offer is open ends the program as it is.
  EXPECT_TRUE(mayCloseNow(&root));
  EXPECT_FALSE(closeAnswered());

  clickOn(buttonOf(open, "Not Now"));
  EXPECT_EQ(offer(), nullptr);
  EXPECT_TRUE(closeAnswered());
  EXPECT_FALSE(std::filesystem::exists(at("Ann.chr")));
}

TEST_F(SaveOfferTest, SaveAllSavesEveryUnsavedCharacterOrSaysHowManyAndWhyNot) {
  Character* ann = character("Ann");
  Character* cyd = character("Cyd");
  rememberAllAsSaved();
  ann->characterPoints = 3;
  cyd->characterPoints = 1;

  // The first try fails for Cyd's file: one of two is saved, the program stays open.
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 0, 0, "Cyd.chr"));
  ASSERT_FALSE(mayCloseNow(&root));
  clickOn(buttonOf(offer(), "Save All"));
  setAtomicWriteFault(std::nullopt);
  EXPECT_FALSE(closeAnswered());
  EXPECT_EQ(offer(), nullptr);
  auto* box = dynamic_cast<MessageBox*>(root.children.back());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title, "Not Saved");
  EXPECT_EQ(box->messageText->text,
            "Saved 1 of 2. Could not save \"Cyd.chr\": No space left on device. Nothing on disk "
            "was changed.");
  EXPECT_FALSE(hasUnsavedChanges(*ann));
  EXPECT_TRUE(hasUnsavedChanges(*cyd));
  box->close(box);

  // Closed again: only Cyd is offered, and saved.
  ASSERT_FALSE(mayCloseNow(&root));
  EXPECT_EQ(dynamic_cast<Text*>(offer()->children.front())->text,
            "1 character has changes that are not saved.");
  clickOn(buttonOf(offer(), "Save All"));
  EXPECT_TRUE(closeAnswered());
  EXPECT_EQ(read("characters.idx"), "Ann\nCyd\n");
  EXPECT_NE(read("Cyd.chr").find("[Points]\n1|0|0\n"), std::string::npos);
  EXPECT_TRUE(mayCloseNow(&root));
}

// Refusals are the sheet's: a second character of one name is not saved over the first.
TEST_F(SaveOfferTest, ANameTakenIsRefusedAsOnTheSheet) {
  character("Ann");
  character("Ann");
  ASSERT_FALSE(mayCloseNow(&root));
  clickOn(buttonOf(offer(), "Save All"));
  auto* box = dynamic_cast<MessageBox*>(root.children.back());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->messageText->text.rfind("Saved 0 of 2. Another player character is already named "
                                         "\"Ann\"",
                                         0),
            0u)
      << box->messageText->text;
  EXPECT_FALSE(closeAnswered());
}

// "New" in the item list asks for the kind; each kind is made under a free name with its starting
// values, appended to the catalogue and opened in its editor. A right click on the question, or
// the list gone, makes nothing.
TEST_F(ListsNewTest, NewInTheItemListMakesTheKindChosen) {
  catalogueItem("New Grenade");
  auto* items = new ItemList(&root);
  // Clear of the editors, which open at the root's origin.
  items->x = 60;
  const auto question = [&]() -> NewItemKinds* {
    for (Window* child : root.children) {
      if (auto* q = dynamic_cast<NewItemKinds*>(child)) return q;
    }
    return nullptr;
  };
  const auto kindButton = [&](const std::string& caption) -> Window* {
    for (Window* child : question()->children) {
      if (child->name == caption) return child;
    }
    return nullptr;
  };
  struct Case {
    const char* caption;
    const char* name;
    std::function<bool(const Item*)> isKind;
  };
  const Case cases[] = {
      {"Item", "New Item",
       [](const Item* i) {
         return dynamic_cast<const Weapon*>(i) == nullptr &&
                dynamic_cast<const Armor*>(i) == nullptr;
       }},
      {"Ranged Weapon", "New Ranged Weapon",
       [](const Item* i) { return dynamic_cast<const RangedWeapon*>(i) != nullptr; }},
      {"Melee Weapon", "New Melee Weapon",
       [](const Item* i) { return dynamic_cast<const MeleeWeapon*>(i) != nullptr; }},
      {"Armor", "New Armor",
       [](const Item* i) { return dynamic_cast<const Armor*>(i) != nullptr; }},
      {"Grenade", "New Grenade 2",
       [](const Item* i) { return dynamic_cast<const Grenade*>(i) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    const std::size_t before = itemCatalogue.size();
    clickOn(items->newButton);
    ASSERT_NE(question(), nullptr);
    EXPECT_EQ(question()->title, "New Item");
    EXPECT_EQ(itemCatalogue.size(), before) << "nothing made before the kind is chosen";
    clickOn(items->newButton);
    int asked = 0;
    for (Window* child : root.children) asked += dynamic_cast<NewItemKinds*>(child) != nullptr;
    EXPECT_EQ(asked, 1) << "asked once";
    ASSERT_NE(kindButton(c.caption), nullptr);
    clickOn(kindButton(c.caption));
    EXPECT_EQ(question(), nullptr);
    ASSERT_EQ(itemCatalogue.size(), before + 1);
    Item* made = itemCatalogue.back();
    EXPECT_EQ(made->name, c.name);
    EXPECT_TRUE(c.isKind(made));
    EXPECT_NE(editorOf(made), nullptr);
    draw();
    EXPECT_EQ(captionsOf<Item>(*items).back(), c.name);
  }

  const std::size_t before = itemCatalogue.size();
  clickOn(items->newButton);
  {
    const UnitPoint p = question()->absolutePosition();
    click(p.x + 1, p.y + 1, glfw2::kMouseButtonRight);  // on its title bar
  }
  EXPECT_EQ(question(), nullptr);
  clickOn(items->newButton);
  Window* armor = kindButton("Armor");
  items->close(items);
  clickOn(armor);
  EXPECT_EQ(itemCatalogue.size(), before) << "nothing made";
}

// "Delete" on a sheet asks first; "Keep" changes nothing, a failure to write the index changes
// nothing and says so, and "Delete" takes the character out of the campaign: its file and index
// line, its faction, its sheet and its row in the list. A name the index does not list owns no
// file there: a file of that name stays.
TEST_F(SaveOfferTest, DeleteOnASheetTakesTheCharacterOutOfTheCampaign) {
  Character* ann = character("Ann");
  Character* bob = character("Bob");
  for (Character* c : {ann, bob}) {
    ASSERT_TRUE(saveToCampaign(*c));
    rememberAsSaved(*c);
  }
  Faction* watch = faction("Watch");
  addMember(*watch, ann);
  auto* list = new CharacterList(&root);
  list->x = 50;
  auto* sheet = new EditWindow<Character>(&root, *ann);
  draw();
  const auto question = [&]() -> DeleteQuestion* {
    for (Window* child : root.children) {
      if (auto* q = dynamic_cast<DeleteQuestion*>(child)) return q;
    }
    return nullptr;
  };
  const std::string annFile = read("Ann.chr");

  clickOn(buttonOf(sheet, "Delete"));
  ASSERT_NE(question(), nullptr);
  EXPECT_EQ(question()->title, "Delete Ann?");
  EXPECT_EQ(dynamic_cast<Text*>(question()->children.front())->text,
            "Ann leaves the campaign: its file and its line in characters.idx are removed.");
  clickOn(buttonOf(question(), "Keep"));
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(playerCharacters.size(), 2u);

  clickOn(buttonOf(sheet, "Delete"));
  setAtomicWriteFault(AtomicWriteFault(AtomicWriteFault::Step::Write, 0, 0, "characters.idx"));
  clickOn(buttonOf(question(), "Delete"));
  setAtomicWriteFault(std::nullopt);
  auto* box = dynamic_cast<MessageBox*>(root.children.back());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title, "Not Deleted");
  EXPECT_EQ(box->messageText->text,
            "Could not delete \"characters.idx\": No space left on device. Ann stays.");
  box->close(box);
  EXPECT_EQ(playerCharacters.size(), 2u);
  EXPECT_EQ(read("Ann.chr"), annFile);
  EXPECT_EQ(read("characters.idx"), "Ann\nBob\n");
  EXPECT_EQ(editorOf(ann), sheet);

  clickOn(buttonOf(sheet, "Delete"));
  clickOn(buttonOf(question(), "Delete"));
  EXPECT_EQ(question(), nullptr);
  EXPECT_EQ(playerCharacters.size(), 1u);
  EXPECT_EQ(playerCharacters.front(), bob);
  EXPECT_TRUE(watch->members.empty());
  for (Window* child : root.children) {
    EXPECT_EQ(dynamic_cast<EditWindow<Character>*>(child), nullptr) << "the sheet closed";
  }
  EXPECT_FALSE(std::filesystem::exists(at("Ann.chr")));
  EXPECT_EQ(read("characters.idx"), "Bob\n");
  draw();
  EXPECT_EQ(captionsOf<Character>(*list), std::vector<std::string>{"Bob"});

  // Never saved, and a file of its name that the index does not list: the file stays.
  std::ofstream(at("Cyd.npc")) << "somebody else's\n";
  Character* cyd = character("Cyd", true);
  EXPECT_TRUE(deleteCharacter(*cyd, &root));
  EXPECT_TRUE(nonPlayerCharacters.empty());
  EXPECT_EQ(read("Cyd.npc"), "somebody else's\n");
}

// "Delete" in the item, skill and faction editors asks first and names the file "Save" writes;
// "Keep" changes nothing; "Delete" takes the record out of its catalogue, closes its editor and
// the list rebuilds without it, and the catalogue saved afterwards no longer holds it. A faction's
// members leave it first.
TEST_F(SaveOfferTest, DeleteInTheCatalogueEditorsTakesTheRecordOut) {
  Item* rope = catalogueItem("Rope");
  catalogueItem("Lamp");
  catalogueSkill("Dexterity", "");
  Skill* rifles = catalogueSkill("Rifles", "Dexterity");
  catalogueSkill("Strength", "");
  catalogueSkill("Climbing", "Strength");
  Faction* watch = faction("Watch");
  faction("Guild");
  Character* ann = character("Ann");
  Character* bob = character("Bob", true);
  addMember(*watch, ann);
  addMember(*watch, bob);
  auto* items = new ItemList(&root);
  auto* skills = new SkillList(&root);
  auto* factions = new FactionList(&root);
  skills->y = 30;
  factions->y = 60;
  struct Case {
    const char* title;
    const char* question;
    std::function<Window*()> open;
    Dialogue* list;
    // The list's buttons are made again when it rebuilds.
    Button* const* save;
    const char* file;
    const char* saved;
  };
  const Case cases[] = {
      {"Delete Rope?",
       "Rope leaves the item catalogue; inventories keep their own. \"Save\" in the Item List "
       "writes items.dat without it.",
       [&] { return new EditWindow<Item>(&root, *rope); }, items, &items->saveButton, "items.dat",
       "[Item]\nLamp|0\n"},
      {"Delete Rifles?",
       "Rifles leaves the skill catalogue. \"Save\" in the Skill List writes skills.dat without "
       "it.",
       [&] { return new EditWindow<Skill>(&root, *rifles); }, skills, &skills->saveButton,
       "skills.dat", "Dexterity||0\nStrength||0\nClimbing|Strength|0\n"},
      {"Delete Watch?",
       "Watch leaves the campaign; its 2 members have no faction. \"Save\" in the Faction List "
       "writes factions.dat without it.",
       [&] { return new EditWindow<Faction>(&root, *watch); }, factions, &factions->saveButton,
       "factions.dat", "[Faction]\nGuild|0.5|0.5|0.5|0\n"},
  };
  const auto question = [&]() { return dynamic_cast<Dialogue*>(root.children.back()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    draw();
    const size_t rows = rowsIn(*c.list).size();
    Window* editor = c.open();
    WindowTracker editorOpen(editor);
    draw();
    clickOn(buttonOf(editor, "Delete"));
    ASSERT_EQ(question()->title, c.title);
    EXPECT_EQ(dynamic_cast<Text*>(question()->children.front())->text, c.question);
    clickOn(buttonOf(question(), "Keep"));
    draw();
    EXPECT_TRUE(editorOpen);
    EXPECT_EQ(rowsIn(*c.list).size(), rows);

    clickOn(buttonOf(editor, "Delete"));
    clickOn(buttonOf(question(), "Delete"));
    EXPECT_FALSE(editorOpen);
    EXPECT_EQ(question()->title.rfind("Delete ", 0), std::string::npos) << "the question closed";
    draw();
    EXPECT_EQ(rowsIn(*c.list).size(), rows - 1);
    clickOn(*c.save);
    EXPECT_EQ(read(c.file), c.saved);
  }
  EXPECT_EQ(itemCatalogue.size(), 1u);
  EXPECT_EQ(groupOf("Rifles"), "");
  EXPECT_EQ(ann->faction, nullptr);
  EXPECT_EQ(bob->faction, nullptr);
  EXPECT_EQ(factionList.size(), 1u);
}

// What deleting would break is refused with a reason before anything is asked, and an item of an
// inventory (a copy the character owns) has no "Delete" in its editor.
TEST_F(SaveOfferTest, DeleteIsRefusedWhereItWouldBreakSomething) {
  catalogueSkill("Dexterity", "");
  catalogueSkill("Rifles", "Dexterity");
  catalogueSkill("Pistols", "Dexterity");
  Skill* strength = catalogueSkill("Strength", "");
  catalogueSkill("Climbing", "Strength");
  Skill* climbing = skillCatalogue.back();
  Skill* swimming = catalogueSkill("Swimming", "Strength");
  Character* ann = character("Ann");
  ann->addSkill(makeCharacterSkill("Strength", DiceCode(3, 0)));
  ann->addSkill(makeCharacterSkill("Climbing", DiceCode(1, 0)));
  Faction* watch = faction("Watch");
  Character* bob = character("Bob", true);
  addMember(*watch, bob);
  characterFighting = [&](const Character& c) { return &c == bob; };
  struct Case {
    std::function<Window*()> open;
    const char* reason;
  };
  const Case cases[] = {
      {[&] { return new EditWindow<Skill>(&root, *skillCatalogue.front()); },
       "Dexterity is the group of Rifles and 1 more: give them another group first."},
      {[&] { return new EditWindow<Skill>(&root, *strength); },
       "Strength is the group of Climbing and 1 more: give them another group first."},
      {[&] { return new EditWindow<Skill>(&root, *climbing); },
       "Ann has Climbing: take it off every sheet that has it first."},
      {[&] { return new EditWindow<Faction>(&root, *watch); },
       "Bob of Watch is in the running fight: end the fight before deleting Watch."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    Window* editor = c.open();
    WindowTracker editorOpen(editor);
    draw();
    clickOn(buttonOf(editor, "Delete"));
    auto* box = dynamic_cast<MessageBox*>(root.children.back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title, "Not Deleted");
    EXPECT_EQ(box->messageText->text, c.reason);
    box->close(box);
    EXPECT_TRUE(editorOpen);
    editor->close(editor);
  }
  EXPECT_EQ(skillCatalogue.size(), 6u);
  EXPECT_EQ(bob->faction, watch);

  // A member joins the fight while the question is open: refused at "Delete".
  characterFighting = nullptr;
  ASSERT_NE(askToDelete(&root, *watch), nullptr);
  characterFighting = [&](const Character& c) { return &c == bob; };
  clickOn(buttonOf(root.children.back(), "Delete"));
  EXPECT_EQ(dynamic_cast<MessageBox*>(root.children.back())->title, "Not Deleted");
  EXPECT_EQ(factionList.size(), 1u);
  characterFighting = nullptr;

  // One skill of a group can go; the group is left with the other.
  ASSERT_NE(askToDelete(&root, *swimming), nullptr);
  clickOn(buttonOf(root.children.back(), "Delete"));
  EXPECT_EQ(skillCatalogue.size(), 5u);

  auto* rope = new Item("Rope");
  ann->addItem(rope);
  auto* editor = new EditWindow<Item>(&root, *rope);
  draw();
  EXPECT_EQ(buttonOf(editor, "Delete"), nullptr);
  EXPECT_EQ(askToDelete(&root, *rope), nullptr);
}

}  // namespace
