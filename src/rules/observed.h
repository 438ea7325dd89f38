#pragma once
// Change notification from records to the editors that show them.
//
// An Observed record keeps the observers watching it; an observer keeps the records it watches.
// The two lists always agree: a record is in an observer's `watched` exactly when the observer is
// in the record's `observers`. Neither side owns the other.
//
// Hazard: an observer may destroy itself, or another observer, while it is being told of a change
// (an editor whose record went away closes itself, and a dialogue may close its children). Every
// walk over `observers` therefore walks a copy and skips the observers that left meanwhile, and a
// notification stops at once if the record itself is destroyed by one of its observers.

#include <vector>

class _Observer;

class Observed {
 public:
  Observed() = default;
  // A copy is a copy of the record's data only: it starts with no observers.
  Observed(const Observed&) {}
  Observed& operator=(const Observed&) { return *this; }

  // Every observer, in the order in which it began to watch, is told of the change (`changed`).
  void notify();

  // Tells every observer that the record goes away: each one first stops watching it and then gets
  // `changed`, which makes a standard Observer destroy itself (an editor of the record closes).
  virtual ~Observed();

  // The observers, in the order in which they began to watch; not owned.
  std::vector<_Observer*> observers;

 protected:
  // The destruction walk of ~Observed, for derived records whose editors must close while the
  // whole record still exists (their widgets are bound to its fields). Harmless to repeat.
  void detachObservers();

 private:
  struct WalkGuard;
  // The innermost notification running on this record, so that destruction can stop it.
  WalkGuard* walks_ = nullptr;
};

class _Observer {
 public:
  _Observer() = default;
  _Observer(const _Observer&) = delete;
  _Observer& operator=(const _Observer&) = delete;
  virtual ~_Observer() = default;

  virtual void refresh() = 0;
  virtual void changed(Observed* record) = 0;
  // Whether this observer shows the record to the user (an editor does). An observer that only
  // follows a record for its own work (the combat windows follow the characters they act for)
  // answers false, and whoever looks for a record's open editor passes it over.
  virtual bool showsRecord() const { return true; }

  // The records this observer watches; not owned.
  std::vector<Observed*> watched;
};

class Observer : public _Observer {
 public:
  // Stops watching every record.
  ~Observer() override;

  // Starts watching `record`: appends it to `watched` and this observer to its `observers`.
  // Watching a record twice changes nothing, so that one change is not reported twice and one
  // destruction does not leave a second, dangling link.
  void observe(Observed& record);

  // A watched record changed: refresh(). A record that is no longer watched (it is being
  // destroyed) makes the observer destroy itself with `delete this`, so an Observer that receives
  // such a call must have been allocated with new.
  void changed(Observed* record) override;
};
