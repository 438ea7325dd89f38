#pragma once
// The "Dice Roller" dialogue, through which every roll the game master sees passes.
//
// It works out the dice code for a character and a roll name ("Damage", "PResist", "EResist",
// or a skill less the penalties on it), rolls it with a wild die that explodes on a six and
// punishes a one, and shows every die. Instead of rolling, the game master may type in the result
// of physical dice; the total may be overridden by hand; and character points may be spent, in
// one or several steps up to the point limit, for extra exploding dice. The typed-result field
// takes a total or the faces the dice show (typed_faces.h); what it cannot use is refused there
// with a one-line reason, and nothing is rolled.
//
// Not modal: the constructor returns at once. The caller sets `onClose` and reads `total` there
// ("Done" closes the dialogue, and it is destroyed right after its onClose returns). Stages:
//
//   Ready --Roll--> Rolled --point switch on--> PointsChosen --Roll--> Rolled ... --Done--> closed
//                          <--point switch off--
//
// The character is not owned and must outlive the dialogue (characters live for the whole run).
//
// Every finished roll is announced through `rollWatcher` (below) just before the dialogue closes,
// so that a layer above (the fight log) can record it without the roller knowing of it.

#include <array>
#include <string>
#include <vector>

#include "roller/faces_field.h"
#include "roller/typed_faces.h"
#include "rules/dice_code.h"
#include "rules/random_source.h"
#include "ui/dialogue.h"
#include "ui/label.h"

class Button;
class Character;
class Label;
class NumEdit;
class Switch;

class Roll : public Dialogue {
 public:
  enum class Stage { Ready, Rolled, PointsChosen };

  // One spending of character points: how many, whether the result was typed in, and the dice
  // (or the one typed number).
  struct PointStep {
    int points = 0;
    bool typed = false;
    std::vector<int> dice;
  };

  static constexpr float kWidth = 30;
  static constexpr float kHeight = 24;
  static constexpr int kPointSwitches = 5;
  // A sanity bound on the normal dice of one roll: a code typed as 1111111111D would otherwise
  // keep the program rolling for minutes and exhaust memory listing the dice.
  static constexpr int kMostDiceRolled = 1000000;

  // An x or y of -1 centres the dialogue in its parent on that axis. The point limit is cut to
  // the character's characterPoints (and to 0 at least).
  Roll(Character& character, Window* parent, std::string rollName, int pointLimit, float x,
       float y);
  // Rolls `code` under the heading `rollName` instead of the code the name stands for: for dice
  // that belong to no skill of the character, such as a grenade's blast.
  Roll(Character& character, Window* parent, std::string rollName, DiceCode code, int pointLimit,
       float x, float y);

  // The code `rollName` stands for: the wielded weapon's damage for "Damage" (with "+STR" and
  // the maximum-damage rule of melee weapons; "Strength" without a weapon), "Strength" plus the
  // worn armour's physical or energy protection for "PResist" and "EResist", and for any other
  // name the skill's code less the penalties on it.
  static DiceCode codeFor(const Character& character, const std::string& rollName);

  // The main button: "Roll" in the Ready and PointsChosen stages, "Done" (closes the dialogue)
  // once rolled. A total or faces typed into the typed-result field are used instead of dice, and
  // the field is emptied; typing it cannot use is refused with its reason, and a die left on a 6
  // asks for its next face, both without rolling. An edit of the result field not yet committed
  // with Enter is committed first, so a total typed there is the one handed on.
  int mainPressed(Window* sender);
  // Enter in the typed-result field presses the main button.
  int typedCommitted(Window* sender);
  // Typing after a refusal takes its reason away.
  int typedEdited(Window* sender);
  // Typing into the result field offers "Reset"; Enter makes the typed number the total.
  int resultEdited(Window* sender);
  int resultCommitted(Window* sender);
  // Puts the total back into the result field.
  int resetPressed(Window* sender);
  // A point switch: on chooses its number of points for the next roll, off chooses none.
  int pointChosen(Window* sender);

  RandomSource random;
  Character& character;
  std::string rollName;
  DiceCode code;
  Stage stage = Stage::Ready;
  int pointsToSpend = 0;
  // Points that may still be spent on this roll.
  int pointLimit;
  std::vector<int> normalDice;
  std::vector<int> wildDice;
  std::vector<int> pointDice;
  // The result, read by the caller in onClose; 0 until rolled.
  int total = 0;

  // What the dice gave, typed results included, before any change by hand in the result field.
  int diceTotal = 0;
  // The first roll used a typed-in total instead of dice. Typed faces are not a total: they are
  // listed as the dice, as rolled ones are.
  bool typedFirst = false;
  // The result field was typed into and neither committed nor reset yet.
  bool editingResult = false;
  // The typed entry's message is a refusal (typing again takes it away), not a request.
  bool typedRefused = false;
  // The first roll was made with the wild die.
  bool rolledWild = true;
  // The point rolls, in order.
  std::vector<PointStep> pointSteps;
  // What the roll is for, in the words of whoever opened it ("initiative", "attack"); empty when
  // the opener did not say.
  std::string purpose;

  Label* heading;
  Label* totalLabel;
  NumEdit* resultField;
  Button* resetButton;
  FacesField* typedField;
  // The reason a typed entry was refused, or the request for a die's next face; empty otherwise.
  FittedLabel* typedMessage;
  Button* mainButton;
  Switch* wildSwitch;
  Label* pointsLabel;
  std::array<Switch*, kPointSwitches> pointSwitches;
  // The dice labels shown, normal and wild dice first, then the point dice.
  std::vector<Label*> diceLabels;

 private:
  // The constructors' common part, once the code is known.
  void build();
  // The typed entry of the current stage read, acted on when it can be; false when it was refused
  // or needs another face.
  bool useTypedEntry();
  void firstRoll(const TypedDice& typed);
  void pointRoll(const TypedDice& typed);
  void showTypedMessage(const std::string& message, bool refusal);
  // Shows the windows of the current stage.
  void showStage();
  // Adds labels for the dice of `values` from position `first` (counted from 1) on the row `y`.
  void addDiceLabels(const std::vector<int>& values, int first, float y, Colour colour);
  // The result field shows the total again and "Reset" is hidden.
  void showTotal();
};

// Told of every roll as its "Done" is pressed, before the dialogue closes and its onClose reads
// the total; the sender is the Roll. Unset by default. The handler must not destroy the roll.
extern Callback rollWatcher;
