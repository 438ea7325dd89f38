#pragma once
// The rules of an attack between its rolls: the cover of the target's cell, how the target's
// reaction sets the difficulty, which reactions it may still choose and what they cost, the skill
// it reacts with, and whether the attack roll hits. The attack dialogue collects the rolls in dice
// rollers and shows what these answer; damage against resistance is rules/damage.h.
//
// Difficulties add up modulo 2^32: every total here may have been typed over with any number.

#include "rules/dice_code.h"

// The code of the cover roll: the darker of the cell's light and its smoke (on equality the
// smoke), plus what its protection adds.
DiceCode coverCode(const DiceCode& light, const DiceCode& smoke, const DiceCode& protection);

// How the target's reaction comes in before anything is asked.
struct ReactionStart {
  enum class Kind {
    // A reaction rolled earlier this round stands in for the range difficulty.
    Earlier,
    // The target reacted fully earlier this round: its roll adds to the range difficulty.
    EarlierFull,
    // The target may do nothing more this round: the range difficulty alone.
    CannotReact,
    // The target is asked ("Reaction Request"); until it answers, the range difficulty.
    Ask
  };
  Kind kind;
  // What is added to the cover roll.
  int reaction;
};

// `earlier` is the target's dodge (ranged) or parry (melee) roll of this round, negative for
// none; `actionsTaken` the target's count (negative: it may not act any more).
ReactionStart startReaction(int earlier, int actionsTaken, int rangeDifficulty);

// The reaction value of a reaction roll: the roll, plus the range difficulty for a full reaction.
int rolledReaction(int roll, bool fullReaction, int rangeDifficulty);

// The difficulty of the attack roll: the cover roll plus the reaction value.
int attackDifficulty(int coverRoll, int reaction);

// The answers the "Reaction Request" offers besides "Don't react".
struct ReactionChoices {
  // "Use action": the target has declared actions left.
  bool useAction;
  // "Extra action": the target may still act this round.
  bool extraAction;
  // "Fully react": the target has no actions left (or has not declared) and has taken none.
  bool fullyReact;
};
ReactionChoices reactionChoices(int actionsLeft, int actionsTaken);

// Whether an extra action taken to react costs the "Reaction" penalty now: when the target has
// actions left or has taken some. One taken before the target has declared (or with none left
// and none taken) is charged when the count is declared: its multiple-action penalty counts one
// die more.
bool extraActionPenalised(int actionsLeft, int actionsTaken);

// The skill of a reaction: "Dodge" against a ranged attack; against a blow "Melee Parry" for a
// target with a melee weapon in hand, else "Brawling Parry".
const char* reactionSkill(bool ranged, bool targetWieldsMelee);

struct AttackResult {
  // A roll equal to the difficulty hits.
  bool hit;
  // Roll less difficulty, clamped to the int range.
  int margin;
};
AttackResult attackResult(int roll, int difficulty);
