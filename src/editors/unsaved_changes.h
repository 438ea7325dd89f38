#pragma once
// Which characters have changes their files do not hold: a character changed since it was loaded
// or last saved. The lists mark such characters, so that wounds, points and edits are not lost by
// forgetting to save a sheet.
//
// What is compared is what the character's file keeps (its name, skills, health, points,
// penalties, inventory and what is worn and wielded), taken as a fingerprint when the character
// is loaded or saved; fields the file does not keep (a fight's actions and rolls, Move) never
// count as changes. A character never remembered (made in the program and never saved) counts as
// changed.

class Character;

// The character as its file now holds it: after loading or a successful save.
void rememberAsSaved(const Character& character);
// Every player character and NPC in the rosters, as after loading them.
void rememberAllAsSaved();
// The character differs from its file, or was never saved.
bool hasUnsavedChanges(const Character& character);
// Forgets every remembered character (between tests).
void forgetSavedStates();
