#pragma once
// Where an editor opens (a character sheet, an item, skill or faction editor, the cell editor):
// never over the menu bar, which must stay clickable, and inside the screen; and, where it can,
// clear of the parts of the screen that windows keep free (Window::keptClear: the combat tool's
// round buttons).
//
// The place asked for comes first (where the editor always opened, kept below the menu bar), then
// beside each kept part (right of it at the height asked for, then below it at the place asked
// for), then the edges and corners of the screen below the menu bar. The first of these at which
// the editor covers no kept part wins; when each covers some, the one that covers the least. An
// editor too large for any clear place thus still opens below the menu bar and, as far as its
// size allows, inside the screen.

#include "ui/input_state.h"

class Window;

// The place in `editor`'s parent's coordinates at which `editor`, at its current size, opens
// when it asks for `asked`. The kept parts are read from the root of `editor`'s tree and from the
// root's visible children other than `editor`.
UnitPoint editorPlace(const Window& editor, UnitPoint asked);
