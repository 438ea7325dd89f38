#include "editors/faction_editor.h"

#include <list>

#include "editors/delete_button.h"
#include "editors/list_entry.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "ui/input_state.h"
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

}  // namespace

EditWindow<Faction>::EditWindow(Window* parent, Faction& faction)
    : _EditWindow<Faction>(&faction, parent, "Faction: " + faction.name) {}

void EditWindow<Faction>::build() {
  destroyChildren();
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
