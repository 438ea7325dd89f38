#include "rules/observed.h"

#include <algorithm>

namespace {

template <class T>
bool contains(const std::vector<T*>& list, const T* element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

template <class T>
void removeAll(std::vector<T*>& list, const T* element) {
  list.erase(std::remove(list.begin(), list.end(), element), list.end());
}

}  // namespace

// Marks a notification in progress. If the record is destroyed while observers are being told of
// a change, its destructor sets `recordGone` on every running walk, and the walks stop without
// touching the record again. Walks nest when an observer notifies the same record.
struct Observed::WalkGuard {
  bool recordGone = false;
  WalkGuard* outer = nullptr;
};

void Observed::notify() {
  WalkGuard guard;
  guard.outer = walks_;
  walks_ = &guard;
  const std::vector<_Observer*> snapshot = observers;
  for (_Observer* observer : snapshot) {
    // An observer that stopped watching (or was destroyed) during an earlier call is skipped.
    if (!contains(observers, observer)) continue;
    observer->changed(this);
    if (guard.recordGone) return;
  }
  walks_ = guard.outer;
}

void Observed::detachObservers() {
  for (WalkGuard* walk = walks_; walk != nullptr; walk = walk->outer) walk->recordGone = true;
  walks_ = nullptr;
  const std::vector<_Observer*> snapshot = observers;
  for (_Observer* observer : snapshot) {
    if (!contains(observers, observer)) continue;
    // Unlinked on both sides before the call, so that the observer sees the record as no longer
    // watched and its destructor does not touch this record's list.
    removeAll(observers, observer);
    removeAll(observer->watched, static_cast<Observed*>(this));
    observer->changed(this);
  }
  // Observers that began to watch during the walk are let go without another call.
  for (_Observer* observer : observers) removeAll(observer->watched, static_cast<Observed*>(this));
  observers.clear();
}

Observed::~Observed() {
  detachObservers();
}

Observer::~Observer() {
  const std::vector<Observed*> records = watched;
  for (Observed* record : records) removeAll(record->observers, static_cast<_Observer*>(this));
  watched.clear();
}

void Observer::observe(Observed& record) {
  if (contains(watched, &record)) return;
  watched.push_back(&record);
  record.observers.push_back(this);
}

void Observer::changed(Observed* record) {
  if (contains(watched, record)) {
    refresh();
  } else {
    delete this;
  }
}
