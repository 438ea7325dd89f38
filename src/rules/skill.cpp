#include "rules/skill.h"

#include <cstdint>
#include <utility>

Skill::Skill(std::string name, DiceCode code, int duration)
    : name(std::move(name)), code(code), duration(duration) {}

std::string groupOf(const std::string& name) {
  auto found = skillGroups.find(name);
  return found == skillGroups.end() ? std::string() : found->second;
}

Skill* makeCharacterSkill(const std::string& name, const DiceCode& code) {
  for (const Skill* entry : skillCatalogue) {
    if (entry->name == name) {
      Skill* skill = new Skill(*entry);
      skill->code = code;
      return skill;
    }
  }
  return nullptr;
}

GroupChain::GroupChain(const std::string& start) {
  std::string current = start;
  while (position(current) == npos) {
    names_.push_back(current);
    if (!index_.empty()) {
      index_.emplace(names_.back(), names_.size() - 1);
    } else if (names_.size() == kDirectSearchLimit) {
      for (std::size_t i = 0; i < names_.size(); ++i) index_.emplace(names_[i], i);
    }
    current = groupOf(current);
    if (current.empty()) break;
  }
}

std::size_t GroupChain::position(std::string_view name) const {
  if (!index_.empty()) {
    auto found = index_.find(name);
    return found == index_.end() ? npos : found->second;
  }
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) return i;
  }
  return npos;
}

SkillCatalogueIndex::SkillCatalogueIndex() {
  first_.reserve(skillCatalogue.size());
  // try_emplace keeps the first skill of a name, as makeCharacterSkill finds it.
  for (const Skill* entry : skillCatalogue) first_.try_emplace(entry->name, entry);
}

Skill* SkillCatalogueIndex::makeCharacterSkill(const std::string& name,
                                               const DiceCode& code) const {
  auto found = first_.find(name);
  if (found == first_.end()) return nullptr;
  Skill* skill = new Skill(*found->second);
  skill->code = code;
  return skill;
}

namespace {

// The names met on the group chains, as the nodes of a union-find forest. A node's `next` is the
// node to go on with when looking for an owned name: itself while it is owned; its group when it
// has not been looked at yet (kUnset); after a look-up the owned node that look-up found, or
// kNone when it found none. Both shortcuts stay true afterwards, because names are only ever
// disowned: the names a walk passed over stay unowned, and a walk that found nothing never will.
class ChainForest {
 public:
  static constexpr int kNone = -1;

  int node(std::string_view name) {
    auto [entry, added] = ids_.try_emplace(name, static_cast<int>(nodes_.size()));
    if (added) nodes_.push_back(Node{name});
    return entry->second;
  }

  void own(int node, int owner) { nodes_[node].owner = owner; }
  void disown(int node) { nodes_[node].owner = kNone; }
  int owner(int node) const { return nodes_[node].owner; }

  // The node of the group of `node`'s name, or kNone for an empty or unknown group.
  int groupNode(int node) {
    auto found = skillGroups.find(std::string(nodes_[node].name));
    if (found == skillGroups.end() || found->second.empty()) return kNone;
    // The view points into skillGroups, which does not change while the forest lives.
    return this->node(found->second);
  }

  // The first owned node on the chain from `start`, or kNone; a walk that comes back to a node it
  // has passed (a cycle of unowned names) finds none.
  int find(int start) {
    ++walk_;
    path_.clear();
    int current = start;
    int found = kNone;
    while (current != kNone) {
      Node& n = nodes_[current];
      if (n.walk == walk_) break;
      n.walk = walk_;
      if (n.owner != kNone) {
        found = current;
        break;
      }
      path_.push_back(current);
      int next = n.next;
      if (next == kUnset) {
        // groupNode may add nodes, which moves them all: `n` is not used past this point.
        next = groupNode(current);
        nodes_[current].next = next;
      }
      current = next;
    }
    for (int passed : path_) nodes_[passed].next = found;
    return found;
  }

 private:
  static constexpr int kUnset = -2;
  struct Node {
    std::string_view name;
    int next = kUnset;
    int owner = kNone;
    std::uint64_t walk = 0;
  };
  std::unordered_map<std::string_view, int> ids_;
  std::vector<Node> nodes_;
  std::vector<int> path_;
  std::uint64_t walk_ = 0;
};

}  // namespace

std::vector<int> firstOwnedOnGroupChains(const std::vector<std::string_view>& names,
                                         std::size_t ownedAtStart) {
  ChainForest forest;
  std::vector<int> nodes(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    nodes[i] = forest.node(names[i]);
    forest.own(nodes[i], static_cast<int>(i));
  }
  std::vector<int> answers(names.size(), -1);
  // Backwards: before step i the owned names are exactly the entries below i.
  for (std::size_t i = names.size(); i-- > ownedAtStart;) {
    forest.disown(nodes[i]);
    const int group = forest.groupNode(nodes[i]);
    if (group == ChainForest::kNone) continue;
    const int found = forest.find(group);
    if (found != ChainForest::kNone) answers[i] = forest.owner(found);
  }
  return answers;
}
