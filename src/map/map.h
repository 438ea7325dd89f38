#pragma once
// The tactical map window: a grid of cells seen in perspective through a free camera, with the
// movement path of the current combatant and six events for the combat tool.
//
// Map space: x to the right and y along the rows form the ground plane, z is height; one unit is
// one metre. `Map` has square cells; `HexMap`, the only kind the loader builds (map/map_file.h),
// has columns of flat-topped hexagons one unit wide and one unit high, odd columns shifted half a
// row towards larger y.
//
// Ownership: the map owns its cells (one block, with `cells` as the table in cell order) and is
// owned by its parent window. Characters standing on the map are not owned. When the map goes
// away it clears the `cell` link of every character of the rosters that names one of its cells,
// so nobody keeps a link into freed cells; it never follows a cell's `occupant`, which may name a
// character that is already gone.
//
// The member functions live in several files: layout, lookups and geometry in map.cpp, the file
// in map_file.cpp, the path search and the move in path_search.cpp, drawing and camera in
// map_draw.cpp, pointer interaction in map_interaction.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/camera.h"
#include "map/cell.h"
#include "map/figure_drawing.h"
#include "map/map_picture.h"
#include "map/path_search.h"
#include "map/ruler.h"
#include "map/sight_overlay.h"
#include "map/throw_preview.h"
#include "records/atomic_file.h"
#include "ui/callback.h"
#include "ui/window.h"

class Character;
class MapPainter;
struct MapDrawCache;

// Deletes the drawing state of a map (map_draw.cpp), with its OpenGL buffers.
struct MapDrawCacheDeleter {
  void operator()(MapDrawCache* cache) const;
};

// Largest grid the program builds, in columns, in rows and in cells. A million cells take a few
// hundred megabytes; a file asking for more (or for a negative size) gives no map at all.
inline constexpr int32_t kMaxMapSide = 1 << 20;
inline constexpr int64_t kMaxMapCells = 1 << 20;

// The camera of a new map looks straight down from this height above the ground origin; Home
// brings it back there.
inline constexpr float kMapStartHeight = 20;

// The side of the square blocks of cells that the drawing builds, draws and skips together.
inline constexpr int kMapBlockSide = 16;

// How another view draws a cell (MapDrawOptions::cellLook).
enum class CellLook : uint8_t {
  Clear,   // as the map's own window shows it
  Dimmed,  // its faces and overlays darker, by MapDrawOptions::dimmedBrightness
  Dark,    // its prism in black: nothing of its ground or overlays shows, yet it still hides what
           // lies behind it
};

// How another view draws the map (the players' view, in a window of its own): its camera, its
// viewport in that window's pixels, and what it shows otherwise than the map's own window. The
// map's own camera, viewport, path and painter's highlight are left out of such a picture.
struct MapDrawOptions {
  Camera camera{0, 0, kMapStartHeight};
  float viewportX = 0;
  float viewportY = 0;
  float viewportWidth = 0;
  float viewportHeight = 0;
  // The window drawn into, in pixels.
  int screenWidth = 0;
  int screenHeight = 0;
  // Whether an occupant is drawn at all (figure, outline, label); unset: every one.
  std::function<bool(const Character&)> showsFigure;
  // How the figures shown are drawn: their labels' text, the state words.
  FigureDrawOptions figures;
  // Whether a mark lying at the ground point (x, y) (a grenade) is drawn; unset: every one. The
  // game master's own marks (the throw, the way, the ruler, the sight shading) never are.
  std::function<bool(float x, float y)> showsPoint;
  // In place of the map's own overGround.
  std::function<void()> overGround;
  // How each cell, by its index, is drawn; unset: every one Clear. Asked for the cells in view
  // at every picture; the drawing keeps what it made of the answers until one of them changes.
  // The lines over the cells (outlines, and walls when their switch is on) are drawn for all.
  std::function<CellLook(std::size_t cellIndex)> cellLook;
  // What a dimmed cell keeps of its brightness, 0 to 1.
  float dimmedBrightness = 1;
  // The boxes of map space (least x, y, z, then greatest) that overGround draws in with the depth
  // test: a dark cell before them is drawn, so that it hides them as it hides the cells.
  struct Box {
    float low[3];
    float high[3];
  };
  std::vector<Box> overGroundBoxes;

  // The cells of `occupied` whose occupant is shown.
  std::vector<Cell*> figuresOf(const std::vector<Cell*>& occupied) const;
};

// Whether a grid of that size can be built: both sides 0 or more and within the limits above.
bool isBuildableMapSize(int64_t columns, int64_t rows);

// Destroys the cells of a map's block and gives its memory back (map.cpp allocates it).
struct CellBlockRelease {
  std::size_t count = 0;
  std::size_t bytes = 0;
  void operator()(Cell* block) const;
};

class Map : public Window {
 public:
  // A 1 x 1 window at (0, 0) in parent, without cells, its camera at (0, 0, 20).
  explicit Map(Window* parent);
  // Deletes the cells (their editors close), after unlinking the characters standing on them.
  ~Map() override;

  // Window operations: drawing and camera (map_draw.cpp), pointer interaction
  // (map_interaction.cpp).
  void draw(float alpha) override;
  void mouseWheel(int delta) override;
  void mouseMoved(int dx, int dy) override;
  void buttonPressed(int button) override;
  void clicked() override;
  void rightClicked() override;
  bool dropReceived(Window* dragged) override;

  // The map's own operations, in this order.
  virtual void mapSpare();
  // Screen pixel (from the window's top-left corner) to the point of the horizontal plane at
  // height z that the viewing ray meets.
  virtual void planeHit(float px, float py, Vec3& out, float z);
  // The cell seen at a screen pixel, by a ray walk over the prisms; out gets the hit point. Once
  // the figures stand up (map/standee.h), a ray that meets a standee before any cell picks the
  // cell that figure stands on, the nearest standee first.
  virtual Cell* pickCell(float px, float py, Vec3& out);
  // The first cell whose top rises above the straight line between the middles (at their
  // heights) of two cells: `from` itself when the line leaves it below its top, `to` when the walk
  // reaches it, none when the line leaves the map or no side is crossed.
  virtual Cell* lineBlocker(Cell* from, Cell* to) const;
  // The cell whose area contains the ground point (x, y), or none. Map: unit squares.
  virtual Cell* cellAt(float x, float y) const;
  // Writes the map to its file ("korvan.map8"; HexMap: "korvan.map6") in the campaign
  // `directory`. A file that cannot be written is left whole, and the answer says which file
  // failed and why.
  virtual WriteResult save(const std::filesystem::path& directory);
  // The map text: the header and one line per cell (appendText, written to the stream).
  virtual void write(std::ostream& out);
  virtual void setGeometry(float x, float y, float w, float h);
  virtual void setPosition(float x, float y);
  virtual void setSize(float w, float h);

  // Appends the map text to `out`: what `write` writes and a save stores.
  void appendText(std::string& out) const;

  // The cell at that column and row, or none outside the grid.
  Cell* cellAtIndex(int column, int row) const;
  // Whether the cell is one of this map's own.
  bool ownsCell(const Cell* cell) const;

  // Drawing and camera (map_draw.cpp).

  // Tells the drawing that a drawn value of the cell changed: its height, walls or terrain
  // values. Every writer of those values calls it (the cell editor, a painter of the map, code
  // that edits cells directly), and the next frame rebuilds the block of cells that holds it, and
  // nothing else. A new layout (the map file) is drawn afresh without being told. Occupants need
  // no call: the markers are found from the characters at every frame. A cell of another map is
  // ignored.
  void cellChanged(const Cell& cell);
  // The same for every cell at once.
  void allCellsChanged();
  // Drawn in map space after the cells and before the figures (the fog's tint on the game
  // master's map). Unset: nothing.
  std::function<void()> overGround;
  // Draws the map in the current OpenGL context as `options` say (map_view.cpp).
  void drawWith(const MapDrawOptions& options);

  // Told of every change report above (before anything else is done with it): the map maker
  // counts the map as changed since its last save. Unset: nothing.
  std::function<void()> valuesChanged;

  // What the drawing of this map has done: blocks whose buffers were made, and blocks drawn,
  // summed over the frames. For tests and benchmarks of its change tracking.
  struct DrawCounts {
    uint64_t blocksBuilt = 0;
    uint64_t blocksDrawn = 0;
  };
  DrawCounts drawCounts() const;

  // The blocks of cells: squares of kMapBlockSide x kMapBlockSide cells of the grid, numbered
  // row after row of blocks; a table that is no full grid is cut into runs of as many cells.
  std::size_t blockCount() const;
  std::size_t blockOf(std::size_t cellIndex) const;
  // Calls fn(index, cell) for the cells of a block, in cell order.
  template <class Fn>
  void forEachCellOfBlock(std::size_t block, Fn&& fn) const;

  // Direction of the viewing ray through a screen pixel (counted from the graphics window's
  // top-left corner), for the camera's projection of the current viewport. Not normalised.
  Vec3 rayThrough(float px, float py) const;

  // The character whose turn it is: its marker is outlined. Null for none. Forgotten when the
  // character is destroyed, and at the next draw once it no longer stands on this map or is
  // killed.
  void setTurnCharacter(const Character* character);
  const Character* turnCharacter() const;

  // How the figures are drawn (names, state words); map/figure_drawing.h.
  FigureDrawOptions figureOptions;
  // The grenades counting down where they lie, asked for at every frame. Unset: none.
  std::function<std::vector<LyingGrenade>()> lyingGrenades;
  // The throw shown at the hovered cell (throw_preview.cpp): drawn while `c` has the turn, still
  // wields its grenade, and the pointer stays on that cell with the path shown.
  std::optional<ThrowPreview> throwPreview;
  // While `c` wields a grenade, the throw at the hovered cell takes the place of a way: the
  // preview is cleared and the throw shown. False for any other weapon (no throw is shown then).
  bool previewThrow(const Character& c);
  // The throw to draw now, measured from where the thrower stands; none when no throw is shown.
  std::optional<ThrowPreview> shownThrow() const;
  // The ruler laid by a drag with Shift held (map_interaction.cpp).
  Ruler ruler;

  // Pointer interaction (map_interaction.cpp).

  // Hover tracking starts as soon as the pointer enters the map, so that a click or a drop right
  // after entering (without a motion inside the map) finds the cell under the pointer rather than
  // the one it last left.
  void mouseEntered() override;
  // Home brings back the start view (the camera as the map was made with it). The arrow and page
  // keys are read while held, in draw.
  void keyPressed(int key) override;

  // The point of the map seen at a screen pixel: the hit point on a cell when the ray meets one,
  // otherwise the ground plane z = 0. Pan and orbit turn the view about it.
  Vec3 groundPointAt(float px, float py);

  // Path search and movement (path_search.cpp).

  // Searches the way from c (or from the end of the committed path) to `hoveredCell` within the
  // distance c may still cover, and fills preview, previewLength, previewTerrain and
  // moveDifficulty. Without a hovered cell, out of reach or without a way, preview stays empty
  // and previewLength 0.
  void computePreview(Character& c);
  // Appends preview to path and takes over its totals. An empty preview changes nothing.
  void commitPreview();
  void clearPath();
  void clearPreview();
  // Moves c along path after the movement roll: answers 0 on success, else the margin by which
  // roll fell short (c then suffers moveFailure and gets only part of the way). The path is empty
  // afterwards. With an empty path nothing happens and the answer is 0.
  int executeMove(Character& c, int roll);

  Camera camera;
  int32_t columns = 0;
  int32_t rows = 0;
  // Row by row: the cell of column c and row r has index r * columns + c.
  std::vector<Cell*> cells;
  // OpenGL texture name of the image on the cells' tops; 0 draws them untextured.
  unsigned int backgroundTexture = 0;
  std::vector<PathStep> path;
  std::vector<PathStep> preview;
  float pathLength = 0;
  float previewLength = 0;
  int32_t pathTerrain = 0;
  int32_t previewTerrain = 0;
  int32_t moveDifficulty = 0;
  bool showPath = true;
  Cell* hoveredCell = nullptr;
  // The map's screen rectangle in pixels.
  float viewportX = 0;
  float viewportY = 0;
  float viewportWidth = 0;
  float viewportHeight = 0;
  // Two numbers of the file header, kept only to be written back.
  float spareValueA = 0;
  float spareValueB = 0;
  Callback droppedOnCell;
  Callback occupiedCellClicked;
  Callback occupiedCellEntered;
  Callback emptyCellClicked;
  Callback emptyCellEntered;
  Callback pathRightClicked;
  // The image on the cells' tops and how it lies; kept to be written back (map/map_picture.h).
  MapPicture picture;
  // The line of sight and the shade of unseen cells, drawn over the cells and the path; kept by
  // the combat tool.
  SightOverlay sightOverlay;
  // While it paints, the painter takes the left button (and for walls the right one); not owned.
  // The map tells it when it goes.
  MapPainter* painter = nullptr;

  // Gives the map columns x rows new square unit cells with four sides (any earlier cells are
  // deleted): middles, corners at height 0 and neighbour links across the sides top, right,
  // bottom, left. Answers false, leaving the map without cells, when the size is not buildable or
  // the memory cannot be had.
  bool layOutSquares(int32_t columns, int32_t rows);

 protected:
  // Makes columns x rows default cells and the table; false (and no cells) when the size is not
  // buildable or the memory cannot be had.
  bool allocateCells(int32_t columns, int32_t rows);

  // Writes the map text to `file`, replacing the file atomically (records/atomic_file.h): a
  // failed save leaves the old file whole.
  WriteResult saveTo(const std::filesystem::path& file);

  // Drops the cells and the paths that refer to them; the characters on them lose their cell.
  void releaseCells();

  // The cells themselves; `cells` refers into this block.
  std::unique_ptr<Cell[], CellBlockRelease> cellBlock_;

  // What the drawing keeps between frames (the blocks' vertex buffers, the occupied cells, the
  // turn character); made at the first draw.
  std::unique_ptr<MapDrawCache, MapDrawCacheDeleter> drawCache_;
  friend struct MapDrawCache;

  // Changes for the drawing. The layout's number goes up with every new set of cells (and when
  // every cell changed), so that the drawing never follows a link into cells that are gone; the
  // blocks changed since the drawing last looked are listed once each.
  uint32_t layoutVersion_ = 0;
  std::vector<uint32_t> changedBlocks_;
  std::vector<uint8_t> blockChanged_;
  void forgetChanges();
  bool isFullGrid() const;

  // The key dispatched before, for Ctrl+Z.
  int previousKey_ = 0;

  // While drawWith draws: its options.
  const MapDrawOptions* drawOptions_ = nullptr;

  // The number of the current path search. Each search takes the next number, and a cell whose
  // searchGeneration differs counts as unvisited, so no search walks over the whole map.
  uint32_t searchGeneration_ = 0;
};

template <class Fn>
void Map::forEachCellOfBlock(std::size_t block, Fn&& fn) const {
  constexpr std::size_t side = kMapBlockSide;
  if (isFullGrid()) {
    const auto width = static_cast<std::size_t>(columns);
    const auto height = static_cast<std::size_t>(rows);
    const std::size_t blockColumns = (width + side - 1) / side;
    const std::size_t c0 = block % blockColumns * side, r0 = block / blockColumns * side;
    for (std::size_t r = r0; r < r0 + side && r < height; ++r) {
      for (std::size_t c = c0; c < c0 + side && c < width; ++c) {
        const std::size_t index = r * width + c;
        if (cells[index] != nullptr) fn(index, *cells[index]);
      }
    }
    return;
  }
  for (std::size_t index = block * side * side;
       index < (block + 1) * side * side && index < cells.size(); ++index) {
    if (cells[index] != nullptr) fn(index, *cells[index]);
  }
}

class HexMap : public Map {
 public:
  explicit HexMap(Window* parent);

  // Hexagonal lookup; none outside the map rectangle x 0.25 .. 0.75 * columns, y 0.5 .. rows.
  Cell* cellAt(float x, float y) const override;
  // Writes "korvan.map6".
  WriteResult save(const std::filesystem::path& directory) override;

  // Gives the map columns x rows new hexagonal cells (any earlier cells are deleted): middles,
  // neighbour links and corners at height 0, clipped to the map rectangle. False, and no cells,
  // when the size is not buildable or the memory cannot be had.
  bool layOutHexagons(int32_t columns, int32_t rows);

  // Sets the corners of the cell of (column, row) from its middle and height, clipped to the map
  // rectangle.
  void setHexCorners(Cell& cell, int column, int row) const;
};
