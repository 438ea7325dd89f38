#include "editors/character_list.h"

#include "rules/character.h"

CharacterList::CharacterList(Window* parent)
    : List<Character>(parent, "Character List", &playerCharacters) {}

bool CharacterList::dropReceived(Window* dragged) {
  return copyCharacterIn(*this, dragged, false);
}

NPCList::NPCList(Window* parent) : List<Character>(parent, "NPC List", &nonPlayerCharacters) {}

bool NPCList::dropReceived(Window* dragged) {
  return copyCharacterIn(*this, dragged, true);
}

bool copyCharacterIn(List<Character>& list, Window* dragged, bool asNPC) {
  if (inputState.dragParent == &list || list.records == nullptr) return false;
  auto* row = dynamic_cast<ListEntry<Character>*>(dragged);
  if (row == nullptr || row->record == nullptr || row->record->isNPC == asNPC) return false;
  const Character& source = *row->record;
  for (const Character* present : *list.records) {
    if (present != nullptr && present->name == source.name) return false;
  }
  // The copy enters no roster by itself: it gets its new kind first, so that it leaves the right
  // roster when it is destroyed, and is then appended to this list's.
  auto* copy = new Character(source);
  copy->isNPC = asNPC;
  list.records->push_back(copy);
  // onDrop may close the list; then there is nothing to rebuild.
  WindowTracker alive(&list);
  list.onDrop(dragged);
  if (alive) list.build();
  // Refused on purpose: the source keeps its row and its record.
  return false;
}
