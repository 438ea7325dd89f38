#include "app/tavrel.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilut.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "combat/log_window.h"
#include "editors/character_list.h"
#include "editors/faction_list.h"
#include "editors/item_list.h"
#include "editors/menu_bar.h"
#include "editors/save_offer.h"
#include "editors/skill_list.h"
#include "editors/unsaved_changes.h"
#include "platform/window_library.h"
#include "players/players_view.h"
#include "records/atomic_file.h"
#include "records/campaign.h"
#include "records/character_file.h"
#include "records/revealed_names.h"
#include "ui/frame_pacer.h"
#include "ui/input_state.h"
#include "ui/menu_entry.h"
#include "ui/message_box.h"
#include "ui/screen_state.h"
#include "ui/text_font.h"

Tavrel::Tavrel(const Campaign& home) : Window(nullptr, 0, 0, 1, 1, ""), campaign(home) {
  if (!setUpGraphics()) return;
  startImageLibrary();
  connectInput();
  x = 0;
  y = 0;
  width = 100;
  height = 100;
  // Before any file of the campaign is read or written: a second copy must not even remove the
  // temporary file of a save the first one is making.
  if (!lockCampaign()) return;
  loadRecords();
  createMenuBar();
  createCombatTool();
  // Index lines that loaded nothing are told once, over everything else.
  if (const std::string problems = takeCharacterLoadProblems(); !problems.empty()) {
    new MessageBox(this, kCharactersNotLoadedTitle, problems, kCentred, kCentred, 0, 0);
  }
}

Tavrel::~Tavrel() {
  // The players' window shows the combat tool's map: it goes first.
  players.reset();
}

void Tavrel::draw(float) {}

namespace {

// "Players", the eighth menu entry, right of "Maps".
constexpr MenuBarEntry kPlayersMenuEntry = {"Players", kMapsMenuEntry.x + kMapsMenuEntry.width,
                                            7.5f};

// ": " and what the window library said, or nothing when it said nothing.
std::string libraryWords(glfw2::WindowLibrary& library) {
  const std::string said = library.failure();
  return said.empty() ? said : ": " + said;
}

}  // namespace

bool Tavrel::setUpGraphics() {
  glfw2::WindowLibrary& library = glfw2::library();
  if (library.init() != glfw2::kTrue) {
    startFailure_ = "cannot start its window library" + libraryWords(library);
    return false;
  }
  if (library.openWindow(kScreenWidth, kScreenHeight, 8, 8, 8, 8, 24, 0, glfw2::kWindowMode) !=
      glfw2::kTrue) {
    startFailure_ = "cannot open its OpenGL window (1024 x 768, 8 bits a channel, 24-bit depth)" +
                    libraryWords(library);
    library.terminate();
    return false;
  }
  // No extension entry point is used; the loader is started for the drivers that want it.
  glewInit();

  setUpScreenState();

  if (!textFont.loadFont(campaign.directory())) {
    std::fprintf(stderr, "Tavrel cannot read its font %s: text is not shown\n", kFontFileName);
  }
  return true;
}

void Tavrel::startImageLibrary() {
  ilInit();
  // Selecting the OpenGL renderer queries the current context (its extension string), which the
  // graphics set-up has made.
  ilutRenderer(ILUT_OPENGL);
}

bool Tavrel::lockCampaign() {
  lock_ = std::make_unique<CampaignLock>(campaign);
  switch (lock_->outcome()) {
    case CampaignLock::Outcome::Held:
      return true;
    case CampaignLock::Outcome::Failed:
      std::fprintf(stderr,
                   "Tavrel cannot lock its campaign (%s: %s): a second copy on it would not be "
                   "noticed\n",
                   kCampaignLockFileName, std::strerror(lock_->error()));
      return true;
    case CampaignLock::Outcome::HeldElsewhere:
      break;
  }
  char text[512];
  if (lock_->holder() > 0) {
    std::snprintf(text, sizeof text, "This campaign is open in another Tavrel (process %ld)",
                  lock_->holder());
  } else {
    std::snprintf(text, sizeof text, "This campaign is open in another Tavrel");
  }
  std::fprintf(stderr, "Tavrel: %s\n", text);
  exitStatus_ = 1;
  auto* box = new MessageBox(this, "Campaign in Use", text, -1, -1, 0, 0);
  box->onClose = Callback(this, &Tavrel::campaignInUseClosed);
  return false;
}

int Tavrel::campaignInUseClosed(Window*) {
  ended_ = true;
  return 0;
}

namespace {

// The application window whose players' window F10 and F11 work, and the keys waiting for it:
// the callback runs inside the window library's poll, where no window should be opened.
Tavrel* playersKeysOwner = nullptr;
std::vector<int> playersKeys;

// The dispatcher's key callback, but F10 and F11 belong to the players' window wherever the
// keyboard is.
void applicationKeyEvent(int key, int action) {
  if (playersKeysOwner != nullptr && (key == glfw2::kKeyF10 || key == glfw2::kKeyF11)) {
    if (action == glfw2::kPress) playersKeys.push_back(key);
    return;
  }
  keyEvent(key, action);
}

}  // namespace

void Tavrel::connectInput() {
  glfw2::WindowLibrary& library = glfw2::library();
  playersKeysOwner = this;
  playersKeys.clear();
  library.setKeyCallback(applicationKeyEvent);
  // Read once and not kept: the dispatcher compares the wheel with its own start value 0.
  library.getMouseWheel();
  int pointerX = 0, pointerY = 0;
  library.getMousePos(&pointerX, &pointerY);
  // The library reports the current position at once, so the first frame sees a pointer motion
  // and finds the window under the pointer.
  library.setMousePosCallback(pointerEvent);
}

void Tavrel::loadRecords() {
  // A save that was interrupted (the program killed, the machine off) leaves its temporary file
  // behind; nobody else would ever remove it. Only the writer's own temporary names are touched.
  removeLeftoverTemporaries(campaign.directory());
  revealedNames.load(campaign.directory());
  // Items and skills first, so that characters can refer to them; factions last, since they
  // name their members.
  loadAllRecords(campaign);
  // What the files hold, so that the lists can mark characters changed since.
  rememberAllAsSaved();
}

void Tavrel::createMenuBar() {
  createMenuEntries(this);
  createLogMenuEntry(this);
  createMapsMenuEntry(this);
  // The eighth entry, right of "Maps".
  auto* entry = new MenuEntry(this, kPlayersMenuEntry.label, kPlayersMenuEntry.x, 0,
                              kPlayersMenuEntry.width, kMenuBarHeight, "");
  entry->onClick = Callback(this, &Tavrel::togglePlayers);
}

int Tavrel::togglePlayers(Window*) {
  if (players) players->toggle();
  return 0;
}

void Tavrel::playersKeyPressed(int key) {
  if (!players) return;
  if (key == glfw2::kKeyF10) players->toggle();
  if (key == glfw2::kKeyF11) players->toggleFullScreen();
}

int Tavrel::openCharacterList(Window* sender) {
  return openList(this, sender, shownCharacterList, &Tavrel::characterListClosed);
}

int Tavrel::openNpcList(Window* sender) {
  return openList(this, sender, shownNpcList, &Tavrel::npcListClosed);
}

int Tavrel::openItemList(Window* sender) {
  return openList(this, sender, shownItemList, &Tavrel::itemListClosed);
}

int Tavrel::openFactionList(Window* sender) {
  return openList(this, sender, shownFactionList, &Tavrel::factionListClosed);
}

int Tavrel::openSkillList(Window* sender) {
  return openList(this, sender, shownSkillList, &Tavrel::skillListClosed);
}

int Tavrel::openLog(Window* sender) {
  if (shownLog != nullptr) {
    shownLog->raise();
    return 0;
  }
  if (combatTool == nullptr) return 0;
  shownLog = new LogWindow(this, combatTool->log);
  shownLog->x = sender != nullptr ? sender->x : kLogMenuEntry.x;
  shownLog->y = sender != nullptr ? sender->y + sender->height : kMenuBarHeight;
  shownLog->onClose = Callback(this, &Tavrel::logClosed);
  return 0;
}

int Tavrel::openMaps(Window* sender) {
  // The combat tool owns the map, and so the list of maps it can switch to.
  if (combatTool != nullptr) combatTool->mapMaker.openList(sender);
  return 0;
}

int Tavrel::logClosed(Window*) {
  shownLog = nullptr;
  return 0;
}

int Tavrel::characterListClosed(Window*) {
  shownCharacterList = nullptr;
  return 0;
}

int Tavrel::npcListClosed(Window*) {
  shownNpcList = nullptr;
  return 0;
}

int Tavrel::itemListClosed(Window*) {
  shownItemList = nullptr;
  return 0;
}

int Tavrel::factionListClosed(Window*) {
  shownFactionList = nullptr;
  return 0;
}

int Tavrel::skillListClosed(Window*) {
  shownSkillList = nullptr;
  return 0;
}

void Tavrel::createCombatTool() {
  // A child of the application window, which owns it; it loads the map itself.
  combatTool = new Combat(this, campaign);
  players = std::make_unique<PlayersView>(*combatTool);
}

namespace {

// The frame loop's one piece of state: how many frames in a row had nothing to show, so that
// the loop sleeps once the picture has settled (ui/frame_pacer.h).
FramePacer framePacer;

// Whether the program goes on. A close request while characters have unsaved changes is taken
// back, and the offer to save them opened (editors/save_offer.h); its answer, or a second close,
// ends the program.
bool keepsRunning(glfw2::WindowLibrary& library, Tavrel& tavrel) {
  if (closeAnswered()) return false;
  if (library.getWindowParam(glfw2::kOpened) != 0) return true;
  if (mayCloseNow(&tavrel)) return false;
  library.keepOpen();
  return true;
}

}  // namespace

bool runFrame(Tavrel& tavrel) {
  glfw2::WindowLibrary& library = glfw2::library();
  if (tavrel.ended() || !keepsRunning(library, tavrel)) return false;

  // Dispatch, then the swap (which polls, or waits once nothing has changed for a few frames).
  framePacer.dispatchAndSwap(&tavrel);
  if (playersKeysOwner == &tavrel) {
    std::vector<int> keys;
    keys.swap(playersKeys);
    for (int key : keys) tavrel.playersKeyPressed(key);
  }
  // The swap polled the window system. A window closed by that poll shows nothing more, so the
  // frame ends here: drawing it would keep the user waiting for a picture nobody sees, which on a
  // large map takes as long as a whole frame.
  if (tavrel.ended() || !keepsRunning(library, tavrel)) return false;

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_DEPTH_TEST);
  framePacer.beginDraw();
  tavrel.visible = drawTree(&tavrel, 1);
  // The balloon lies outside the tree, over everything, and the drag image over that.
  if (inputState.balloon != nullptr) drawTree(inputState.balloon, 1);
  drawDragImage();
  // The players' window draws after the main one, and only when what it shows has changed.
  if (tavrel.players) tavrel.players->frame();
  framePacer.endDraw();
  glEnable(GL_DEPTH_TEST);
  return tavrel.visible;
}
