#pragma once
// An ordered list of pointers that owns what it points at: destroying the list deletes every
// element, front to back. It is a std::list in every other respect, so removing an entry
// (`remove`, `erase`) hands ownership back to the caller without deleting anything.
//
// The destructor takes each element out of the list before deleting it, because the elements'
// own destructors may look for themselves in this very list (a character leaving its roster, a
// faction leaving the faction list) and must not find a half-destroyed neighbour.

#include <list>

template <class T>
class OwnedList : public std::list<T*> {
 public:
  OwnedList() = default;
  OwnedList(const OwnedList&) = delete;
  OwnedList& operator=(const OwnedList&) = delete;
  ~OwnedList() { deleteAll(); }

  // Deletes every element and leaves the list empty.
  void deleteAll() {
    while (!this->empty()) {
      T* element = this->front();
      this->pop_front();
      delete element;
    }
  }
};
