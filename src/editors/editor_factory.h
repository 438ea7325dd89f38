#pragma once
// Opening the editor of a record: one function per record kind, so that the rows of the record
// lists (and everything else that opens editors) need not know the concrete editor classes.
//
// Each function creates the record's editor as a child of `parent` (the root window when a row
// opens it) and returns it. It does not look for an editor that is already open; the rows do
// that before they call it. The map's cell editor lives with the map and opens through
// EditWindow<Cell>::open.

class Character;
class Faction;
class Item;
class Skill;
class Window;

Window* openEditor(Window* parent, Character& character);
Window* openEditor(Window* parent, Item& item);
Window* openEditor(Window* parent, Skill& skill);
// Titled "Faction: " followed by the faction's name.
Window* openEditor(Window* parent, Faction& faction);
