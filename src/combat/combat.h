#pragma once
// The combat tool: the permanent window on the left of the screen, below the menu bar. It owns
// the tactical map, which fills the rest of the screen, keeps the list of combatants, orders
// them by initiative at the start of every round, hands the turn from combatant to combatant and
// starts the three map-driven actions (move, attack, grenade throw). It also sets the map's five
// display switches from its toolbar and saves the map.
//
// The fight itself (its phase, combatants, turn, round and grenades in flight) is the model in
// `fight` (fight/fight.h); the tool is its view and its controller: it shows the model, opens the
// dialogues of each step and changes the fight only through the model. The steps are modeless
// dialogues chained through their onClose callbacks; while one of them is open the tool is busy()
// and the map-driven handlers do nothing.
//
// The map knows no rules: it reports drops, clicks and the pointer entering cells, and the
// handlers here decide what they mean in the fight.
//
// A fight runs from "Begin Combat" to "End Combat", which stops the rounds, puts every
// combatant's round state back to what it is outside a fight and empties the list; the figures
// stay on the map. Everything that happens in between is written to the fight log (`log`): every
// roll of the dice roller, round starts, turns, fighters joining and leaving, and the outcome of
// every move, attack, throw, detonation and blast.
//
// Ownership: the map and every widget are child windows, owned through the window tree. The
// combatants and `current` belong to the record lists; the combat tool only points at them, and
// it follows them (see CharacterWatch): a combatant that goes leaves the fight at once, as if
// taken out with its row's "X", and the rolls or the turn it held go on without it. Those taken
// out stay followed until "End Combat", which clears their round state too.

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "combat/character_watch.h"
#include "combat/dialogue_places.h"
#include "combat/fight_history.h"
#include "combat/fight_log.h"
#include "combat/fight_view.h"
#include "combat/round_loss.h"
#include "fight/fight.h"
#include "map/map_maker.h"
#include "map/places_file.h"
#include "records/campaign.h"
#include "ui/window.h"

class ActionWindow;
class Button;
class Cell;
class Character;
class Dialogue;
class Grenade;
class Label;
class ListWindow;
class Map;
class PartySight;
class RandomSource;
class SightView;
class Roll;
class Switch;
class Toast;

class Combat : public Window, public CharacterWatch, public FightView {
 public:
  // Builds the tool at its place in `parent` (x 0, y 3, 100 x 97 units), its title, the action
  // window, the round buttons, the combatant list and the map toolbar, then sets up the map.
  // `parent` must be placed already (the application window at the screen's origin): the map's
  // viewport is computed from the absolute position. The map, the fight log and the saved fight
  // are the files of `home`.
  Combat(Window* parent, const Campaign& home);
  // Destroys every other child before the map: the action dialogues clear the map's path when
  // they go, so they must not outlive it.
  ~Combat() override;

  // Brings the round and turn lines of the panel up to date, then draws as every window does.
  void draw(float alpha) override;
  // A dialogue dragged to a new place: dialogues of its kind open there from now on.
  void childMoveEnded(Window* child) override;

  // The dialogues of the fight float over every window opened before them (the record lists, the
  // "Combat Log"). Just before one is first drawn it is placed where the game master last dragged
  // a dialogue of its title, if ever. Callback form; answers 0.
  int placeDialogue(Window* dialogue);
  // The screen boxes (in this tool's units) of the fighters a new dialogue must not cover: the
  // current combatant, a roll's character and the target of the open attack.
  std::vector<Box> fightersToKeepClear(const Dialogue& dialogue) const;
  DialoguePlaces dialoguePlaces;

  // Destroys any map there is, loads the campaign's current map (the one it last had, else
  // "korvan.map6") as a child of this window, places it to the right of the tool and registers
  // the six map event handlers. Without a readable map file there is no map afterwards.
  void setUpMap();
  // Puts `next` (a child of this window, or none) in place of the map, which is destroyed with the
  // figures on it: the combatants leave the list as with their "X". The new map gets the event
  // handlers and its place.
  void installMap(HexMap* next);
  // Which map of the campaign is current, painting and its dialogues (map/map_maker.h).
  MapMaker mapMaker;
  // The figures' places on the current map, kept beside its file; written by keepPlaces, which
  // every frame calls (a failure shows the "Not Saved" box).
  PlacesKeeper places;
  void keepPlaces();

  // Toolbar handlers (callback form; answer 0). Each display switch copies its state into the
  // process-wide display switch of the same name.
  int lightSwitched(Window* sender);
  int smokeSwitched(Window* sender);
  int protectionSwitched(Window* sender);
  int difficultySwitched(Window* sender);
  int wallsSwitched(Window* sender);
  // Writes the map to its file when there is a map.
  int saveMap(Window* sender);

  // Map event handlers (callback form; the sender is the map; answer 0).

  // A character list entry was dropped on the hovered cell, where the map has already placed the
  // character: it joins the fight unless it is in it already.
  int addCombatant(Window* sender);
  // Attacks the occupant with the current combatant's ranged or melee weapon; one's own figure
  // gives the "Selfreferential" message box.
  int occupiedCellClicked(Window* sender);
  // Throws the current combatant's grenade at the cell, or moves there along the previewed way.
  int emptyCellClicked(Window* sender);
  // The pointer entered an occupied cell: no path line is shown there.
  int hidePath(Window* sender);
  // The pointer entered an empty cell: the way of the current combatant to it is searched and
  // shown, if that combatant may still move.
  int showPath(Window* sender);
  // A right click on the map while a path was committed: the path is searched afresh.
  int refreshPath(Window* sender);

  // Round handlers (callback form; answer 0).

  // "Begin Combat", and the start of every round: resets the combatants and starts the
  // initiative rolls. Without combatants nothing changes.
  int beginRound(Window* sender);
  // "Next Round": advances one round, then begins the next.
  int nextRound(Window* sender);
  // onClose of the initiative dice roller: stores its total as the initiative of `current`, then
  // rolls for the next combatant, or orders the combatants and gives the first turn.
  int initiativeRolled(Window* sender);
  // Passes the turn to the next eligible combatant, or ends the round. The onClose of every
  // action dialogue, the action window's completion callback and "End Turn".
  //
  // Hazard: rebuilds the action window, so a control of the action window that calls it must
  // not touch itself afterwards.
  int nextTurn(Window* sender);
  // onClose of every action dialogue: passes the turn and completes the action's step.
  int actionClosed(Window* sender);
  // The action window's completion callback: passes the turn and completes the step of the
  // control that was used (the action window's `step`).
  int panelStepDone(Window* sender);

  // Opens the "Number of Actions" question for the current combatant; the tool is busy until it
  // is answered.
  void askActions();
  // onClose of the "Number of Actions" dialogue: the declared count, and the "Actions" penalty
  // for more than one action.
  int actionsChosen(Window* sender);
  // The throw is resolved and `grenade` has left its thrower's hands: the fight owns it from now,
  // lying at `spot` (none: off the map). On impact it goes off at once, else it counts down.
  void grenadeThrown(Grenade& grenade, std::optional<fight_log::Spot> spot);
  // onExplode of a thrown grenade: the "Kaboom" message box, then the fight lets the grenade go
  // and it is destroyed.
  int grenadeExploded(Grenade* grenade);

  // "End Combat": the open dialogues of the fight go without reporting back, grenades still
  // counting down are discarded, every combatant's round state goes back to its value outside a
  // fight, the list empties and "Begin Combat" is offered again. The figures stay on the map.
  // Those who fought and whose files do not hold their changes are offered for saving ("Save the
  // fighters?", editors/save_offer.h).
  int endCombat(Window* sender);
  // onClose of the "Kaboom" box dismissed without resolving the blast: the log says so, and the
  // blast waits no more.
  int blastSkipped(Window* sender);
  // A blast goes to the fight's waiting blasts and its "Kaboom" box opens.
  void blastWaits(const Blast& blast);
  // "Resolve Blast" takes `blast` out of its box: it waits no more.
  void blastTakenUp(const Blast& blast);

  // The roll watcher (see rollWatcher in roller/roll.h): every finished roll of the combat tool's
  // own dice rollers, and during a fight every other roll too (a sheet's), is written to the log.
  int rollFinished(Window* sender);

  // The "Resolving Blast" dialogue opened, and its last character has been dealt with. While it is
  // open a step is open (stepOpen).
  void blastOpened(Window* blast);
  void blastResolved();

  // Writes `event` to the log with the current round.
  void logEvent(const fight_log::Event& event) override;
  // The middle of `cell` as the log writes places; (0, 0) for none.
  static fight_log::Spot spotOf(const Cell* cell);

  // Called exactly once at the end of every completed combat step, with its kind: the one place
  // where whatever follows the fight as a whole learns that the fight has reached a new, settled
  // state. The undo history keeps a snapshot of it and saves the fight, then `stepObserver` hears
  // of it.
  //
  // When it is called:
  // - A step that the game master starts (a move, an attack, a throw, "End Turn", "Other",
  //   "Reload", a weapon change, "Begin Combat", "Next Round") is reported once its last dialogue
  //   and dice roller have closed and the turn has been handed on: the next combatant is shown
  //   (its "Number of Actions" question may be open; declaring is no step of its own). A step that
  //   ends the round takes in the round advance and the next round's initiative rolls and
  //   ordering, and is reported after them. A step that changes nothing (a refused action,
  //   "Begin Combat" without combatants) is not reported.
  // - CombatantAdded and CombatantRemoved are reported at once, also while another step is open.
  // - Detonation is reported when a grenade has gone off and been announced, from inside the step
  //   that set it off (a throw on impact, or a round advance); that step is reported afterwards.
  //   It is the one report that can come while stepOpen() is true.
  // - Blast is reported when the last character a resolved blast caught has taken its damage (a
  //   blast that catches nobody changes nothing and is not reported); EndCombat when "End Combat"
  //   has put everything back, in place of any step it cut short.
  void stepCompleted(CombatStep step);
  // Told of every step stepCompleted reports, after the history; for a view that follows the
  // fight as it moves on.
  std::function<void(CombatStep)> stepObserver;

  // Whether a step is still open: an action dialogue or one of its dice rollers or requests, an
  // initiative roll, or the "Resolving Blast" dialogue, is on screen. False before the first "Begin
  // Combat" and while only the "Number of Actions" question is open.
  bool stepOpen() const;
  // Whether an initiative roll is on screen.
  bool initiativeRollOpen() const { return static_cast<bool>(initiativeRoller_); }
  // Whether the map-driven handlers rest: nobody has the turn, or a dialogue of the combat flow
  // (initiative roll, action count, move, attack, throw) is open.
  bool busy() const override;

  // A step begins from the combat tool's own controls (a click on the map, "Next Round", a
  // control of the action window, a row's "X"): sheet edits made since the last step are kept
  // apart from it, so that undoing the step does not take them back. Nothing while a step is
  // open.
  void stepStarting();
  // Takes back the last completed step of the fight (FightHistory::undo), and the log says so.
  // Nothing while a step is open or when the fight has no step to take back. True when a step
  // was taken back.
  bool undoStep();
  // "Undo" (callback form).
  int undoPressed(Window* sender);
  // "Resume Fight" (callback form): the saved fight found at start becomes the fight, and the
  // button becomes "Undo". When fighters' files changed after the fight was saved, the
  // ResumeQuestion (resume_question.h) names them and asks first.
  int resumePressed(Window* sender);
  // Resumes the saved fight without asking.
  void resumeSavedFight();
  // Whether a saved fight is offered with "Resume Fight" (else the button is "Undo").
  bool offersResume() const { return history.offersSaved(); }
  // Ctrl+Z while no edit field has the keyboard focus (the map may have it) takes back the last
  // brush stroke while painting, else the last step; the undo line shows for a few seconds.
  void keyPressed(int key) override;
  // Looks for a saved fight in the campaign directory. One that holds a begun fight of loaded
  // characters is offered with "Resume Fight"; a damaged, foreign or out-of-date one is named in a
  // message box and left alone (it is replaced when the next fight begins).
  void offerSavedFight();
  // Opens the initiative roll of `current` again, as the round flow does (a restored fight that
  // was waiting for it).
  void reopenInitiativeRoll();
  // A fight has been restored (restoreFight): the tool follows the restored combatants, shows
  // the turn and the round buttons as the fight stands, and opens the dialogue its phase waits in
  // (the initiative roll, or "Number of Actions" for a current combatant who has not declared).
  void fightRestored() override;

  // The tool as the view of its fight, for the history and the restoration (combat/fight_view.h).
  Map* fightMap() const override { return map; }
  PartySight* partySight() const override { return sight.get(); }
  // The combatant of the action window.
  Character* shownCombatant() const override;
  // The open initiative roll or action count, and every message box of the tool (the messages
  // of the steps taken back), go without reporting back.
  void closeRoundDialogues() override;
  DetonationCallback detonationHandler() override;
  // The way shown on the map goes; the list is rebuilt and the action window shows `shown`.
  void showRestored(Character* shown) override;
  // The blast's "Kaboom" box opens again.
  void blastRestored(const Blast& blast) override;
  // The "Not Saved" box, unless the report of an earlier failure is still on screen, so that a
  // full disk does not stack a box for every step.
  void saveFailed(const WriteResult& result) override;

  // Where the map, the fight log and the saved fight live.
  const Campaign campaign;
  // The undo history, and the saved fight offered with "Resume Fight".
  FightHistory history;
  // "Undo"; it reads "Resume Fight" while a saved fight is offered. One button for both, so that
  // the click after "Resume Fight" finds "Undo" under the pointer.
  Button* undoButton = nullptr;
  // Beside "Undo": which step the last undo took back, for a few seconds.
  Toast* undoToast = nullptr;

  // Takes `character` out of the fight and off the map (the "X" of its row), then rebuilds the
  // list window. The current combatant cannot be removed: false, nothing changes.
  //
  // Hazard: the rebuild destroys every row, including the button that asked for the removal.
  bool removeCombatant(Character* character);

  // The fight this tool shows and drives.
  Fight fight;
  ListWindow* listWindow = nullptr;
  Button* beginButton = nullptr;
  // "Next Round", shown only while a round that began with nobody able to act waits.
  Button* nextRoundButton = nullptr;
  ActionWindow* actionWindow = nullptr;
  // The tactical map (a child window), or none when no map could be loaded.
  Map* map = nullptr;
  // What the players know of the map: their sight, the cells they have seen (saved beside the
  // map file) and the fog. Made with the map and gone with it; brought up to date at every frame
  // and before every snapshot of the fight.
  std::unique_ptr<PartySight> sight;
  // Whether the players' window is open on this tool's map (set by it): the game master's map
  // then shows the fog as a light tint, so the game master knows what the players see.
  bool playersWindowOpen = false;
  // The fight log of this run: every fight, one line per event, also appended to the campaign's
  // "combat.log".
  fight_log::FightLog log;
  Button* endButton = nullptr;
  // Who lost the rest of the round: told in the log after the line that hurt them, and in the
  // panel for the rest of the round.
  RoundLossWatch roundLoss;
  // The panel lines: the round, and whose turn it is with the actions left, or who is rolling
  // initiative.
  Label* roundLabel = nullptr;
  Label* turnLabel = nullptr;
  // The toolbar switches, in their order on screen.
  Switch* lightSwitch = nullptr;
  Switch* smokeSwitch = nullptr;
  Switch* protectionSwitch = nullptr;
  Switch* difficultySwitch = nullptr;
  // Drawn and toggled, but no map display reads it.
  Switch* heightSwitch = nullptr;
  Switch* wallsSwitch = nullptr;
  // The line of sight under the pointer, its panel line and the "Sight" switch.
  std::unique_ptr<SightView> sightView;

  // Where the map lies inside the combat tool, in units.
  static constexpr float kMapX = 20.99609375f;
  static constexpr float kMapY = 0;
  static constexpr float kMapWidth = 78.90625f;
  static constexpr float kMapHeight = 97.00521f;
  // The map's own controls (painting, fog) run along the top of its view down to this: a
  // dialogue moved off the fighters to the top of the view opens below them.
  static constexpr float kMapControlsBottom = 3;

  // The panel lines, as they read now. While initiative is rolled the turn line says whose roll
  // it is ("Initiative: Blue Hand (Teodor Kell rolls)").
  std::string roundText() const;
  std::string turnText() const;

 protected:
  // A combatant, or the character rolling initiative, is going: out of the fight it goes.
  void characterGone(Character& gone) override;
  void characterChanged(Character&) override {}

 private:
  // Begins a round (the "Begin Combat" work without its report).
  void startRound();
  // Reports `step` now, or, while the initiative rolls of a round it began are running, once
  // they are over.
  void finishStep(CombatStep step);
  // The initiative roll of `current`, or straight on when its faction has rolled this round.
  void rollInitiative();
  // The round buttons as the fight's phase offers them: "Begin Combat" outside a fight, "Next
  // Round" while a round waits for it, "End Combat" during a fight.
  void showPhase();
  // The three actions, for `current`; each opens its dialogue or lets it refuse.
  void startMove();
  // An attack on a figure out of sight asks first ("No line of sight. Attack anyway?"), unless
  // `sightAsked`: the game master has answered "Attack".
  void startAttack(Character& target, bool sightAsked = false);
  // onClose of the sight question: the answer goes to the log, and "Attack" attacks.
  int sightAnswered(Window* sender);
  void startThrow(Grenade& grenade);
  // The initiative roller has closed or gone: stop following the character it rolled for, unless
  // that one fights.
  void forgetInitiativeRoller();
  // The purpose of a roll that its opener did not name, from its name and roller.
  std::string purposeOf(const Roll& roll) const;
  // The button back to "Undo".
  void offerUndo();
  // Starts waiting for an action dialogue that stayed open.
  void actionOpened(Window* action, CombatStep step);
  // The "Kaboom" boxes that waited for the throw that set their grenade off to close come up.
  void showWaitingBlasts();

  // The open action dialogue (move, attack, throw) and the kind of its step.
  WindowTracker action_{nullptr};
  CombatStep actionStep_ = CombatStep::Move;
  // The open "Resolving Blast" dialogue.
  WindowTracker blast_{nullptr};
  // The open initiative dice roller, and the character it rolls for (the faction's first
  // member, who need not fight), followed while the roller is open.
  WindowTracker initiativeRoller_{nullptr};
  Character* initiativeRollerFor_ = nullptr;
  // The open "Number of Actions" question.
  WindowTracker request_{nullptr};
  // The open "No line of sight. Attack anyway?" question.
  WindowTracker sightQuestion_{nullptr};
  // The character being destroyed while its departure is handled: no roll may be opened for it.
  const Character* leaving_ = nullptr;
  // The key dispatched before: Ctrl and Z may arrive in one batch, after Ctrl was let go.
  int previousKey_ = 0;
  // The open report of a failed save of the fight.
  WindowTracker saveFailure_{nullptr};
};
