/*
 * Overload resolution on the record's type picks the concrete editor, so callers handle only a
 * Window and need none of the editor headers.
 */
#include "editors/editor_factory.h"

#include "editors/character_sheet.h"
#include "editors/edit_window.h"
#include "editors/faction_editor.h"
#include "editors/item_editor.h"
#include "editors/skill_editor.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/skill.h"

Window* openEditor(Window* parent, Character& character) {
  // Must be heap-allocated: the frame deletes itself when its record is destroyed, which leaves a
  // kept pointer dangling.
  return new EditWindow<Character>(parent, character);
}

Window* openEditor(Window* parent, Item& item) {
  return new EditWindow<Item>(parent, item);
}

Window* openEditor(Window* parent, Skill& skill) {
  return new EditWindow<Skill>(parent, skill);
}

Window* openEditor(Window* parent, Faction& faction) {
  return new EditWindow<Faction>(parent, faction);
}
