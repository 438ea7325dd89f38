// Kept apart from window.cpp on purpose: inlined into a function that holds a local tracker, the
// constructor shows the compiler a local's address stored in the global list, and not knowing
// that the destructor takes it out again, it warns of a dangling pointer.

#include "ui/window.h"

namespace {
// Every live tracker, most recent first. The frame loop's thread is the only user.
WindowTracker* trackers = nullptr;
}  // namespace

WindowTracker::WindowTracker(Window* window) : window_(window) {
  next_ = trackers;
  if (next_ != nullptr) next_->previous_ = this;
  trackers = this;
}

WindowTracker::~WindowTracker() {
  if (previous_ != nullptr) {
    previous_->next_ = next_;
  } else {
    trackers = next_;
  }
  if (next_ != nullptr) next_->previous_ = previous_;
}

void WindowTracker::windowDestroyed(const Window* window) {
  for (WindowTracker* t = trackers; t != nullptr; t = t->next_) {
    if (t->window_ == window) t->window_ = nullptr;
  }
}
