#include "editors/faction_editor.h"

#include <cstdio>
#include <list>
#include <string>

#include "editors/delete_button.h"
#include "editors/list_entry.h"
#include "editors/record_delete.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/input_state.h"
#include "ui/message_box.h"
#include "ui/text_font.h"

namespace {

constexpr float kWidth = 20;
constexpr float kFirstRowY = 1.5f;
constexpr float kRowPitch = 2;
constexpr float kRowHeight = 1.5f;
// Below the last row.
constexpr float kBottomMargin = 2;

constexpr float kButtonX = 0.5f;
constexpr float kButtonDrop = 0.25f;  // the button sits this much lower than its row
constexpr float kButtonWidth = 1.125f;
constexpr float kButtonHeight = 1.5f;

constexpr float kRowX = 2.5f;
// Added to the name's width; the row measures itself again anyway (editors/list_entry.h).
constexpr float kRowWidthMargin = 0.5f;

// "Name" at the title bar's right end, and the field over the title left of it.
constexpr float kTitleButtonY = 0.5f;
constexpr float kTitleButtonHeight = 2;
constexpr float kTitleButtonTextSize = 1.25f;
constexpr float kNameButtonWidth = 3.5f;
// Left of the close box, which ends 0.2 before the right frame.
constexpr float kNameButtonX = kWidth - 0.2f - Dialogue::kCloseBoxSize - 0.25f - kNameButtonWidth;
// "Delete" left of "Name"; hidden while the name field lies over it.
constexpr float kDeleteButtonWidth = 4.5f;
constexpr float kDeleteButtonX = kNameButtonX - 0.25f - kDeleteButtonWidth;
constexpr float kNameFieldX = 0.5f;
constexpr float kNameFieldWidth = kNameButtonX - 0.25f - kNameFieldX;

constexpr const char* kNotRenamedTitle = "Not Renamed";

}  // namespace

EditWindow<Faction>::EditWindow(Window* parent, Faction& faction)
    : _EditWindow<Faction>(&faction, parent, "Faction: " + faction.name) {}

void EditWindow<Faction>::build() {
  destroyChildren();
  nameField = nullptr;
  title = "Faction: " + record->name;
  float y = kFirstRowY;
  // A copy: nothing here changes the members, but the rows must not depend on that.
  const std::list<Character*> members = record->members;
  for (Character* member : members) {
    if (member == nullptr) continue;
    y += kRowPitch;
    auto* remove = new DeleteButton<Faction, Character>(
        record, member, this, kButtonX, y + kButtonDrop, kButtonWidth, kButtonHeight);
    remove->onDrop = Callback(this, &EditWindow<Faction>::dropOnChild);
    const float width = textFont.textWidth(member->name, 0) + kRowWidthMargin;
    auto* row = new ListEntry<Character>(this, member, kRowX, y, width, kRowHeight);
    row->onDrop = Callback(this, &EditWindow<Faction>::dropOnChild);
  }
  setSize(kWidth, y + kBottomMargin);
  nameButton =
      new Button(this, "Name", kNameButtonX, kTitleButtonY, kNameButtonWidth, kTitleButtonHeight);
  nameButton->textSize = kTitleButtonTextSize;
  nameButton->onClick = Callback(this, &EditWindow<Faction>::namePressed);
  // A character dropped on the title bar joins, on "Name" too.
  nameButton->onDrop = Callback(this, &EditWindow<Faction>::dropOnChild);
  deleteButton = new Button(this, "Delete", kDeleteButtonX, kTitleButtonY, kDeleteButtonWidth,
                            kTitleButtonHeight);
  deleteButton->textSize = kTitleButtonTextSize;
  deleteButton->onClick = Callback(this, &EditWindow<Faction>::deletePressed);
  deleteButton->onDrop = Callback(this, &EditWindow<Faction>::dropOnChild);
}

int EditWindow<Faction>::deletePressed(Window*) {
  // Beside the editor, which closes when the faction goes.
  if (record != nullptr) askToDelete(parent, *record);
  return 0;
}

int EditWindow<Faction>::namePressed(Window*) {
  if (nameField != nullptr) {
    if (inputState.keyboardFocus == nameField) inputState.keyboardFocus = nullptr;
    delete nameField;
    nameField = nullptr;
    if (deleteButton != nullptr) deleteButton->visible = true;
    return 0;
  }
  if (deleteButton != nullptr) deleteButton->visible = false;
  nameField =
      new Edit(this, record->name, kNameFieldX, kTitleButtonY, kNameFieldWidth, kTitleButtonHeight);
  nameField->textSize = kTitleButtonTextSize;
  nameField->onCommit = Callback(this, &EditWindow<Faction>::nameCommitted);
  inputState.keyboardFocus = nameField;
  return 0;
}

int EditWindow<Faction>::nameCommitted(Window* sender) {
  auto* field = dynamic_cast<Edit*>(sender);
  if (field == nullptr || field != nameField) return 0;
  const std::string name = field->ownText;
  char refusal[512] = "";
  if (name.find_first_not_of(' ') == std::string::npos) {
    std::snprintf(refusal, sizeof refusal, "A faction needs a name.");
  } else {
    for (const Faction* other : factionList) {
      if (other != record && other->name == name) {
        std::snprintf(refusal, sizeof refusal,
                      "Another faction is already named \"%s\": each faction has a name of its "
                      "own.",
                      name.c_str());
        break;
      }
    }
  }
  if (refusal[0] != '\0') {
    inputState.keyboardFocus = field;
    if (parent != nullptr) {
      new MessageBox(parent, kNotRenamedTitle, refusal, kCentred, kCentred, 0, 0);
    }
    return 0;
  }
  if (name != record->name) {
    record->name = name;
    // The rebuild at the next draw takes the field away and shows the new title.
    record->notify();
  } else {
    namePressed(nameButton);
  }
  return 0;
}

bool EditWindow<Faction>::dropReceived(Window* dragged) {
  // A member row dropped back on its own editor.
  if (inputState.dragParent == this) return false;
  const auto* row = dynamic_cast<const ListEntry<Character>*>(dragged);
  if (row == nullptr || row->record == nullptr) return false;
  if (!addMember(*record, row->record)) return false;
  onDrop(dragged);
  return true;
}

void EditWindow<Faction>::childDropAccepted(Window* child) {
  // removeMember leaves a character alone that is no longer a member: one dropped on another
  // faction's editor has gone over to that faction already.
  const auto* row = dynamic_cast<const ListEntry<Character>*>(child);
  if (row != nullptr && row->record != nullptr) removeMember(*record, *row->record);
  _EditWindow<Faction>::childDropAccepted(child);
}

int EditWindow<Faction>::dropOnChild(Window* dragged) {
  return dropReceived(dragged) ? 1 : 0;
}
