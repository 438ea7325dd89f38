#pragma once
// The application window: the root of the window tree and the owner of everything on screen.
//
// Constructing it does the whole start-up: it opens the graphics window through the installed
// window library (platform/window_library.h), sets the OpenGL state and the 100 x 100 unit
// projection, loads the font, starts the image library, connects the library's input callbacks
// to the dispatcher, takes the campaign's lock (records/campaign.h), loads the record files of
// the campaign, builds the menu bar and creates the combat tool.
//
// When no graphics window can be opened nothing further is done, and startFailure says why. When
// another copy of the program has the campaign open, only a message box says so: no record is
// read and no file is touched, and the program ends once the box is dismissed (with status 1).
//
// Every window the start-up creates is a child of the application window and is owned through its
// children; the application window itself is an automatic object of the entry function.

#include <memory>
#include <string>

#include "records/campaign.h"
#include "ui/window.h"

class CharacterList;
class Combat;
class PlayersView;
class LogWindow;
class NPCList;
class ItemList;
class FactionList;
class SkillList;

class Tavrel : public Window {
 public:
  // Starts the program on the campaign in `home`: every file it reads or writes lies there.
  explicit Tavrel(const Campaign& home);
  ~Tavrel() override;

  // Draws nothing: the clear colour shows wherever no child window lies.
  void draw(float alpha) override;

  // The list windows the menu bar has open, each null while its list is closed. Not owned: an
  // open list is a child of the application window.
  CharacterList* shownCharacterList = nullptr;
  NPCList* shownNpcList = nullptr;
  ItemList* shownItemList = nullptr;
  FactionList* shownFactionList = nullptr;
  SkillList* shownSkillList = nullptr;
  // The fight log's window while it is open; not owned, like the lists.
  LogWindow* shownLog = nullptr;
  // The combat tool, a child window; its fight log is what the "Log" entry shows.
  Combat* combatTool = nullptr;
  // The players' window (players/players_view.h), opened with "Players" and F10; made with the
  // combat tool, whose map and fight it shows, and gone before it.
  std::unique_ptr<PlayersView> players;
  // Where the records, the map, the font and the fight's files live.
  const Campaign campaign;

  // Empty once the graphics window is open; otherwise what failed, as the end of a sentence
  // beginning "Tavrel " ("cannot open its OpenGL window: ...").
  const std::string& startFailure() const { return startFailure_; }
  // The status the program is to end with: 1 when its campaign was open in another copy.
  int exitStatus() const { return exitStatus_; }
  // Whether the program is to end now, its window open or not (the message of a second copy on
  // the campaign was dismissed).
  bool ended() const { return ended_; }

  // The menu bar's operations (callback form; answer 0): open the list below the menu entry
  // clicked, or bring it to the top when it is open already.
  int openCharacterList(Window* sender);
  int openNpcList(Window* sender);
  int openItemList(Window* sender);
  int openFactionList(Window* sender);
  int openSkillList(Window* sender);
  // "Log": the fight log's window, below the entry, or raised when open.
  int openLog(Window* sender);
  // "Maps": the "Map List" of the campaign's maps, below the entry, or raised when open.
  int openMaps(Window* sender);
  // "Players": the players' window opens, or closes when it is open.
  int togglePlayers(Window* sender);
  // F10 and F11 pressed in the main window, whichever window has the keyboard there: the
  // players' window opens or closes, goes full screen or back.
  void playersKeyPressed(int key);
  // The lists' onClose handlers (answer 0): forget the list that closed.
  int characterListClosed(Window* sender);
  int npcListClosed(Window* sender);
  int itemListClosed(Window* sender);
  int factionListClosed(Window* sender);
  int skillListClosed(Window* sender);
  int logClosed(Window* sender);
  // onClose of the box saying that the campaign is open in another copy: the program ends.
  int campaignInUseClosed(Window* sender);

 private:
  // Opens the 1024 x 768 graphics window and sets the OpenGL state and the font. Returns false,
  // with startFailure set and nothing further done, when no window could be opened. A font that
  // cannot be read is said on standard error; the program runs on without text.
  bool setUpGraphics();
  void startImageLibrary();
  // Takes the campaign's lock. False when another copy holds it: the message box is shown instead.
  // A campaign that cannot be locked at all (a read-only one) is opened anyway, and stderr says
  // that a second copy would not be noticed.
  bool lockCampaign();
  void connectInput();
  // Removes the temporary files of interrupted saves, then reads the item, skill, character and
  // NPC, and faction files, in this order.
  void loadRecords();
  // The five menu entries that open the record lists.
  void createMenuBar();
  // The combat tool, which loads the map as its child window.
  void createCombatTool();

  std::unique_ptr<CampaignLock> lock_;
  std::string startFailure_;
  int exitStatus_ = 0;
  bool ended_ = false;
};

// One frame: dispatches the input recorded during the previous frame, swaps the buffers (which
// polls the window system and so runs the input callbacks), then clears and draws the window
// tree, the balloon and the image of a dragged window. Returns false once the graphics window has
// been closed (or was never open): the program is to stop.
bool runFrame(Tavrel& tavrel);
