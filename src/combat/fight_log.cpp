#include "combat/fight_log.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace fight_log {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string numbers(const std::vector<int>& values) {
  std::string text;
  for (int value : values) {
    if (!text.empty()) text += ' ';
    text += std::to_string(value);
  }
  return text;
}

std::string metres(float distance) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1fm", static_cast<double>(distance));
  return buffer;
}

std::string rollText(const Rolled& r) {
  std::string text = r.who + " rolls " + r.rollName + " (" + toText(r.code) + ")";
  if (!r.purpose.empty()) text += " for " + r.purpose;
  text += ": ";
  if (r.typed) {
    text += "typed " + numbers(r.normalDice);
  } else {
    text += "dice " + (r.normalDice.empty() ? std::string("none") : numbers(r.normalDice));
    if (r.wild) {
      text += ", wild " + numbers(r.wildDice);
      if (!r.wildDice.empty() && r.wildDice.back() == 1) text += " (a 1 cancels the best die)";
    } else {
      text += ", no wild die";
    }
    if (r.code.pips != 0) text += ", pips " + std::to_string(r.code.pips);
  }
  for (const Rolled::PointStep& step : r.pointSteps) {
    text += "; " + std::to_string(step.points) + " CP " + (step.typed ? "typed " : "rolled ") +
            numbers(step.dice);
  }
  text += "; total " + std::to_string(r.total);
  if (r.total != r.diceTotal)
    text += " (set by hand, dice gave " + std::to_string(r.diceTotal) + ")";
  return text;
}

std::string levelChange(const std::string& before, const std::string& after) {
  if (before == after) return "still " + after;
  return before + " -> " + after;
}

}  // namespace

std::string spotText(const Spot& spot) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.2f,%.2f)", static_cast<double>(spot.x),
                static_cast<double>(spot.y));
  return buffer;
}

std::string describe(const Event& event) {
  return std::visit(
      Overloaded{
          [](const FightBegan& e) {
            return "--- Combat begins" + (e.when.empty() ? std::string() : " " + e.when) + " ---";
          },
          [](const FightEnded& e) {
            return "--- Combat ends after round " + std::to_string(e.round) + " ---";
          },
          [](const RoundBegan& e) { return "Round " + std::to_string(e.round) + " begins"; },
          [](const Rolled& e) { return rollText(e); },
          [](const TurnPassed& e) {
            if (e.actionsLeft < 0) return e.who + "'s turn, actions not declared yet";
            return e.who + "'s turn, " + std::to_string(e.actionsLeft) +
                   (e.actionsLeft == 1 ? " action left" : " actions left");
          },
          [](const ActionsDeclared& e) {
            std::string text = e.who + " declares " + std::to_string(e.actions) +
                               (e.actions == 1 ? " action" : " actions");
            // The count of a declaration of none is -1: a die more, not less.
            if (e.penaltyDice > 0) {
              text += ", -" + std::to_string(e.penaltyDice) + "D on everything this round";
            } else if (e.penaltyDice < 0) {
              text += ", +" + std::to_string(-static_cast<long long>(e.penaltyDice)) +
                      "D on everything this round";
            }
            return text;
          },
          [](const CombatantAdded& e) { return e.who + " joins the fight at " + spotText(e.at); },
          [](const CombatantRemoved& e) { return e.who + " is taken out of the fight"; },
          [](const Moved& e) {
            std::string text = e.who + " moves from " + spotText(e.from) + " to " + spotText(e.to) +
                               " at " + e.speed + " speed";
            if (!e.mishap.empty()) text += ": " + e.mishap;
            return text;
          },
          [](const Attacked& e) {
            std::string text = e.who + " attacks " + e.target + " with " + e.weapon + ": ";
            text += e.hit ? "hit" : "miss";
            text += " by " + std::to_string(std::abs(static_cast<long long>(e.margin)));
            if (e.damage && e.resist) {
              text += ", damage " + std::to_string(*e.damage) + " against resist " +
                      std::to_string(*e.resist);
            }
            text += ", " + e.target + " " + levelChange(e.levelBefore, e.levelAfter);
            return text;
          },
          [](const Tumbled& e) {
            return e.who + " takes tumble damage " + std::to_string(e.damage) + " against resist " +
                   std::to_string(e.resist) + ", " + levelChange(e.levelBefore, e.levelAfter);
          },
          [](const Thrown& e) {
            std::string text = e.who + " throws " + e.grenade + " at " + spotText(e.target) + ", ";
            text += e.landed ? "lands at " + spotText(*e.landed) : std::string("lands off the map");
            text += e.timer < 0 ? ", impact fuse"
                                : ", timer " + std::to_string(e.timer) +
                                      (e.timer == 1 ? " round" : " rounds");
            return text;
          },
          [](const Detonated& e) {
            return e.grenade + " goes off " + (e.at ? "at " + spotText(*e.at) : "off the map");
          },
          [](const BlastHit& e) {
            return e.grenade + " blast catches " + e.who + " at " + metres(e.distance) + ", band " +
                   std::to_string(e.band) + " (" + std::to_string(e.bandDice) + "D): damage " +
                   std::to_string(e.damage) + " against resist " + std::to_string(e.resist) + ", " +
                   levelChange(e.levelBefore, e.levelAfter);
          },
          [](const BlastEmpty& e) {
            return e.grenade + (e.skipped ? " blast left unresolved" : " blast catches nobody");
          },
          [](const GrenadeDiscarded& e) {
            return e.grenade + " is discarded unexploded as the fight ends";
          },
          [](const StepUndone& e) {
            return "Undo: " + (e.step.empty() ? std::string("the last step") : e.step) +
                   " taken back";
          },
          [](const MadeWay& e) {
            return e.holder + " makes way for " + e.who + " at " + spotText(e.at) + ", to " +
                   spotText(e.to);
          },
      },
      event);
}

std::string FightLog::lineFor(const Event& event, int round) {
  const bool boundary = std::holds_alternative<FightBegan>(event) ||
                        std::holds_alternative<FightEnded>(event) ||
                        std::holds_alternative<RoundBegan>(event);
  std::string line = describe(event);
  // A line is one line of the file whatever the names hold.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (round > 0 && !boundary) return "Round " + std::to_string(round) + ": " + line;
  return line;
}

FightLog::FightLog(std::string path) : path_(std::move(path)) {}

FightLog::~FightLog() {
  if (file_ != nullptr) std::fclose(file_);
}

void FightLog::add(const Event& event, int round) {
  std::string line = lineFor(event, round);
  if (file_ == nullptr && !openFailed_ && !path_.empty()) {
    // Opened at the first event, so that a run without a fight leaves no file behind.
    file_ = std::fopen(path_.c_str(), "a");
    openFailed_ = file_ == nullptr;
  }
  if (file_ != nullptr) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  entries_.push_back({event, round, std::move(line)});
}

}  // namespace fight_log
