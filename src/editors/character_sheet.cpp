#include "editors/character_sheet.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "editors/delete_button.h"
#include "editors/delete_question.h"
#include "editors/item_list.h"
#include "editors/list_entry.h"
#include "editors/unsaved_changes.h"
#include "records/campaign.h"
#include "records/character_file.h"
#include "records/revealed_names.h"
#include "records/save_report.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/item.h"
#include "rules/skill.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/input_state.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/num_edit.h"
#include "ui/select_button.h"
#include "ui/switch.h"
#include "ui/text_font.h"

namespace {

constexpr const char* kTitle = "Character Sheet";

// "Reveal name": pressed in while the name is revealed, however it was revealed (this sheet,
// another sheet of a copy, the figure's menu on the map). A click flips what is true now rather
// than what the switch last showed.
class RevealSwitch : public Switch {
 public:
  RevealSwitch(Window* parent, std::string name, float x, float y, float width, float height)
      : Switch(parent, "Reveal name", x, y, width, height), name_(std::move(name)) {
    state = revealedNames.contains(name_);
  }
  void draw(float alpha) override {
    state = revealedNames.contains(name_);
    Switch::draw(alpha);
  }
  void clicked() override {
    state = revealedNames.contains(name_);
    Switch::clicked();
  }

 private:
  std::string name_;
};

// Every label is as wide as its text at this size, and every row is this high unless the layout
// says otherwise.
constexpr float kTextSize = 1.5f;
constexpr float kRowHeight = 1.5f;

// Top row.
constexpr float kTopRowY = 3.5f;

// Left column: attributes and their skills.
constexpr float kLeftX = 0.5f;
constexpr float kAttributePitch = 3;
constexpr float kSkillPitch = 2;
constexpr float kAttributeDiceX = 10.75f;
constexpr float kAttributeDPlusX = 13.1125f;
constexpr float kAttributePipsX = 15.55f;
constexpr float kSkillLabelX = 2;
// The skill's dice field starts this far right of the end of its label; "D+" and the pips field
// follow at fixed distances from the dice field.
constexpr float kSkillDiceGap = 1;
constexpr float kSkillDPlusOffset = 2.3625f;
constexpr float kSkillPipsOffset = 4.8f;
constexpr float kDiceFieldWidth = 2.25f;
constexpr float kPipsFieldWidth = 1.5f;
constexpr float kDeleteButtonWidth = 1.125f;

// Right column.
constexpr float kRightX = 25.5f;
constexpr float kPointsFieldX = 37.5f;
constexpr float kPointsFieldWidth = 3;
constexpr float kCounterGap = 0.75f;
constexpr float kChoiceWidth = 17.5f;
constexpr float kChoiceHeight = 2;
constexpr float kWeaponChoiceY = 25.5f;
constexpr float kArmorChoiceY = 28.5f;

// Inventory: rows flow from (25.5, 32.5) to the right and wrap before x 43. Each item takes its
// name's width plus 2.25: its delete button at x, its row 1 further right.
constexpr float kInventoryY = kArmorChoiceY + 4;
constexpr float kInventoryRight = 43;
constexpr float kInventoryItemExtra = 2.25f;
constexpr float kInventoryEntryOffset = 1;
constexpr float kInventoryButtonDrop = 0.25f;
constexpr float kInventoryPitch = 2;

// Combat numbers, "Pos:", penalties and "Save".
constexpr float kCombatGap = 4;
constexpr float kCombatFieldGap = 0.5f;
constexpr float kCombatFieldWidth = 2.625f;
constexpr float kCombatNext = 4;
constexpr float kPositionGap = 2;
constexpr float kPenaltiesGap = 4;
constexpr float kPenaltyPitch = 2;
constexpr float kSaveGap = 3;
constexpr float kDeleteX = 36;
constexpr float kDeleteWidth = 6;

constexpr float kSheetWidth = 43.5f;
constexpr float kBottomMargin = 3.5f;

// The dice roller of a clicked skill label.
constexpr int kSkillRollPointLimit = 2;

float labelWidth(const std::string& text) {
  return textFont.textWidth(text, kTextSize);
}

// A label as wide as its text.
Label* fittedLabel(Window* parent, const std::string& caption, float x, float y) {
  return new Label(parent, caption, x, y, labelWidth(caption), kRowHeight);
}

// The wound levels the game master can choose; "Stunned" and "Unconscious" come only from the
// rules and from files.
constexpr int kChoosableWoundLevels = WoundLevel::Killed + 1;

// Whether some character owns `item` in its inventory.
bool ownedByACharacter(const Item* item) {
  for (const OwnedList<Character>* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (const Character* character : *roster) {
      if (character == nullptr) continue;
      const auto& inventory = character->inventory;
      if (std::find(inventory.begin(), inventory.end(), item) != inventory.end()) return true;
    }
  }
  return false;
}

bool inInventory(const Character& character, const Item* item) {
  const auto& inventory = character.inventory;
  return std::find(inventory.begin(), inventory.end(), item) != inventory.end();
}

}  // namespace

CharacterSaveResult saveToCampaign(Character& character) {
  if (const Campaign* campaign = recordsCampaign()) {
    return saveCharacter(character, campaign->directory());
  }
  // With no campaign loaded there is nowhere the file belongs: the save fails as one into a
  // missing directory would, rather than land in some other place.
  CharacterSaveResult result;
  result.outcome = CharacterSaveResult::Outcome::WriteFailed;
  result.write.file = characterFilePath("", character.isNPC, character.name);
  result.write.error = ENOENT;
  return result;
}

std::string equipmentKey(const Item* item) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(item));
}

EditWindow<Character>::EditWindow(Window* parent, Character& character)
    : _EditWindow<Character>(&character, parent, kTitle) {}

void EditWindow<Character>::build() {
  destroyChildren();
  if (record == nullptr) {
    setSize(kSheetWidth, kTitleBarHeight);
    return;
  }
  Character& c = *record;

  const float leftColumnEnd = buildAttributes(c, buildTopRow(c));
  buildPointPools(c);
  buildHealth(c);
  buildEquipment(c);
  const float inventoryEnd = buildInventory(c, kInventoryY);

  // The rows below both columns.
  float y = buildCombatNumbers(c, std::max(inventoryEnd, leftColumnEnd) + kCombatGap);
  y = buildPosition(y + kPositionGap);
  y = buildPenalties(c, y + kPenaltiesGap);
  y = buildSaveButton(y + kSaveGap);
  setSize(kSheetWidth, y + kBottomMargin);
}

float EditWindow<Character>::buildTopRow(Character& c) {
  // Age and height are not kept by the character: their fields edit values of their own, which
  // start at 0 at every build.
  new Label(this, "Name:", 0.5f, kTopRowY, 4.5f, kRowHeight);
  new DirectEdit(this, &c.name, 6.125f, kTopRowY, 14.8125f, kRowHeight);
  new Label(this, "Age:", 25.5f, kTopRowY, 4.5f, kRowHeight);
  new NumEdit(this, 0, 29.25f, kTopRowY, 3.375f, kRowHeight);
  new Label(this, "Height:", 33.75f, kTopRowY, 4.5f, kRowHeight);
  new NumEdit(this, 0, 39.5625f, kTopRowY, 3.375f, kRowHeight);
  return kTopRowY;
}

float EditWindow<Character>::buildAttributes(Character& c, float y) {
  // Each attribute is followed by its skills. A skill whose group is not one of the character's
  // attributes has no row.
  for (Skill* attribute : c.skills) {
    if (attribute == nullptr || !groupOf(attribute->name).empty()) continue;
    y += kAttributePitch;
    Label* name = fittedLabel(this, attribute->name, kLeftX, y);
    name->onClick = Callback(this, &EditWindow::rollSkill);
    auto* dice = new DirectNumEdit(this, &attribute->code.dice, kAttributeDiceX, y, kDiceFieldWidth,
                                   kRowHeight);
    dice->textAlign = kAlignRight;
    fittedLabel(this, "D+", kAttributeDPlusX, y);
    new DirectNumEdit(this, &attribute->code.pips, kAttributePipsX, y, kPipsFieldWidth, kRowHeight);

    for (Skill* skill : c.skills) {
      if (skill == nullptr || groupOf(skill->name) != attribute->name) continue;
      y += kSkillPitch;
      new DeleteButton<Character, Skill>(&c, skill, this, kLeftX, y, kDeleteButtonWidth,
                                         kRowHeight);
      Label* label = fittedLabel(this, skill->name, kSkillLabelX, y);
      label->onClick = Callback(this, &EditWindow::rollSkill);
      const float d = kSkillLabelX + label->width + kSkillDiceGap;
      auto* skillDice =
          new DirectNumEdit(this, &skill->code.dice, d, y, kDiceFieldWidth, kRowHeight);
      skillDice->textAlign = kAlignRight;
      fittedLabel(this, "D+", d + kSkillDPlusOffset, y);
      new DirectNumEdit(this, &skill->code.pips, d + kSkillPipsOffset, y, kPipsFieldWidth,
                        kRowHeight);
    }
  }
  return y;
}

void EditWindow<Character>::buildPointPools(Character& c) {
  fittedLabel(this, "Move:", kRightX, 7.5f);
  new DirectNumEdit(this, &c.move, kPointsFieldX, 7.5f, kPointsFieldWidth, kRowHeight);
  const float pointsLabelWidth = labelWidth("Character Pts:");
  new Label(this, "Character Pts:", kRightX, 9.5f, pointsLabelWidth, kRowHeight);
  new DirectNumEdit(this, &c.characterPoints, kPointsFieldX, 9.5f, kPointsFieldWidth, kRowHeight);
  new Label(this, "Fate Points:", kRightX, 11.5f, pointsLabelWidth, kRowHeight);
  new DirectNumEdit(this, &c.fatePoints, kPointsFieldX, 11.5f, kPointsFieldWidth, kRowHeight);
  new Label(this, "Shadow Pts:", kRightX, 13.5f, pointsLabelWidth, kRowHeight);
  new DirectNumEdit(this, &c.shadowPoints, kPointsFieldX, 13.5f, kPointsFieldWidth, kRowHeight);
}

void EditWindow<Character>::buildHealth(Character& c) {
  new Label(this, "State:", kRightX, 17.5f, 3.75f, kRowHeight);
  auto* state = new SelectButton(this, 30.5f, 17.25f, 12.5625f, kChoiceHeight);
  for (int level = 0; level < kChoosableWoundLevels; ++level) {
    state->addOption(WoundLevel::name(level), std::to_string(level));
  }
  // Stunned, Unconscious and levels outside the table have no option: "Healthy" stays shown.
  state->select(std::to_string(c.woundLevel));
  state->onSelect = Callback(this, &EditWindow::woundLevelChosen);

  const Label* stuns = fittedLabel(this, "Stuns:", kRightX, 19.5f);
  new DirectNumEdit(this, &c.stunCount, kRightX + stuns->width + kCounterGap, 19.5f, 2.625f,
                    kRowHeight);
  const Label* unconscious = fittedLabel(this, "Unconscious:", kRightX, 21.5f);
  new DirectNumEdit(this, &c.unconsciousRounds, kRightX + unconscious->width + kCounterGap, 21.5f,
                    4.5f, kRowHeight);
}

void EditWindow<Character>::buildEquipment(Character& c) {
  auto* weapons = new SelectButton(this, kRightX, kWeaponChoiceY, kChoiceWidth, kChoiceHeight);
  weapons->addOption(unarmedWeapon.name, equipmentKey(&unarmedWeapon));
  for (Item* item : c.inventory) {
    if (dynamic_cast<Weapon*>(item) != nullptr) weapons->addOption(item->name, equipmentKey(item));
  }
  weapons->select(equipmentKey(c.weapon));
  weapons->onSelect = Callback(this, &EditWindow::equipmentChosen);

  auto* armors = new SelectButton(this, kRightX, kArmorChoiceY, kChoiceWidth, kChoiceHeight);
  armors->addOption(noArmor.name, equipmentKey(&noArmor));
  for (Item* item : c.inventory) {
    if (dynamic_cast<Armor*>(item) != nullptr) armors->addOption(item->name, equipmentKey(item));
  }
  armors->select(equipmentKey(c.armor));
  armors->onSelect = Callback(this, &EditWindow::equipmentChosen);
}

float EditWindow<Character>::buildInventory(Character& c, float y) {
  // Without the weapon and the armour in use. An item too wide for what is left of the row
  // starts a new row; the test is the same at the start of a row, so an item too wide for a whole
  // row leaves that row empty and runs past the sheet's right edge.
  float x = kRightX;
  for (Item* item : c.inventory) {
    if (item == nullptr || item == c.weapon || item == c.armor) continue;
    const float w = labelWidth(item->name);
    if (x + w + kInventoryItemExtra > kInventoryRight) {
      x = kRightX;
      y += kInventoryPitch;
    }
    new ListEntry<Item>(this, item, x + kInventoryEntryOffset, y, 1, kRowHeight);
    new DeleteButton<Character, Item>(&c, item, this, x, y + kInventoryButtonDrop,
                                      kDeleteButtonWidth, kRowHeight);
    x += w + kInventoryItemExtra;
  }
  return y;
}

float EditWindow<Character>::buildCombatNumbers(Character& c, float y) {
  // This round's, in one row.
  struct CombatNumber {
    const char* caption;
    int* field;
  };
  const CombatNumber combatNumbers[] = {{"Dodge:", &c.dodgeRoll},
                                        {"Parry:", &c.parryRoll},
                                        {"Actions:", &c.actionsLeft},
                                        {"Taken:", &c.actionsTaken}};
  float x = kLeftX;
  for (const CombatNumber& number : combatNumbers) {
    const Label* label = fittedLabel(this, number.caption, x, y);
    const float fieldX = x + label->width + kCombatFieldGap;
    new DirectNumEdit(this, number.field, fieldX, y, kCombatFieldWidth, kRowHeight);
    x = fieldX + kCombatNext;
  }
  return y;
}

float EditWindow<Character>::buildPosition(float y) {
  // The position has a caption only.
  fittedLabel(this, "Pos:", kLeftX, y);
  return y;
}

float EditWindow<Character>::buildPenalties(Character& c, float y) {
  // "New" and the column heads, then one row per penalty. Only the dice count of a penalty is
  // shown and edited.
  auto* add = new Button(this, "New", kLeftX, y, 4, kRowHeight);
  add->onClick = Callback(this, &EditWindow::newPenalty);
  new Label(this, "Penalty Reason", 5, y, 10, kRowHeight);
  new Label(this, "Dice", 18.125f, y, 5, kRowHeight);
  new Label(this, "Duration", 23, y, 7, kRowHeight);
  new Label(this, "Apply To", 31.0625f, y, 7, kRowHeight);
  for (Penalty* penalty : c.penalties) {
    if (penalty == nullptr) continue;
    y += kPenaltyPitch;
    new DeleteButton<Character, Penalty>(&c, penalty, this, kLeftX, y, kDeleteButtonWidth,
                                         kRowHeight);
    new DirectEdit(this, &penalty->reason, 1.875f, y, 15, kRowHeight);
    new DirectNumEdit(this, &penalty->dice.dice, 18.375f, y, 1.5f, kRowHeight);
    fittedLabel(this, "D", 20.0625f, y);
    new DirectNumEdit(this, &penalty->duration, 23.25f, y, 6, kRowHeight);
    new DirectEdit(this, &penalty->applyTo, 31.3125f, y, 11.625f, kRowHeight);
  }
  return y;
}

float EditWindow<Character>::buildSaveButton(float y) {
  // Below everything; the sheet ends kBottomMargin below its top.
  auto* saveButton = new Button(this, "Save", 20.25f, y, 6, 2.5f);
  saveButton->onClick = Callback(this, &EditWindow::save);
  // Until it is revealed the players' window shows an NPC as "?".
  if (record != nullptr && record->isNPC) {
    auto* reveal = new RevealSwitch(this, record->name, 1, y, 12, 2.5f);
    reveal->onClick = Callback(this, &EditWindow::revealSwitched);
  }
  // Beside "Save", well apart from it.
  auto* deleteButton = new Button(this, "Delete", kDeleteX, y, kDeleteWidth, 2.5f);
  deleteButton->onClick = Callback(this, &EditWindow::deletePressed);
  return y;
}

int EditWindow<Character>::revealSwitched(Window* sender) {
  auto* reveal = dynamic_cast<Switch*>(sender);
  if (reveal == nullptr || record == nullptr) return 0;
  setNameRevealed(parent, record->name, reveal->state);
  return 0;
}

void setNameRevealed(Window* messageParent, const std::string& name, bool revealed) {
  if (!revealedNames.set(name, revealed)) return;
  if (WriteResult saved = revealedNames.save(); !saved && messageParent != nullptr) {
    new MessageBox(messageParent, kSaveFailedTitle, writeFailureText(saved), kCentred, kCentred, 0,
                   0);
  }
}

int EditWindow<Character>::rollSkill(Window* sender) {
  auto* label = dynamic_cast<Label*>(sender);
  // A dialogue without a parent would belong to nobody; the sheet always has one.
  if (label == nullptr || record == nullptr || parent == nullptr) return 1;
  new Roll(*record, parent, label->caption, kSkillRollPointLimit, kCentred, kCentred);
  return 1;
}

int EditWindow<Character>::woundLevelChosen(Window* sender) {
  if (sender == nullptr || record == nullptr) return 0;
  const std::string& key = sender->name;
  int level = -1;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), level);
  if (error != std::errc() || end != key.data() + key.size()) return 0;
  if (level < 0 || level >= kChoosableWoundLevels) return 0;
  record->setWoundLevel(level);
  return 0;
}

int EditWindow<Character>::equipmentChosen(Window* sender) {
  if (sender == nullptr || record == nullptr) return 0;
  const std::string& key = sender->name;
  // Only what the choices offered can be chosen: the two defaults and the character's own items.
  Item* chosen = nullptr;
  if (key == equipmentKey(&unarmedWeapon)) {
    chosen = &unarmedWeapon;
  } else if (key == equipmentKey(&noArmor)) {
    chosen = &noArmor;
  } else {
    for (Item* item : record->inventory) {
      if (item != nullptr && key == equipmentKey(item)) {
        chosen = item;
        break;
      }
    }
  }
  if (chosen != nullptr) record->equip(chosen);
  return 0;
}

int EditWindow<Character>::newPenalty(Window*) {
  if (record != nullptr) record->addPenalty(new Penalty("New Penalty", DiceCode(0, 0), -1, "All"));
  return 0;
}

int EditWindow<Character>::deletePressed(Window*) {
  // Beside the sheet, which closes when the character goes.
  if (record != nullptr && parent != nullptr) new DeleteQuestion(parent, *record);
  return 0;
}

int EditWindow<Character>::save(Window*) {
  if (record == nullptr) return 0;
  // Beside the sheet, like the dice roller: the sheet may be closed while the box is open.
  CharacterSaveResult saved = saveToCampaign(*record);
  if (saved) {
    rememberAsSaved(*record);
  } else if (parent != nullptr) {
    new MessageBox(parent, kSaveFailedTitle, saveFailureText(*record, saved), kCentred, kCentred, 0,
                   0);
  }
  return 0;
}

bool EditWindow<Character>::dropReceived(Window* dragged) {
  if (inputState.dragParent == this || record == nullptr) return false;
  Character& c = *record;

  if (auto* row = dynamic_cast<ListEntry<Item>*>(dragged)) {
    Item* item = row->record;
    // Already the character's: a row from another sheet of the same character. Taking it
    // "again" would list it twice, and the other sheet would then remove it altogether.
    if (item == nullptr || inInventory(c, item)) return false;
    auto* source = dynamic_cast<EditWindow<Character>*>(inputState.dragParent);
    const bool fromAnotherSheet = dynamic_cast<ItemList*>(row->parent) == nullptr &&
                                  source != nullptr && source == row->parent &&
                                  source->record != nullptr && inInventory(*source->record, item);
    if (!fromAnotherSheet) {
      // The catalogue keeps its item; the character gets its own copy. A row of any other
      // origin is copied as well, so that no item ever has two owners.
      c.addItem(item->clone());
      return true;
    }
    // The item itself: the sheet it came from gives it up when it learns that the drop was
    // accepted (childDropAccepted).
    c.addItem(item);
    onDrop(row);
    return true;
  }

  if (auto* row = dynamic_cast<ListEntry<Skill>*>(dragged)) {
    if (row->record == nullptr) return false;
    // A skill at 0D+0 takes its attribute's code; a name the character has is ignored.
    c.addSkill(new Skill(*row->record));
    onDrop(row);
    return true;
  }

  return false;
}

void EditWindow<Character>::childDropAccepted(Window* child) {
  auto* row = dynamic_cast<ListEntry<Item>*>(child);
  if (row != nullptr && record != nullptr && row->record != nullptr &&
      inInventory(*record, row->record)) {
    Item* item = row->record;
    Character& c = *record;
    c.unequip(item);
    c.inventory.remove(item);
    c.notify();
    // Another character has adopted it (a drop on its sheet); otherwise it was dropped where
    // only the drop counts (the item list) and this character was its last owner.
    if (!ownedByACharacter(item)) {
      row->record = nullptr;
      delete item;
    }
  }
  _EditWindow<Character>::childDropAccepted(child);
}
