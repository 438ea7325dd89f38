#pragma once
// "Faction: <name>": the members of one faction, each with a red "X" that takes the member out,
// and drag and drop of characters.
//
// - A character row (`ListEntry<Character>`) dropped on the editor joins the faction (and leaves
//   the faction it was in). A character that is a member already is refused, and so is a row
//   dragged out of this editor itself.
// - A member row dragged out of the editor onto a window that accepts it (another faction
//   editor, a list) takes the character out of this faction; dropped on another faction editor,
//   the character moves to that faction.
// - While a member row is dragged it is shown half-transparent in place, opaque again when its
//   drop is refused (the frame does that, editors/edit_window.h).
//
// Membership changes only through addMember and removeMember, which notify the faction; the
// editor then rebuilds at its next draw with the members in their sorted order. The rows point
// at the members without watching them: the rebuild after every change of membership keeps them
// current, and a character is taken out of its faction before it is deleted.
//
// Renaming: "Name" at the right end of the title bar lays a field holding the faction's name over
// the title; Enter gives the faction the name typed (the title and the faction list follow), and
// "Name" again takes the field away unchanged. A name that is empty or another faction's is
// refused with a message box, and the field stays to be put right.
//
// Deleting: "Delete" left of "Name" asks first, then the members leave and the faction goes.
//
// The faction is not owned; the editor closes when the faction is destroyed.

#include "editors/edit_window.h"

class Button;
class Edit;
class Faction;

template <>
class EditWindow<Faction> : public _EditWindow<Faction> {
 public:
  // Titled "Faction: " followed by the faction's name; built at its first draw. Create it with
  // new: it deletes itself when the faction is destroyed.
  EditWindow(Window* parent, Faction& faction);

  // One delete button and one row per member, 2 apart from y 3.5; 20 wide and just tall enough
  // (20 x 3.5 without members).
  void build() override;

  // A character row dropped on the editor: the character joins the faction. Answers whether it
  // did.
  bool dropReceived(Window* dragged) override;
  // A member row dropped elsewhere and accepted there: the character leaves this faction, if it
  // has not already gone over to the faction it was dropped on.
  void childDropAccepted(Window* child) override;

  // The onDrop of the editor's own rows and buttons (callback form): a drop that lands on one of
  // them is a drop on the editor. Answers 1 when the drop was taken.
  int dropOnChild(Window* dragged);

  // "Name": the name field over the title, or away again (callback form).
  int namePressed(Window* sender);
  // Enter in the name field (callback form).
  int nameCommitted(Window* sender);

  // "Delete" in the title bar, left of "Name": asks whether to delete the faction, its members
  // leaving it first, or says why not (record_delete.h). Answers 0.
  int deletePressed(Window* sender);

  // The title bar's "Delete"; hidden while the name field is open.
  Button* deleteButton = nullptr;
  // The title bar's "Name" and the field it lays over the title; the field is null while closed.
  Button* nameButton = nullptr;
  Edit* nameField = nullptr;
};
