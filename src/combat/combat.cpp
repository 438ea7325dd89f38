#include "combat/combat.h"

#include <algorithm>
#include <ctime>

#include "combat/action_window.h"
#include "combat/attack_action.h"
#include "combat/blast.h"
#include "combat/figure_screen_box.h"
#include "combat/grenade_marks.h"
#include "combat/list_window.h"
#include "combat/move_action.h"
#include "combat/num_action_request.h"
#include "combat/resume_question.h"
#include "combat/sight_question.h"
#include "combat/sight_view.h"
#include "combat/throw_action.h"
#include "editors/delete_question.h"
#include "editors/record_delete.h"
#include "editors/save_offer.h"
#include "map/display_switches.h"
#include "map/fog_brush.h"
#include "map/fog_draw.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/party_sight.h"
#include "map/path_search.h"
#include "map/picture_dialogue.h"
#include "map/places_file.h"
#include "platform/window_library.h"
#include "records/character_file.h"
#include "records/save_report.h"
#include "roller/roll.h"
#include "rules/character.h"
#include "rules/dice_code.h"
#include "rules/faction.h"
#include "rules/item.h"
#include "rules/movement.h"
#include "rules/random_source.h"
#include "rules/updatable.h"
#include "ui/button.h"
#include "ui/dialogue.h"
#include "ui/input_state.h"
#include "ui/label.h"
#include "ui/message_box.h"
#include "ui/switch.h"
#include "ui/text_font.h"
#include "ui/toast.h"
#include "ui/toolbar_switch.h"

namespace {

constexpr float kUndoX = 9;
constexpr float kUndoY = 45.875f;
constexpr float kUndoWidth = 11;
constexpr float kUndoHeight = 2;
constexpr const char* kUndoCaption = "Undo";
constexpr const char* kResumeCaption = "Resume Fight";

// The right side of the column of controls left of the map (the action window's right frame).
constexpr float kPanelRight = 20;

std::string localTime() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (localtime_r(&now, &parts) == nullptr) return std::string();
  char buffer[32];
  if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts) == 0) return std::string();
  return buffer;
}

// The state of a toolbar switch that raised its onClick; false for any other sender.
bool switchState(Window* sender) {
  const auto* s = dynamic_cast<const Switch*>(sender);
  return s != nullptr && s->state;
}

}  // namespace

Combat::Combat(Window* parent, const Campaign& home)
    : Window(parent, 0, 3, 100, 97, ""),
      mapMaker(home.directory()),
      campaign(home),
      history(fight, *this, home.file(kFightFileName)),
      log(home.file(fight_log::kFightLogFileName).string()) {
  textSize = 1.5f;

  auto* title = new Label(this, "Combat Tool", 2, 1, 19, 3);
  title->textSize = 2.5f;

  actionWindow = new ActionWindow(this, this, 1, 6);
  actionWindow->completion = Callback(this, &Combat::panelStepDone);
  beginButton = new Button(this, "Begin Combat", 1, 40, 19, 3);
  beginButton->onClick = Callback(this, &Combat::beginRound);
  nextRoundButton = new Button(this, "Next Round", 1, 40, 19, 3);
  nextRoundButton->onClick = Callback(this, &Combat::nextRound);
  nextRoundButton->visible = false;
  // In the free strips above and below the panel, and between the round buttons and the list.
  // Names in these lines are cut where the panel column ends rather than run onto the map.
  auto* round = new FittedLabel(this, "", 1, 4.25f, 19, 1.5f);
  round->rightEdge = kPanelRight;
  roundLabel = round;
  auto* turn = new FittedLabel(this, "", 1, 37.25f, 19, 2.75f);
  turn->rightEdge = kPanelRight;
  turn->textSize = 1.25f;
  turnLabel = turn;
  endButton = new Button(this, "End Combat", 1, 43.25f, 19, 2.5f);
  endButton->onClick = Callback(this, &Combat::endCombat);
  endButton->visible = false;
  new Label(this, "Combatants", 1, 46, 7, 1.5f);
  // Beside the "Combatants" caption, in the tool's free space.
  undoButton = new Button(this, kUndoCaption, kUndoX, kUndoY, kUndoWidth, kUndoHeight);
  undoButton->onClick = Callback(this, &Combat::undoPressed);
  undoToast = new Toast(this, kUndoX + kUndoWidth + 0.5f, kUndoY, kUndoHeight);
  listWindow = new ListWindow(this, &fight.combatants(), this, 1, 48);
  // Sheets and editors open clear of the buttons that run the rounds, shown or not, so that they
  // open at the same place in and out of a fight.
  for (const Button* button : {beginButton, nextRoundButton, endButton, undoButton}) {
    keptClear.push_back({button->x, button->y, button->width, button->height});
  }

  // The map toolbar: two columns of switches, then "Save Map". A switch that is on looks pressed.
  lightSwitch = new ToolbarSwitch(this, "Light", 1, 80, 9, 3);
  lightSwitch->onClick = Callback(this, &Combat::lightSwitched);
  smokeSwitch = new ToolbarSwitch(this, "Smoke", 11, 80, 9, 3);
  smokeSwitch->onClick = Callback(this, &Combat::smokeSwitched);
  protectionSwitch = new ToolbarSwitch(this, "Protection", 1, 84, 9, 3);
  protectionSwitch->onClick = Callback(this, &Combat::protectionSwitched);
  difficultySwitch = new ToolbarSwitch(this, "Difficulty", 11, 84, 9, 3);
  difficultySwitch->onClick = Callback(this, &Combat::difficultySwitched);
  heightSwitch = new ToolbarSwitch(this, "Height", 1, 88, 9, 3);
  wallsSwitch = new ToolbarSwitch(this, "Walls", 11, 88, 9, 3);
  wallsSwitch->onClick = Callback(this, &Combat::wallsSwitched);
  auto* save = new Button(this, "Save Map", 1, 93, 19, 3);
  save->onClick = Callback(this, &Combat::saveMap);
  sightView = std::make_unique<SightView>(*this);

  mapMaker.dialogueParent = parent;
  mapMaker.mapParent = this;
  mapMaker.imageSizeReader = readImageSize;
  mapMaker.currentMap = [this]() -> Map* { return map; };
  mapMaker.fightRunning = [this] { return fight.fighting(); };
  mapMaker.install = [this](HexMap* next) { installMap(next); };
  setUpMap();
  rollWatcher = Callback(this, &Combat::rollFinished);

  inputState.keysWithoutFocus = this;
  liftsDialogues = true;
  onPlaceChild = Callback(this, &Combat::placeDialogue);
  // A character deleted from its sheet leaves its cell, fighting or not.
  characterLeavingMap = [](Character& c) {
    if (c.cell != nullptr && c.cell->occupant == &c) c.cell->occupant = nullptr;
    c.cell = nullptr;
  };
  // A faction with a fighter in it is not deleted while the fight runs.
  characterFighting = [this](const Character& c) {
    const auto& fighters = fight.combatants();
    return fight.fighting() && std::find(fighters.begin(), fighters.end(), &c) != fighters.end();
  };
  // The characters are loaded before the tool is built, so a saved fight can be checked now.
  offerSavedFight();
}

Combat::~Combat() {
  characterLeavingMap = nullptr;
  characterFighting = nullptr;
  if (rollWatcher.target() == this) rollWatcher = Callback();
  // Re-scanned after every deletion: a dialogue may close others of the tool as it goes.
  for (;;) {
    const auto other = std::find_if(children.begin(), children.end(),
                                    [this](const Window* child) { return child != map; });
    if (other == children.end()) break;
    delete *other;
  }
}

void Combat::setUpMap() {
  installMap(mapMaker.loadCurrent(this));
}

void Combat::installMap(HexMap* next) {
  // The last moves on the old map are in its places file before it goes.
  keepPlaces();
  // The figures leave with the map; nobody may fight on a map that is gone.
  const std::list<Character*> leaving = fight.combatants();
  for (Character* character : leaving) removeCombatant(character);
  sight.reset();
  delete map;  // its destructor unlinks it from this window
  map = next;
  mapMaker.installed(map);
  places.mapInstalled(map, campaign.file(placesFileName(mapMaker.fileName)));
  if (map == nullptr) return;
  sight = std::make_unique<PartySight>(*next, campaign.file(seenFileNameFor(mapMaker.fileName)));
  // While the players' window is open the game master sees its fog as a light tint; the "Fog"
  // brush paints it.
  new FogBrush(*map, *sight);
  map->overGround = [this] {
    if (map != nullptr && sight && playersWindowOpen) drawFog(*map, *sight, {0.35f, 0.15f, false});
  };
  map->setGeometry(kMapX, kMapY, kMapWidth, kMapHeight);
  map->droppedOnCell = Callback(this, &Combat::addCombatant);
  map->occupiedCellClicked = Callback(this, &Combat::occupiedCellClicked);
  map->emptyCellClicked = Callback(this, &Combat::emptyCellClicked);
  map->occupiedCellEntered = Callback(this, &Combat::hidePath);
  map->emptyCellEntered = Callback(this, &Combat::showPath);
  map->pathRightClicked = Callback(this, &Combat::refreshPath);
  map->lyingGrenades = [this] { return lyingGrenadesOf(fight); };
}

int Combat::lightSwitched(Window* sender) {
  displaySwitches.light = switchState(sender);
  return 0;
}

int Combat::smokeSwitched(Window* sender) {
  displaySwitches.smoke = switchState(sender);
  return 0;
}

int Combat::protectionSwitched(Window* sender) {
  displaySwitches.protection = switchState(sender);
  return 0;
}

int Combat::difficultySwitched(Window* sender) {
  displaySwitches.difficulty = switchState(sender);
  return 0;
}

int Combat::wallsSwitched(Window* sender) {
  displaySwitches.walls = switchState(sender);
  return 0;
}

int Combat::saveMap(Window*) {
  if (map == nullptr) return 0;
  // Under the map's own name in the campaign.
  if (WriteResult saved = mapMaker.save(); !saved) {
    new MessageBox(this, kSaveFailedTitle, writeFailureText(saved), -1, -1, 0, 0);
  }
  return 0;
}

int Combat::addCombatant(Window*) {
  if (map == nullptr || map->hoveredCell == nullptr) return 0;
  Character* character = map->hoveredCell->occupant;
  if (character == nullptr || !fight.join(*character)) return 0;
  watch(*character);
  listWindow->rebuild();
  logEvent(fight_log::CombatantAdded{character->name, spotOf(map->hoveredCell)});
  stepCompleted(CombatStep::CombatantAdded);
  return 0;
}

int Combat::occupiedCellClicked(Window*) {
  Character* current = fight.current();
  if (busy() || map == nullptr || map->hoveredCell == nullptr) return 0;
  Character* occupant = map->hoveredCell->occupant;
  if (occupant == nullptr) return 0;
  if (occupant == current) {
    new MessageBox(this, "Selfreferential", "Yes, that's you. What now?", -1, -1, 0, 0);
    return 0;
  }
  if (dynamic_cast<const RangedWeapon*>(current->weapon) != nullptr ||
      dynamic_cast<const MeleeWeapon*>(current->weapon) != nullptr) {
    stepStarting();
    startAttack(*occupant);
  } else if (dynamic_cast<const Grenade*>(current->weapon) != nullptr) {
    // A grenade goes to a cell, not at a figure: the click would otherwise do nothing at all.
    if (current->actionsLeft == 0) {
      new MessageBox(this, "Nope", "No more actions this round", -1, -1, 0, 0);
    } else {
      new MessageBox(this, "Occupied", "A grenade is thrown at an empty cell.\nPick one nearby.",
                     -1, -1, 0, 0);
    }
  }
  return 0;
}

int Combat::emptyCellClicked(Window*) {
  if (busy() || map == nullptr) return 0;
  stepStarting();
  if (auto* grenade = dynamic_cast<Grenade*>(fight.current()->weapon)) {
    startThrow(*grenade);
  } else {
    startMove();
  }
  return 0;
}

int Combat::hidePath(Window*) {
  if (map != nullptr) map->showPath = false;
  return 0;
}

int Combat::showPath(Window*) {
  if (map == nullptr || busy()) return 0;
  Character* current = fight.current();
  // A grenade in hand: the throw is shown, not a way to walk.
  if (map->previewThrow(*current)) return 0;
  if (current->hasMoved || current->actionsTaken < 0) return 0;
  map->computePreview(*current);
  map->showPath = true;
  return 0;
}

int Combat::refreshPath(Window*) {
  if (map == nullptr || busy()) return 0;
  map->clearPath();
  map->computePreview(*fight.current());
  return 0;
}

void Combat::actionOpened(Window* action, CombatStep step) {
  action_.reset(action);
  actionStep_ = step;
  action->onClose = Callback(this, &Combat::actionClosed);
}

int Combat::actionClosed(Window*) {
  action_.reset(nullptr);
  const CombatStep step = actionStep_;
  nextTurn(this);
  finishStep(step);
  showWaitingBlasts();
  return 0;
}

void Combat::showWaitingBlasts() {
  for (Window* child : children) {
    if (dynamic_cast<KaboomBox*>(child) == nullptr || child->visible) continue;
    child->visible = true;
    child->raise();
  }
}

void Combat::childMoveEnded(Window* child) {
  Window::childMoveEnded(child);
  if (const auto* dialogue = dynamic_cast<const Dialogue*>(child))
    dialoguePlaces.dragged(*dialogue);
}

int Combat::placeDialogue(Window* window) {
  auto* dialogue = dynamic_cast<Dialogue*>(window);
  if (dialogue == nullptr) return 0;
  const Box area{0, 0, width, height};
  // A kind the game master dragged opens where it was left, even over a fighter: it was put
  // there on purpose.
  if (dialoguePlaces.draggedTo(dialogue->title)) {
    dialoguePlaces.place(*dialogue, area);
    return 0;
  }
  const std::vector<Box> fighters = fightersToKeepClear(*dialogue);
  if (fighters.empty()) return 0;
  const UnitPoint asked{dialogue->x, dialogue->y};
  const Box view{kMapX, kMapY + kMapControlsBottom, kMapWidth, kMapHeight - kMapControlsBottom};
  const Box panel{0, 0, kMapX, height};
  auto coversAFighter = [&](UnitPoint p) {
    const Box box{p.x, p.y, dialogue->width, dialogue->height};
    return std::any_of(fighters.begin(), fighters.end(),
                       [&](const Box& f) { return box.overlaps(f); });
  };
  UnitPoint at = keptInside(asked, dialogue->width, dialogue->height, area);
  if (coversAFighter(at)) {
    const std::vector<UnitPoint> tries =
        placesToTry(asked, dialogue->width, dialogue->height, view, panel, fighters);
    // Moved anyway, it also keeps clear of the fight's other open dialogues where it can, so
    // that a roller does not hide the "Kaboom" box that opened just before it; never at the
    // fighters' expense.
    std::vector<Box> everything = fighters;
    for (const Window* child : children) {
      if (child == dialogue || !child->visible || dynamic_cast<const Dialogue*>(child) == nullptr) {
        continue;
      }
      everything.push_back(Box{child->x, child->y, child->width, child->height});
    }
    at = clearPlace(asked, dialogue->width, dialogue->height, tries, area, everything);
    if (coversAFighter(at)) {
      at = clearPlace(asked, dialogue->width, dialogue->height, tries, area, fighters);
    }
  }
  dialogue->x = at.x;
  dialogue->y = at.y;
  return 0;
}

std::vector<Box> Combat::fightersToKeepClear(const Dialogue& dialogue) const {
  std::vector<const Character*> who;
  // Only pointers the fight still holds are followed: a roll's character or an attack's target
  // may have been deleted while the step ran.
  auto keep = [&](const Character* c) {
    if (c == nullptr || !fight.takesPart(c)) return;
    if (std::find(who.begin(), who.end(), c) == who.end()) who.push_back(c);
  };
  keep(fight.current());
  if (const auto* roll = dynamic_cast<const Roll*>(&dialogue)) keep(&roll->character);
  if (const auto* attack = dynamic_cast<const AttackAction*>(action_.get())) keep(&attack->target);
  std::vector<Box> boxes;
  if (map == nullptr) return boxes;
  const UnitPoint origin = absolutePosition();
  for (const Character* c : who) {
    if (c->cell == nullptr) continue;
    if (const auto box = figureScreenBox(*map, *c->cell, origin)) boxes.push_back(*box);
  }
  return boxes;
}

int Combat::panelStepDone(Window*) {
  const CombatStep step = actionWindow->step;
  nextTurn(this);
  finishStep(step);
  return 0;
}

void Combat::startMove() {
  Character* mover = fight.current();
  // A combatant that may not move gets no way searched under the pointer; its click still says
  // why ("No more actions this round", "You already moved this round").
  const bool mayNotMove = mover->actionsLeft == 0 || mover->hasMoved || mover->actionsTaken < 0;
  const bool wayShown = !map->preview.empty();
  if (!wayShown && !mayNotMove) return;
  const Cell* from = mover->cell;
  auto* action = new MoveAction(*mover, *this, *map);
  if (action->visible) {
    actionOpened(action, CombatStep::Move);
    return;
  }
  // The dialogue's destruction clears the map's path, and with it the difficulty of the way, so
  // it is read first. kNoRoll is a move at normal speed that needed no roll: the turn is over. A
  // cautious move leaves the combatant its turn.
  const bool normalMove = wayShown && map->moveDifficulty == kNoRoll;
  delete action;
  // A move made without a roll is a step; a refused one changes nothing.
  const bool moved = mover->cell != from;
  if (moved) {
    logEvent(fight_log::Moved{mover->name, spotOf(from), spotOf(mover->cell),
                              moveSpeedName(mover->moveSpeed), ""});
  }
  if (normalMove || mover->actionsLeft == 0) nextTurn(this);
  if (moved) finishStep(CombatStep::Move);
}

void Combat::startAttack(Character& target, bool sightAsked) {
  if (!sightAsked && SightQuestion::wanted(*map, *fight.current(), target)) {
    auto* question = new SightQuestion(*this, *fight.current(), target);
    question->onClose = Callback(this, &Combat::sightAnswered);
    sightQuestion_.reset(question);
    return;
  }
  auto* action = new AttackAction(*fight.current(), *this, target, *map);
  if (!action->visible) {
    delete action;
    return;
  }
  actionOpened(action, CombatStep::Attack);
}

int Combat::sightAnswered(Window* sender) {
  sightQuestion_.reset(nullptr);
  const auto* question = dynamic_cast<const SightQuestion*>(sender);
  if (question == nullptr) return 0;
  logEvent(
      fight_log::SightAnswered{question->attacker.name, question->target.name, question->attack});
  if (question->attack && map != nullptr && fight.current() == &question->attacker) {
    startAttack(question->target, true);
  }
  return 0;
}

void Combat::startThrow(Grenade&) {
  auto* action = new ThrowAction(*fight.current(), *this, *map);
  if (!action->visible) {
    delete action;
    return;
  }
  actionOpened(action, CombatStep::Throw);
}

void Combat::grenadeThrown(Grenade& grenade, std::optional<fight_log::Spot> spot) {
  grenade.onExplode = DetonationCallback(this, &Combat::grenadeExploded);
  fight.launch(std::unique_ptr<Grenade>(&grenade), spot);
  if (grenade.timer < 0) grenade.explode();
}

int Combat::grenadeExploded(Grenade* grenade) {
  // The fight lets it go: its blast keeps a copy of what it needs, and it is destroyed here. A
  // grenade that is not the fight's (one set off by hand) is its owner's to destroy.
  GrenadeInFlight gone = fight.release(grenade);
  logEvent(fight_log::Detonated{grenade->name, gone.spot});
  blastWaits(Blast::of(*grenade, gone.spot));
  gone.grenade.reset();
  stepCompleted(CombatStep::Detonation);
  return 0;
}

void Combat::blastWaits(const Blast& blast) {
  fight.blastWaits(blast);
  blastRestored(blast);
}

void Combat::blastTakenUp(const Blast& blast) {
  fight.blastTaken(blast);
}

int Combat::blastSkipped(Window* sender) {
  if (const auto* box = dynamic_cast<const KaboomBox*>(sender)) {
    fight.blastTaken(box->blast);
    logEvent(fight_log::BlastEmpty{box->blast.grenade, true});
    // The saved fight forgets the blast now, so that a fight resumed after a crash does not bring
    // the box back.
    history.blastDismissed(box->blast);
  }
  return 0;
}

void Combat::stepCompleted(CombatStep step) {
  // A detonation is part of the step that set the grenade off, and so is whatever is reported
  // while a step is still open: the history keeps the fight only in its settled states.
  // "End Combat" is no step to take back: the fight is over, and so is its history.
  if (step == CombatStep::EndCombat) {
    history.end();
  } else if (step != CombatStep::Detonation && !stepOpen()) {
    history.stepCompleted(stepName(step));
  }
  if (stepObserver) stepObserver(step);
}

void Combat::stepStarting() {
  if (!stepOpen()) history.stepStarting();
}

bool Combat::undoStep() {
  if (stepOpen()) return false;
  std::string undone;
  if (!history.undo(&undone)) return false;
  roundLoss.rebase(fight.combatants());
  logEvent(fight_log::StepUndone{undone});
  // Over the map, which may have been put in after it.
  undoToast->show(fight_log::describe(fight_log::StepUndone{undone}));
  undoToast->raise();
  return true;
}

void Combat::fightRestored() {
  if (!initiativeRoller_) forgetInitiativeRoller();
  // The tool follows its combatants and those taken out of the fight, and nobody else but the
  // character of an open roll.
  const std::vector<Character*>& takenOut = fight.takenOut();
  for (auto* roster : {&playerCharacters, &nonPlayerCharacters}) {
    for (Character* c : *roster) {
      if (fight.takesPart(c) || std::find(takenOut.begin(), takenOut.end(), c) != takenOut.end()) {
        watch(*c);
      } else if (watches(c) && c != initiativeRollerFor_) {
        unwatch(*c);
      }
    }
  }
  showPhase();
  roundLoss.rebase(fight.combatants());
  Character* current = fight.current();
  const FightPhase phase = fight.phase();
  if (map != nullptr) map->setTurnCharacter(phase == FightPhase::Turns ? current : nullptr);
  if (phase == FightPhase::Initiative) {
    reopenInitiativeRoll();
  } else if (phase == FightPhase::Turns && current != nullptr && current->actionsLeft < 0) {
    askActions();
  }
}

Character* Combat::shownCombatant() const {
  return actionWindow != nullptr ? actionWindow->character : nullptr;
}

void Combat::closeRoundDialogues() {
  // A dialogue may close others as it goes, so the children are looked at afresh after every
  // deletion.
  for (;;) {
    auto open = std::find_if(children.begin(), children.end(), [](Window* w) {
      return dynamic_cast<Roll*>(w) != nullptr || dynamic_cast<NumActionRequest*>(w) != nullptr ||
             dynamic_cast<MessageBox*>(w) != nullptr;
    });
    if (open == children.end()) break;
    (*open)->onClose = Callback();  // nothing of the state left is to report back
    delete *open;
  }
}

DetonationCallback Combat::detonationHandler() {
  return DetonationCallback(this, &Combat::grenadeExploded);
}

void Combat::showRestored(Character* shown) {
  if (map != nullptr) {
    map->clearPath();
    map->clearPreview();
  }
  listWindow->rebuild();
  actionWindow->show(shown);
}

void Combat::blastRestored(const Blast& blast) {
  auto* box = new KaboomBox(*this, blast);
  box->onClose = Callback(this, &Combat::blastSkipped);
  // The throw that set it off still shows its account and "OK": the box waits for it to close.
  if (action_) box->visible = false;
}

void Combat::saveFailed(const WriteResult& result) {
  if (saveFailure_) return;
  saveFailure_.reset(
      new MessageBox(this, kSaveFailedTitle, writeFailureText(result), -1, -1, 0, 0));
}

void Combat::askActions() {
  auto* request = new NumActionRequest(this);
  request->onClose = Callback(this, &Combat::actionsChosen);
  request_.reset(request);
}

void Combat::showPhase() {
  beginButton->visible = !fight.fighting();
  nextRoundButton->visible = fight.phase() == FightPhase::AwaitingNextRound;
  endButton->visible = fight.fighting();
}

bool Combat::busy() const {
  return fight.current() == nullptr || static_cast<bool>(action_) ||
         static_cast<bool>(initiativeRoller_) || static_cast<bool>(request_) ||
         static_cast<bool>(sightQuestion_);
}

int Combat::undoPressed(Window* sender) {
  if (offersResume()) return resumePressed(sender);
  undoStep();
  return 0;
}

void Combat::keyPressed(int key) {
  using namespace glfw2;
  const bool ctrl = inputState.keyDown[kKeyLCtrl] || inputState.keyDown[kKeyRCtrl] ||
                    previousKey_ == kKeyLCtrl || previousKey_ == kKeyRCtrl;
  previousKey_ = key;
  if (key != 'Z' || !ctrl) return;
  // While the map has the keys it takes a brush stroke back itself.
  if (map != nullptr && inputState.keyboardFocus == map && mapMaker.painter.painting()) return;
  if (!mapMaker.painter.undo()) undoStep();
}

void Combat::offerSavedFight() {
  std::string reason;
  if (history.offerSaved(reason)) {
    undoButton->caption = offersResume() ? kResumeCaption : kUndoCaption;
    return;
  }
  if (!reason.empty()) {
    new MessageBox(this, "Saved Fight Ignored",
                   reason + "\nThe fight in " + history.file().filename().string() +
                       " cannot be resumed; the next fight replaces it.",
                   -1, -1, 0, 0);
  }
}

void Combat::offerUndo() {
  history.takeOffer();
  undoButton->caption = kUndoCaption;
}

int Combat::resumePressed(Window*) {
  // Resuming over a file edited since the fight was saved would undo the edit unasked.
  const std::vector<ChangedFile> changed =
      history.running()
          ? std::vector<ChangedFile>()
          : filesChangedSince(history.offer(), [this](bool isNPC, const std::string& name) {
              return characterFileDigestNow(campaign.directory(), isNPC, name);
            });
  if (changed.empty()) {
    resumeSavedFight();
    return 0;
  }
  const bool asking = std::any_of(children.begin(), children.end(), [](const Window* w) {
    return dynamic_cast<const ResumeQuestion*>(w) != nullptr;
  });
  if (!asking) new ResumeQuestion(*this, changed);
  return 0;
}

void Combat::resumeSavedFight() {
  LoadedFight resumed = history.takeOffer();
  offerUndo();
  if (resumed.history.empty() || history.running()) return;
  // The program that logged the fight so far has stopped: its lines are shown again, and a line
  // marks where the fight goes on, so that the rolls of a step the stop cut off are not taken
  // for a step that happened.
  log.readBackCurrentFight();
  history.resume(std::move(resumed));
  fight_log::FightResumed resumedLine{fight.round(), 0, std::string()};
  for (std::size_t i = 1; i < history.snapshots().size(); ++i) {
    const FightSnapshot& s = history.snapshots()[i];
    if (s.edit) continue;
    ++resumedLine.step;
    resumedLine.kind = s.step;
  }
  logEvent(resumedLine);
}

void Combat::reopenInitiativeRoll() {
  if (fight.current() == nullptr) return;
  if (!fight.stepDeferred()) fight.deferStep(CombatStep::NextRound);
  rollInitiative();
}

bool Combat::stepOpen() const {
  return static_cast<bool>(action_) || static_cast<bool>(initiativeRoller_) ||
         static_cast<bool>(blast_) || static_cast<bool>(sightQuestion_);
}

void Combat::finishStep(CombatStep step) {
  if (fight.phase() == FightPhase::Initiative) {
    fight.deferStep(step);
    return;
  }
  stepCompleted(step);
}

bool Combat::removeCombatant(Character* character) {
  if (character == nullptr || character == fight.current() || !fight.takesPart(character)) {
    return false;
  }
  stepStarting();
  fight.leave(*character);
  // One taken out of a running fight is still followed: "End Combat" clears its round state too.
  const std::vector<Character*>& takenOut = fight.takenOut();
  if (std::find(takenOut.begin(), takenOut.end(), character) == takenOut.end() &&
      character != initiativeRollerFor_) {
    unwatch(*character);
  }
  logEvent(fight_log::CombatantRemoved{character->name});
  // The figure leaves the map.
  if (character->cell != nullptr && character->cell->occupant == character) {
    character->cell->occupant = nullptr;
  }
  // Destroys the row whose "X" asked for this.
  listWindow->rebuild();
  stepCompleted(CombatStep::CombatantRemoved);
  return true;
}

int Combat::beginRound(Window*) {
  if (fight.combatants().empty()) return 0;
  // A new fight: its history starts from the state before it, and it replaces the saved one.
  if (!history.running()) {
    offerUndo();
    history.begin();
  } else {
    stepStarting();
  }
  startRound();
  finishStep(CombatStep::BeginCombat);
  return 0;
}

void Combat::startRound() {
  if (!fight.beginRound()) {
    showPhase();
    return;
  }
  showPhase();
  if (fight.justBegan()) logEvent(fight_log::FightBegan{localTime()});
  logEvent(fight_log::RoundBegan{fight.round()});
  // Nobody has a turn until initiative is rolled: the last round's final combatant leaves the
  // panel, whose buttons would do nothing for it now.
  actionWindow->show(nullptr);
  if (fight.phase() == FightPhase::Initiative) rollInitiative();
}

int Combat::nextRound(Window*) {
  stepStarting();
  fight.advanceRound();
  startRound();
  finishStep(CombatStep::NextRound);
  return 0;
}

void Combat::rollInitiative() {
  // Faction mates of a combatant who rolled already share the roll: they are passed without a
  // dice roller.
  Character* current = fight.nextToRoll();
  if (current == nullptr) {
    RandomSource coin;
    coin.seedAutomatic();
    fight.orderByInitiative(coin);
    listWindow->rebuild();
    nextTurn(this);
    // The step that began these rolls is over, unless the first turn ended the round at once
    // and a new round's rolls have begun.
    if (fight.phase() != FightPhase::Initiative) {
      if (const std::optional<CombatStep> step = fight.takeDeferredStep()) stepCompleted(*step);
    }
    return;
  }
  // The faction's first member rolls for all of them, whether it fights or not (one that is going
  // away passes the roll to the next).
  Character* roller = current;
  if (current->faction != nullptr) {
    for (Character* member : current->faction->members) {
      if (member != nullptr && member != leaving_) {
        roller = member;
        break;
      }
    }
  }
  auto* roll = new Roll(*roller, this, "Perception", 0, -1, -1);
  roll->onClose = Callback(this, &Combat::initiativeRolled);
  initiativeRoller_.reset(roll);
  initiativeRollerFor_ = roller;
  watch(*roller);
  // The faction's roll is made by a member who may not fight at all: say whom it is for.
  if (current->faction != nullptr) {
    std::string fighters;
    for (const Character* c : fight.combatants()) {
      if (c->faction == current->faction) fighters += (fighters.empty() ? "" : ", ") + c->name;
    }
    roll->purpose = "initiative of " + current->faction->name + " (" + fighters + ")";
  } else {
    roll->purpose = "initiative";
  }
}

void Combat::forgetInitiativeRoller() {
  initiativeRoller_.reset(nullptr);
  Character* roller = initiativeRollerFor_;
  initiativeRollerFor_ = nullptr;
  const std::vector<Character*>& takenOut = fight.takenOut();
  if (roller != nullptr && !fight.takesPart(roller) &&
      std::find(takenOut.begin(), takenOut.end(), roller) == takenOut.end()) {
    unwatch(*roller);
  }
}

void Combat::characterGone(Character& gone) {
  leaving_ = &gone;
  roundLoss.forget(&gone);
  // An initiative roll by or for it goes; the rolls go on without it.
  bool rollAgain = false;
  const bool wasCurrent = fight.current() == &gone;
  if (Window* roll = initiativeRoller_.get();
      roll != nullptr && (initiativeRollerFor_ == &gone || wasCurrent)) {
    roll->onClose = Callback();
    forgetInitiativeRoller();
    delete roll;
    rollAgain = true;
  }
  if (initiativeRollerFor_ == &gone) initiativeRollerFor_ = nullptr;
  if (actionWindow->character == &gone) actionWindow->show(nullptr);

  const bool removed = fight.takesPart(&gone);
  fight.forget(gone);
  if (removed) {
    if (gone.cell != nullptr && gone.cell->occupant == &gone) gone.cell->occupant = nullptr;
    listWindow->rebuild();
    logEvent(fight_log::CombatantRemoved{gone.name});
  }

  bool passTurn = false;
  if (wasCurrent) {
    if (map != nullptr) map->setTurnCharacter(nullptr);
    if (Window* request = request_.get()) {
      request->onClose = Callback();
      request_.reset(nullptr);
      delete request;
    }
    // An action dialogue of its turn calls itself off and passes the turn with its "OK".
    passTurn = !stepOpen();
  }

  if (removed) stepCompleted(CombatStep::CombatantRemoved);
  if (rollAgain) {
    rollInitiative();
  } else if (passTurn) {
    nextTurn(this);
  }
  leaving_ = nullptr;
}

int Combat::initiativeRolled(Window* sender) {
  if (initiativeRoller_.get() == sender) forgetInitiativeRoller();
  const auto* roll = dynamic_cast<const Roll*>(sender);
  fight.initiativeRolled(roll != nullptr ? std::optional<int>(roll->total) : std::nullopt);
  rollInitiative();
  return 0;
}

int Combat::nextTurn(Window*) {
  Character* current = fight.passTurn();
  if (map != nullptr) map->setTurnCharacter(current);
  if (current == nullptr) {
    fight.advanceRound();
    startRound();
    return 0;
  }
  logEvent(fight_log::TurnPassed{current->name, current->actionsLeft});
  // A path searched or committed in legs for the previous combatant is not the way of this one.
  if (map != nullptr) {
    map->clearPath();
    map->clearPreview();
  }
  actionWindow->show(current);
  if (current->actionsLeft < 0) askActions();
  return 0;
}

int Combat::actionsChosen(Window* sender) {
  if (request_.get() == sender) request_.reset(nullptr);
  const auto* request = dynamic_cast<const NumActionRequest*>(sender);
  Character* current = fight.current();
  if (request != nullptr && current != nullptr && request->value() >= 0) {
    const int declared = request->value();
    current->actionsLeft = declared;
    // Every action after the first, and one more for an action taken before declaring (a
    // reaction), costs a die on everything this round. Declaring none gives -1: a die more.
    const int count = declared - 1 + (current->actionsTaken != 0 ? 1 : 0);
    if (count != 0) current->addPenalty(new Penalty("Actions", DiceCode(count, 0), 1, "All"));
    logEvent(fight_log::ActionsDeclared{current->name, declared, count});
    history.actionsDeclared(*current);
  }
  return 0;
}

int Combat::endCombat(Window*) {
  if (!fight.fighting()) return 0;
  // The dialogues of the fight (dice rollers, requests, action and blast dialogues, message
  // boxes) go without reporting back: nothing of the fight is to carry on. Re-scanned after every
  // deletion, since a dialogue may take others with it.
  for (;;) {
    const auto open = std::find_if(children.begin(), children.end(), [](const Window* child) {
      return dynamic_cast<const Dialogue*>(child) != nullptr;
    });
    if (open == children.end()) break;
    (*open)->onClose = Callback();
    delete *open;
  }
  forgetInitiativeRoller();
  const int round = fight.round();
  std::vector<Character*> fought(fight.combatants().begin(), fight.combatants().end());
  fought.insert(fought.end(), fight.takenOut().begin(), fight.takenOut().end());
  for (const std::string& grenade : fight.end()) {
    log.add(fight_log::GrenadeDiscarded{grenade}, round);
  }
  log.add(fight_log::FightEnded{round}, round);
  roundLoss.clear();
  // Out of the fight nothing of the combat tool follows them any more.
  for (Character* character : fought) unwatch(*character);
  if (map != nullptr) {
    map->clearPath();
    map->clearPreview();
    map->setTurnCharacter(nullptr);
  }
  actionWindow->show(nullptr);
  listWindow->rebuild();
  showPhase();
  stepCompleted(CombatStep::EndCombat);
  // The wounds and points of the fight are in the fighters' files only once saved.
  offerToSaveFighters(parent, fought);
  return 0;
}

void Combat::blastOpened(Window* blast) {
  blast_.reset(blast);
}

void Combat::blastResolved() {
  blast_.reset(nullptr);
  stepCompleted(CombatStep::Blast);
}

fight_log::Spot Combat::spotOf(const Cell* cell) {
  if (cell == nullptr) return {};
  return {cell->centre.x, cell->centre.y};
}

void Combat::logEvent(const fight_log::Event& event) {
  log.add(event, fight.round());
  roundLoss.after(event, fight, log);
  // The log file failing, or working again: the game master would otherwise not know that the
  // fight is no longer kept on disk.
  if (std::optional<fight_log::FightLog::Notice> notice = log.takeNotice()) {
    new MessageBox(this, notice->title, notice->text, -1, -1, 0, 0);
  }
}

std::string Combat::purposeOf(const Roll& roll) const {
  if (!roll.purpose.empty() || roll.parent != this) return roll.purpose;
  const std::string& name = roll.rollName;
  if (name == "Running") return "running";
  if (name == "Damage") return "damage";
  if (name == "PResist" || name == "EResist") return "resistance";
  if (name == "Dodge" || name == "Melee Parry" || name == "Brawling Parry") return "reaction";
  if (const Weapon* weapon = roll.character.weapon; weapon != nullptr && name == weapon->skill) {
    return dynamic_cast<const Grenade*>(weapon) != nullptr ? "throw" : "attack";
  }
  return std::string();
}

int Combat::rollFinished(Window* sender) {
  const auto* roll = dynamic_cast<const Roll*>(sender);
  // The combat tool's own rollers belong to the fight; another roller (a skill rolled from a
  // character sheet) is logged while a fight runs.
  if (roll == nullptr || (!fight.fighting() && roll->parent != this)) return 0;
  fight_log::Rolled event;
  event.who = roll->character.name;
  event.rollName = roll->rollName;
  event.purpose = purposeOf(*roll);
  event.code = roll->code;
  event.typed = roll->typedFirst;
  event.wild = roll->rolledWild;
  event.normalDice = roll->normalDice;
  event.wildDice = roll->wildDice;
  for (const Roll::PointStep& step : roll->pointSteps) {
    event.pointSteps.push_back({step.points, step.typed, step.dice});
  }
  event.diceTotal = roll->diceTotal;
  event.total = roll->total;
  logEvent(event);
  return 0;
}

std::string Combat::roundText() const {
  return fight.fighting() ? "Round " + std::to_string(fight.round()) : std::string();
}

std::string Combat::turnText() const {
  if (!fight.fighting()) return std::string();
  const Character* current = fight.current();
  if (initiativeRoller_ && current != nullptr) {
    if (current->faction != nullptr && initiativeRollerFor_ != nullptr) {
      return "Initiative: " + current->faction->name + " (" + initiativeRollerFor_->name +
             " rolls)";
    }
    return "Initiative: " + current->name;
  }
  if (current == nullptr) return std::string();
  if (current->actionsLeft < 0) return current->name + ": actions not declared";
  return current->name + ": " + std::to_string(current->actionsLeft) +
         (current->actionsLeft == 1 ? " action left" : " actions left");
}

void Combat::keepPlaces() {
  if (WriteResult kept = places.keep(map); !kept) {
    new MessageBox(this, kSaveFailedTitle, writeFailureText(kept), -1, -1, 0, 0);
  }
}

void Combat::draw(float alpha) {
  // The figures may have moved, the map may have changed: the fog follows before it is drawn.
  if (sight) sight->update();
  keepPlaces();
  roundLabel->caption = roundText();
  // A faction's name and its roller's may not fit on one line: the text wraps to a second.
  turnLabel->caption = textFont.wrap(turnText(), turnLabel->width - 1.5f, turnLabel->textSize);
  sightView->refresh();
  Window::draw(alpha);
}
