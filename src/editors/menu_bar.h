#pragma once
// The menu bar of the application window: five menu entries along the top of the screen that
// open the record lists, and the opening rule they share.
//
// The application window keeps one reference per list, null while the list is closed. A click
// on an entry raises the list when it is open, or creates it directly below the entry. The list's
// onClose (it closes itself on a right click) sets the reference back to null, so the next click
// creates a new list.
//
// A sixth entry, "Log", to the right of "Skills", opens the fight log; what it opens belongs to
// the layers above, so the entry only names the application window's `openLog` operation.
//
// The functions are templates over the application window's class, which supplies the menu
// operations and close handlers named in createMenuEntries, createLogMenuEntry and openList's
// callers.

#include <array>

#include "ui/menu_entry.h"
#include "ui/window.h"

struct MenuBarEntry {
  const char* label;
  float x;
  float width;
};

constexpr float kMenuBarHeight = 3;
constexpr std::array<MenuBarEntry, 5> kMenuBarEntries = {{
    {"Characters", 0, 10.25f},
    {"NPCs", 10.25f, 5.5f},
    {"Items", 15.75f, 6.25f},
    {"Factions", 22, 8},
    {"Skills", 30, 6},
}};

// Creates the five entries as children of `app`, in the order of kMenuBarEntries, each with its
// onClick bound to `app`'s matching operation.
template <class App>
void createMenuEntries(App* app) {
  using Operation = int (App::*)(Window*);
  const std::array<Operation, kMenuBarEntries.size()> operations = {
      &App::openCharacterList, &App::openNpcList, &App::openItemList, &App::openFactionList,
      &App::openSkillList};
  for (std::size_t i = 0; i < kMenuBarEntries.size(); ++i) {
    const MenuBarEntry& entry = kMenuBarEntries[i];
    auto* menuEntry = new MenuEntry(app, entry.label, entry.x, 0, entry.width, kMenuBarHeight, "");
    menuEntry->onClick = Callback(app, operations[i]);
  }
}

constexpr MenuBarEntry kLogMenuEntry = {"Log", 36, 4.5f};

// Creates the "Log" entry as a child of `app`, its onClick bound to `app`'s openLog.
template <class App>
void createLogMenuEntry(App* app) {
  auto* menuEntry = new MenuEntry(app, kLogMenuEntry.label, kLogMenuEntry.x, 0, kLogMenuEntry.width,
                                  kMenuBarHeight, "");
  menuEntry->onClick = Callback(app, &App::openLog);
}

// "Maps", right of "Log": the campaign's maps ("Map List"). Like "Log" it only names the
// application window's `openMaps` operation.
constexpr MenuBarEntry kMapsMenuEntry = {"Maps", kLogMenuEntry.x + kLogMenuEntry.width, 5.75f};

template <class App>
void createMapsMenuEntry(App* app) {
  auto* menuEntry = new MenuEntry(app, kMapsMenuEntry.label, kMapsMenuEntry.x, 0,
                                  kMapsMenuEntry.width, kMenuBarHeight, "");
  menuEntry->onClick = Callback(app, &App::openMaps);
}

// A menu operation: raises the list `shown` when it is open; otherwise creates a ListClass child
// of `app` directly below `sender` (the menu entry clicked; the top left below the bar without
// one), binds its onClose to `app`'s `closed` handler and remembers it in `shown`. Returns 0.
template <class ListClass, class App>
int openList(App* app, Window* sender, ListClass*& shown, int (App::*closed)(Window*)) {
  if (shown != nullptr) {
    shown->raise();
    return 0;
  }
  auto* list = new ListClass(app);
  list->x = sender != nullptr ? sender->x : 0;
  list->y = sender != nullptr ? sender->y + sender->height : kMenuBarHeight;
  list->onClose = Callback(app, closed);
  shown = list;
  return 0;
}
