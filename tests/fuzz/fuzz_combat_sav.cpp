// Fuzzes the saved fight reader: any bytes must be read or refused without a crash, a hang or an
// out-of-bounds read. What the program then does with a fight it accepted must be safe too:
// resuming it in a combat tool and taking back every step of its history, then taking it as
// the program takes it at start ("combat.sav" in the campaign, "Resume Fight", the question of
// changed files answered "Resume"), playing a few steps and undoing them.
//
// A journal is also read with its records' lengths and checksums made right again, so that the
// mutations inside a record reach the snapshot reader instead of being dropped as a torn tail.
//
// The reader and the writers must agree: a fight that was read, whole or from a journal, writes
// the same text again after it has been read once more, and its compacted journal reads back as
// the same fight (the first write may differ from the input only where the input is
// not as the writer writes it, which the reader refuses, so in fact never). While it is played,
// the program's own file must always read back as the history it holds after every step and
// undo: the program never writes what it would refuse.
//
// Every input gets fresh characters (Ann, two named Bob, the NPC Cid), the faction "Blue" of Bob
// and Cid, and a combat tool over a 6 x 4 map, so that nothing carries over between inputs. The
// steps played are chosen by a hash of the input, so that each input is replayed alike.

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "combat/action_dialogue.h"
#include "combat/action_window.h"
#include "combat/blast.h"
#include "combat/combat.h"
#include "combat/fight_file.h"
#include "combat/fight_journal.h"
#include "combat/fight_state.h"
#include "combat/num_action_request.h"
#include "combat/resume_question.h"
#include "map/map.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/random_source.h"
#include "rules/skill.h"
#include "rules/updatable.h"
#include "ui/button.h"
#include "ui/dialogue.h"
#include "ui/num_edit.h"

namespace {

Character* make(bool npc, const char* name) {
  auto* c = new Character(npc);
  c->name = name;
  c->addSkill(new Skill("Perception", {2, 0}));
  c->addItem(new RangedWeapon("Rifle", "Rifles", {4, 0}, 0, 3, 10, 20, 40, 10));
  return c;
}

// An empty campaign of the fuzzing process's own, removed when it ends: the combat tool finds no
// map there, and the fight log and the saved fight of a resumed fight go there rather than into
// the working directory.
const Campaign& scratchCampaign() {
  static const Campaign campaign = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    static const std::filesystem::path made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return Campaign(made);
  }();
  return campaign;
}

// The characters, the faction and a combat tool over a 6 x 4 map, made afresh and gone again.
class World {
 public:
  explicit World(Window& root) {
    make(false, "Ann");
    Character* bob = make(false, "Bob");
    make(false, "Bob");
    Character* cid = make(true, "Cid");
    auto* blue = new Faction("Blue", 0, 0, 1);
    addMember(*blue, bob);
    addMember(*blue, cid);
    combat = new Combat(&root, scratchCampaign());
    delete combat->map;
    auto* map = new HexMap(combat);
    map->layOutHexagons(6, 4);
    combat->map = map;
  }
  ~World() {
    delete combat;
    const std::vector<Updatable*> left(updatableRegistry.begin(), updatableRegistry.end());
    for (Updatable* object : left) delete dynamic_cast<Grenade*>(object);
    factionList.deleteAll();
    playerCharacters.deleteAll();
    nonPlayerCharacters.deleteAll();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Combat* combat;
};

// The reader and the writers agree, and the history of an accepted fight can be resumed and
// taken back step by step.
void readWriteAndRestore(std::string_view bytes, Window& root) {
  World world(root);
  Combat* combat = world.combat;
  LoadedFight fight;
  std::string reason;
  FightIdentities ids;
  if (readFightFile(bytes, programContext(combat->map), fight, reason) != FightReadResult::Read) {
    if (reason.empty()) std::abort();  // a refusal always says why
    return;
  }
  const std::string once = writeFightFile(fight.history);
  LoadedFight again;
  if (readFightFile(once, programContext(combat->map), again, reason) != FightReadResult::Read ||
      writeFightFile(again.history) != once) {
    std::abort();
  }
  // The journal the program compacts it into holds the same fight, with all that the whole
  // form leaves out.
  const std::string journal = writeFightJournal(fight.history);
  LoadedFight compacted;
  if (readFightFile(journal, programContext(combat->map), compacted, reason) !=
          FightReadResult::Read ||
      writeFightJournal(compacted.history) != journal) {
    std::abort();
  }
  resumeFight(combat->fight, *combat, ids, fight);
  for (size_t i = fight.history.size() - 1; i > 0; --i) {
    restoreFight(combat->fight, *combat, ids, fight.history[i - 1], &fight.history[i]);
    captureFight(combat->fight, *combat, ids, &fight.history[i - 1]);
  }
  ids.clear();
}

// The bytes with the records of a journal framed afresh, each running to the next line that
// begins with "record|": its length and checksum made to fit, so that a change inside a record
// is read as one rather than dropped as a torn tail. Anything but a journal is left as it is.
std::string resealed(std::string_view bytes) {
  const size_t headerEnd = bytes.find('\n');
  const std::string_view prefix = "tavrel-fight|";
  if (headerEnd == std::string_view::npos || bytes.substr(0, prefix.size()) != prefix ||
      bytes.substr(prefix.size(), headerEnd - prefix.size()) == "1") {
    return std::string(bytes);
  }
  std::string out(bytes.substr(0, headerEnd + 1));
  constexpr std::string_view kRecord = "record|";
  size_t at = headerEnd + 1;
  while (at < bytes.size()) {
    const size_t lineEnd = bytes.find('\n', at);
    if (lineEnd == std::string_view::npos || bytes.substr(at, kRecord.size()) != kRecord) {
      out += bytes.substr(at);
      break;
    }
    const size_t next = bytes.find("\nrecord|", lineEnd);
    const size_t end = next == std::string_view::npos ? bytes.size() : next + 1;
    const std::string_view body = bytes.substr(lineEnd + 1, end - lineEnd - 1);
    char head[64];
    std::snprintf(head, sizeof head, "record|%zu|%08x\n", body.size(),
                  static_cast<unsigned>(journalChecksum(body)));
    out += head;
    out += body;
    at = end;
  }
  return out;
}

// What the steps played are chosen by: a hash of the input, drawn from a few bits at a time.
class Choices {
 public:
  explicit Choices(std::string_view bytes) {
    for (const char c : bytes) state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  }
  unsigned pick(unsigned count) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<unsigned>(state_ >> 33) % count;
  }

 private:
  uint64_t state_ = 0xcbf29ce484222325u;
};

// The saved fight in the campaign is the history the combat tool holds: what the program writes,
// it reads back as it was. A fight undone to before its beginning is not offered again.
void expectSavedAsHeld(Combat& combat) {
  if (!combat.history.running()) return;
  LoadedFight saved;
  std::string reason;
  if (!combat.history.readSaved(saved, reason)) {
    const std::vector<FightSnapshot>& held = combat.history.snapshots();
    if (reason.empty() && held.size() == 1 && held[0].phase == FightSnapshot::Phase::NotStarted) {
      return;
    }
    std::abort();
  }
  if (writeFightJournal(saved.history) != writeFightJournal(combat.history.snapshots())) {
    std::abort();
  }
}

// Answers the first open dialogue of the fight, as a game master would; false when none is open.
bool answerDialogue(Combat& combat, Choices& choices) {
  for (Window* w : combat.children) {
    if (auto* question = dynamic_cast<ResumeQuestion*>(w)) {
      question->resumePressed(question);
      return true;
    }
    if (auto* request = dynamic_cast<NumActionRequest*>(w)) {
      request->field->ownValue = static_cast<int>(choices.pick(4));
      request->fieldCommitted(request);
      return true;
    }
    if (auto* roll = dynamic_cast<Roll*>(w)) {
      roll->mainPressed(roll);
      return true;
    }
    if (auto* kaboom = dynamic_cast<KaboomBox*>(w)) {
      if (choices.pick(2) == 0) {
        kaboom->resolvePressed(kaboom);
      } else {
        kaboom->close(kaboom);
      }
      return true;
    }
    if (auto* blast = dynamic_cast<BlastAction*>(w); blast != nullptr && blast->okButton) {
      blast->close(blast);
      return true;
    }
    if (auto* action = dynamic_cast<ActionDialogue*>(w); action != nullptr && action->okButton) {
      action->close(action);
      return true;
    }
    // The attack's "Reaction Request": one of its answers.
    if (auto* dialogue = dynamic_cast<Dialogue*>(w);
        dialogue != nullptr && dialogue->title == "Reaction Request") {
      std::vector<Button*> answers;
      for (Window* child : dialogue->children) {
        if (auto* b = dynamic_cast<Button*>(child)) answers.push_back(b);
      }
      if (answers.empty()) continue;
      Button* answer = answers[choices.pick(static_cast<unsigned>(answers.size()))];
      answer->onClick(answer);
      return true;
    }
    if (auto* box = dynamic_cast<MessageBox*>(w)) {
      box->close(box);
      return true;
    }
  }
  return false;
}

// Answers the dialogues until none is open (a bounded number of them: a dialogue that never
// closes must not hold the fuzzer).
void settle(Combat& combat, Choices& choices) {
  for (int i = 0; i < 64 && answerDialogue(combat, choices); ++i) {
  }
}

// One gesture of the round: a control of the action window, "Next Round", an "X" in the list, an
// undo, and now and then "End Combat" or "Begin Combat" again.
void playStep(Combat& combat, Choices& choices) {
  ActionWindow& panel = *combat.actionWindow;
  Map& map = *combat.map;
  const unsigned gesture = choices.pick(24);
  if (gesture < 4) {
    panel.endTurnPressed(&panel);
  } else if (gesture < 7) {
    panel.otherPressed(&panel);
  } else if (gesture < 8) {
    if (panel.reloadButton != nullptr) panel.reloadPressed(&panel);
  } else if (gesture < 15) {
    // A cell of the map, as the pointer enters it and clicks: a move to an empty cell, an
    // attack on an occupied one.
    map.hoveredCell =
        map.cellAtIndex(static_cast<int>(choices.pick(6)), static_cast<int>(choices.pick(4)));
    if (map.hoveredCell == nullptr) return;
    if (map.hoveredCell->occupant == nullptr) {
      combat.showPath(&map);
      combat.emptyCellClicked(&map);
    } else {
      combat.hidePath(&map);
      combat.occupiedCellClicked(&map);
    }
  } else if (gesture < 17) {
    if (combat.fight.phase() == FightPhase::AwaitingNextRound) combat.nextRound(&combat);
  } else if (gesture < 19) {
    const std::list<Character*>& fighting = combat.fight.combatants();
    if (fighting.empty()) return;
    const unsigned which = choices.pick(static_cast<unsigned>(fighting.size()));
    combat.removeCombatant(*std::next(fighting.begin(), which));
  } else if (gesture < 22) {
    if (combat.undoStep()) expectSavedAsHeld(combat);
  } else if (gesture < 23) {
    combat.endCombat(&combat);
  } else if (!combat.fight.fighting()) {
    combat.beginRound(&combat);
  }
}

// The program's own way with the bytes: "combat.sav" in the campaign, read as at start, resumed
// with "Resume Fight" (answering "Resume" when it asks), a few steps played and all of them
// undone again, the file checked against the history after every step.
void resumeAndPlay(std::string_view bytes, Window& root) {
  const Campaign& campaign = scratchCampaign();
  std::error_code ignored;
  std::filesystem::remove(campaign.file("combat.log"), ignored);
  World world(root);
  Combat& combat = *world.combat;
  if (!replaceFileAtomically(campaign.file(kFightFileName), bytes)) std::abort();
  combat.offerSavedFight();
  if (!combat.offersResume()) return;
  sharedRandom.seedFromValue(static_cast<uint32_t>(bytes.size()));
  Choices choices(bytes);
  combat.stepObserver = [&combat](CombatStep step) {
    if (step != CombatStep::Detonation && step != CombatStep::EndCombat && !combat.stepOpen()) {
      expectSavedAsHeld(combat);
    }
  };
  combat.resumePressed(&combat);
  settle(combat, choices);
  if (!combat.history.running()) return;
  expectSavedAsHeld(combat);
  constexpr int kSteps = 6;
  constexpr int kGestures = 40;
  int steps = 0;
  for (int gesture = 0; gesture < kGestures && steps < kSteps; ++gesture) {
    if (answerDialogue(combat, choices)) continue;
    playStep(combat, choices);
    ++steps;
  }
  // Every step taken back, and more: the resumed history goes on back.
  for (int i = 0; i < kSteps + 4; ++i) {
    settle(combat, choices);
    if (!combat.undoStep()) break;
    expectSavedAsHeld(combat);
  }
  combat.stepObserver = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Window root(nullptr, 0, 0, 100, 100);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The bytes as they are, then, for a journal, with its records sealed again, so that the
  // snapshots inside them are fuzzed too.
  readWriteAndRestore(bytes, root);
  const std::string sealed = resealed(bytes);
  if (sealed != bytes) readWriteAndRestore(sealed, root);
  // The program's own way, mostly with the records sealed; now and then as they are, for the
  // torn tails and the records of another length that the program mends at resume.
  Choices which(bytes);
  resumeAndPlay(which.pick(4) == 0 ? bytes : std::string_view(sealed), root);
  std::error_code ignored;
  std::filesystem::remove(scratchCampaign().file(kFightFileName), ignored);
  return 0;
}
