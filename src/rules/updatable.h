#pragma once
// Objects whose state runs down with combat rounds (characters' timed penalties and
// unconsciousness, thrown grenades' timers), and the process-wide registry that advances them.

#include <list>

class Updatable {
 public:
  // Creating or copying an Updatable does not register it: characters register themselves as the
  // last step of their constructors, grenades are registered when they are thrown.
  Updatable() = default;
  Updatable(const Updatable&) {}
  Updatable& operator=(const Updatable&) { return *this; }

  // Removes every registry entry equal to this object.
  virtual ~Updatable();

  virtual void update(int rounds) = 0;
};

// The registered objects in order of registration; not owned.
extern std::list<Updatable*> updatableRegistry;

// Appends `object` at the end of the registry; a null object is ignored.
void registerUpdatable(Updatable* object);

// Calls update(1) on every registered object, front to back. An object may destroy itself or
// others during its update (a grenade explodes and is deleted): the walk goes over a copy of the
// registry and skips entries that have left it meanwhile. Objects registered during the walk get
// their first update in the next round.
void updateAll();
