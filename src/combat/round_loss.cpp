/*
 * Finds fighters who lost their turn to a wound or a knock-out by comparing a stored standing with
 * a fresh one. While a fight is on, `after` calls `look`, which puts each known fighter through
 * `roundLossReason` and then stores the new standing, so one loss is told once. The results go to
 * the log and to `lines`, with the fighter's name at the same index of `about_`; the two vectors
 * must grow and shrink together.
 */
#include "combat/round_loss.h"

#include <algorithm>

#include "fight/fight.h"
#include "rules/character.h"

Standing standingOf(const Character& character) {
  return {Fight::isEligible(character), character.woundLevel, character.unconsciousRounds};
}

std::optional<std::string> roundLossReason(const Standing& before, const Standing& now) {
  if (!before.mayAct || now.mayAct) return std::nullopt;
  const bool knockedOut = before.unconsciousRounds == 0 && now.unconsciousRounds != 0;
  const bool hurt = now.woundLevel != before.woundLevel;
  if (!knockedOut && !hurt) return std::nullopt;
  // A stun that knocks out leaves the level at "Stunned"; the levels from "Incapacitated" on
  // knock out by themselves and say more than "Unconscious".
  if (knockedOut &&
      (now.woundLevel == WoundLevel::Healthy || now.woundLevel == WoundLevel::Stunned ||
       now.woundLevel == before.woundLevel)) {
    return std::string("Unconscious");
  }
  // A wound from Healthy to Wounded without unconsciousness answers "Wounded"; a level whose name
  // is empty falls back to "Unconscious", so the line always has a reason.
  const char* name = WoundLevel::name(now.woundLevel);
  return std::string(*name != '\0' ? name : "Unconscious");
}

std::vector<fight_log::RoundLost> RoundLossWatch::look(const std::list<Character*>& fighters) {
  std::vector<fight_log::RoundLost> lost;
  for (const Character* fighter : fighters) {
    const Standing now = standingOf(*fighter);
    const auto known = standings_.find(fighter);
    if (known != standings_.end()) {
      if (std::optional<std::string> reason = roundLossReason(known->second, now)) {
        lost.push_back({fighter->name, *reason});
      }
      known->second = now;
    } else {
      standings_.emplace(fighter, now);
    }
  }
  return lost;
}

void RoundLossWatch::rebase(const std::list<Character*>& fighters) {
  standings_.clear();
  for (const Character* fighter : fighters) standings_.emplace(fighter, standingOf(*fighter));
  // Runs from the back, so an erase does not shift the indices still to be visited.
  for (std::size_t i = lines.size(); i-- > 0;) {
    const bool actsAgain = std::any_of(fighters.begin(), fighters.end(), [&](const Character* c) {
      return c->name == about_[i] && standingOf(*c).mayAct;
    });
    if (!actsAgain) continue;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    about_.erase(about_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void RoundLossWatch::after(const fight_log::Event& event, const Fight& fight,
                           fight_log::FightLog& log) {
  // Emptied before the look below, so a loss found on this very event is kept as a line of the new
  // round.
  if (std::holds_alternative<fight_log::RoundBegan>(event)) {
    lines.clear();
    about_.clear();
  }
  if (!fight.fighting()) return;
  for (const fight_log::RoundLost& lost : look(fight.combatants())) {
    log.add(lost, fight.round());
    lines.push_back(fight_log::describe(lost));
    about_.push_back(lost.who);
  }
}
