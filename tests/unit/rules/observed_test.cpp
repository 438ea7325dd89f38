/*
 * Checks the two-way links between records and their observers, and the registry that updateAll
 * walks each round. A record lists its observers and each observer lists what it watches; notify
 * calls refresh along the first list, and destroying a record deletes the observers on it. Probes
 * therefore live on the heap, and a test deletes by hand only those that no record or other probe
 * has taken. Callbacks may delete objects in the middle of a walk, so the tests compare a shared
 * log of events to prove both the order and what was skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/observed.h"
#include "rules/updatable.h"

namespace {

// Records what happens to it in a shared log, and can be told to do harm when it is refreshed.
class Probe : public Observer {
 public:
  Probe(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  // Runs before the base destructor, so the entry is logged while the links still stand. The flag
  // tells a test that the probe is gone without reading the dead object.
  ~Probe() override {
    log.push_back(name + " closed");
    if (alive != nullptr) *alive = false;
  }

  void refresh() override {
    log.push_back(name + " refresh");
    if (destroySelf) {
      delete this;
      // Nothing may touch a member after the delete, so the other two actions are skipped.
      return;
    }
    if (victim != nullptr) {
      Probe* doomed = victim;
      // Cleared before the delete, so that a later refresh does not delete the same probe twice.
      victim = nullptr;
      delete doomed;
    }
    if (recordToDelete != nullptr) {
      Observed* doomed = recordToDelete;
      // Deleting a record also deletes its observers, which can include this probe. The member is
      // therefore cleared first and the delete goes through a local, leaving nothing to touch
      // afterwards.
      recordToDelete = nullptr;
      delete doomed;
    }
  }

  std::string name;
  // Held by reference and written even in the destructor, so the log has to outlive its probes;
  // the tests declare it first.
  std::vector<std::string>& log;
  bool* alive = nullptr;
  bool destroySelf = false;
  Probe* victim = nullptr;
  Observed* recordToDelete = nullptr;
};

// Looks for the link from both ends, since a one-sided link would leave a dangling pointer once
// either object is destroyed.
bool linked(const Observed& record, const _Observer& observer) {
  bool there = std::find(record.observers.begin(), record.observers.end(), &observer) !=
               record.observers.end();
  bool back = std::find(observer.watched.begin(), observer.watched.end(), &record) !=
              observer.watched.end();
  EXPECT_EQ(there, back) << "the two lists must agree";
  return there;
}

}  // namespace

TEST(Observed, NotifiesInOrderOfObserving) {
  std::vector<std::string> log;
  Observed record;
  auto* first = new Probe("first", log);
  auto* second = new Probe("second", log);
  // Linked in the opposite order to creation, so the log shows that the order of observing
  // decides.
  second->observe(record);
  first->observe(record);
  first->observe(record);  // a second observe changes nothing
  record.notify();
  EXPECT_EQ(log, (std::vector<std::string>{"second refresh", "first refresh"}));
  delete first;
  delete second;
}

TEST(Observed, DestroyingTheRecordClosesItsObservers) {
  std::vector<std::string> log;
  auto* record = new Observed;
  Observed other;
  bool firstAlive = true, secondAlive = true;
  auto* first = new Probe("first", log);
  auto* second = new Probe("second", log);
  first->alive = &firstAlive;
  second->alive = &secondAlive;
  first->observe(*record);
  // This probe watches two records, so deleting one of them must also remove it from the list of
  // the other.
  second->observe(other);
  second->observe(*record);
  delete record;
  EXPECT_FALSE(firstAlive);
  EXPECT_FALSE(secondAlive);
  EXPECT_EQ(log, (std::vector<std::string>{"first closed", "second closed"}));
  // The closed observer let go of the record that stays.
  EXPECT_TRUE(other.observers.empty());
}

TEST(Observed, ClosingAnObserverUnlinksIt) {
  std::vector<std::string> log;
  Observed a, b;
  auto* probe = new Probe("probe", log);
  auto* stays = new Probe("stays", log);
  probe->observe(a);
  probe->observe(b);
  stays->observe(a);
  delete probe;
  // Only the deleted probe leaves the list; its neighbour keeps its place and is still notified.
  EXPECT_EQ(a.observers, (std::vector<_Observer*>{stays}));
  EXPECT_TRUE(b.observers.empty());
  a.notify();
  EXPECT_EQ(log.back(), "stays refresh");
  delete stays;
  EXPECT_TRUE(a.observers.empty());
}

TEST(Observed, CopiesStartWithoutObservers) {
  std::vector<std::string> log;
  Observed record;
  auto* probe = new Probe("probe", log);
  probe->observe(record);
  // A copied list would name observers that know nothing of the copy, and destroying the copy
  // would then delete them. Copying and assigning therefore both leave the links behind, and the
  // source keeps its own.
  Observed copy(record);
  EXPECT_TRUE(copy.observers.empty());
  Observed assigned;
  assigned = record;
  EXPECT_TRUE(assigned.observers.empty());
  EXPECT_EQ(record.observers.size(), 1u);
  delete probe;
}

TEST(Observed, ObserversMayDestroyThemselvesOrOthersDuringANotification) {
  struct Case {
    const char* what;
    bool firstDestroysItself;
    bool firstDestroysSecond;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"self", true, false, {"first refresh", "first closed", "second refresh", "third refresh"}},
      {"a later observer", false, true, {"first refresh", "second closed", "third refresh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> log;
    Observed record;
    auto* first = new Probe("first", log);
    auto* second = new Probe("second", log);
    auto* third = new Probe("third", log);
    bool firstAlive = true, secondAlive = true;
    first->alive = &firstAlive;
    second->alive = &secondAlive;
    // Observed in the order first, second, third, so the victim in the second case is always still
    // ahead of the walk.
    for (Probe* p : {first, second, third}) p->observe(record);
    first->destroySelf = c.firstDestroysItself;
    if (c.firstDestroysSecond) first->victim = second;
    record.notify();
    EXPECT_EQ(log, c.log);
    // The flags decide whether a pointer may still be used: in the first case first is already
    // gone, in the second case second is.
    if (firstAlive) {
      EXPECT_TRUE(linked(record, *first));
      delete first;
    }
    if (secondAlive) delete second;
    EXPECT_EQ(record.observers, (std::vector<_Observer*>{third}));
    delete third;
  }
}

TEST(Observed, AnObserverMayDestroyTheRecordItIsToldAbout) {
  std::vector<std::string> log;
  auto* record = new Observed;
  auto* first = new Probe("first", log);
  auto* second = new Probe("second", log);
  first->observe(*record);
  second->observe(*record);
  // Refreshing first deletes the record whose notify is still running, and with it first itself
  // and second.
  first->recordToDelete = record;
  // After this call all three pointers are dead, which is why no deletes follow.
  record->notify();
  // The record's destruction closed both; the notification stopped without touching it again.
  EXPECT_EQ(log, (std::vector<std::string>{"first refresh", "first closed", "second closed"}));
}

TEST(Observed, ClosingAnotherObserverDuringDestruction) {
  // An observer that, on closing, destroys a second observer of the same record (a dialogue taking
  // its child editor with it).
  class Parent : public Probe {
   public:
    using Probe::Probe;
    // A derived destructor body runs before that of its base, so the child logs its closing before
    // the parent does.
    ~Parent() override { delete child; }
    Probe* child = nullptr;
  };
  std::vector<std::string> log;
  auto* record = new Observed;
  auto* parent = new Parent("parent", log);
  auto* child = new Probe("child", log);
  parent->child = child;
  parent->observe(*record);
  child->observe(*record);
  // The child leaves the record's list while that list is being emptied, so the walk must not rely
  // on a position or a copy taken earlier.
  delete record;
  // The parent's own destructor runs first and takes the child; the walk then skips the child.
  EXPECT_EQ(log, (std::vector<std::string>{"child closed", "parent closed"}));
}

namespace {

class Counter : public Updatable {
 public:
  Counter(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {
    // The registry holds plain pointers and does not own them; whoever created the counter still
    // has to delete it.
    registerUpdatable(this);
  }
  void update(int rounds) override {
    log.push_back(name + " " + std::to_string(rounds));
    if (victim != nullptr) {
      Counter* doomed = victim;
      victim = nullptr;
      delete doomed;
    }
    // Comes last because no member may be used once the object has deleted itself.
    if (destroySelf) delete this;
  }
  std::string name;
  std::vector<std::string>& log;
  bool destroySelf = false;
  Counter* victim = nullptr;
};

}  // namespace

TEST(Updatable, RegistryWalksInOrderAndSurvivesRemovals) {
  // The registry is shared by the whole process; a leftover from another test would be updated too
  // and spoil the lists below.
  ASSERT_TRUE(updatableRegistry.empty());
  updateAll();  // nothing registered: nothing happens

  std::vector<std::string> log;
  auto* a = new Counter("a", log);
  auto* b = new Counter("b", log);
  auto* c = new Counter("c", log);
  auto* d = new Counter("d", log);
  b->destroySelf = true;  // a grenade going off in its own update
  c->victim = d;          // and one taking a later object with it
  // A null pointer must not be added, or the walk would call through it.
  registerUpdatable(nullptr);
  updateAll();
  // There is no "d 1": c deleted d before the walk got there.
  EXPECT_EQ(log, (std::vector<std::string>{"a 1", "b 1", "c 1"}));
  EXPECT_EQ(updatableRegistry, (std::list<Updatable*>{a, c}));

  log.clear();
  // The second round proves the registry is still sound after the removals. c has cleared its
  // victim, so it does not delete d again.
  updateAll();
  EXPECT_EQ(log, (std::vector<std::string>{"a 1", "c 1"}));
  delete a;
  delete c;
  EXPECT_TRUE(updatableRegistry.empty());
}

TEST(Updatable, CopiesAreNotRegistered) {
  std::vector<std::string> log;
  Counter a("a", log);
  Counter copy(a);  // the constructor above registers; the copy constructor does not
  EXPECT_EQ(std::count(updatableRegistry.begin(), updatableRegistry.end(), &copy), 0);
  registerUpdatable(&a);
  // Registering does not look for duplicates: one entry from the constructor and one from the call
  // above make 2, and the destructor must remove both.
  EXPECT_EQ(std::count(updatableRegistry.begin(), updatableRegistry.end(), &a), 2);
}
