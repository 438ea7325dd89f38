// The item editor drawn into a real OpenGL context: it builds at its first frame to the size of
// its item's kind, shows its white fields where the kind has them with the dialogue's grey
// between them, and its "+STR" switch looks pressed in while the weapon adds Strength.

#include <gtest/gtest.h>

#include <cmath>

#include "editors/item_editor.h"
#include "gl_fixture.h"
#include "rules/difficulty_level.h"
#include "rules/item.h"
#include "ui/button.h"
#include "ui/switch.h"

namespace gl_test {
namespace {

// Where the editors are put for the probes, well away from the screen's edges.
constexpr float kX = 30;
constexpr float kY = 20;

bool isWhite(const Rgba& c) {
  return isGrey(c, 1);
}

// Whether some pixel next to (px, py) across an edge shows `level`: lines on an edge land on one
// of the pixels beside it, depending on the rasteriser.
bool edgeIs(float level, int px, int py, bool vertical) {
  for (int d = -1; d <= 1; ++d) {
    const Rgba c = vertical ? pixel(px + d, py) : pixel(px, py + d);
    if (isGrey(c, level)) return true;
  }
  return false;
}

class ItemEditorGl : public GlTest {
 protected:
  EditWindow<Item>* openOn(Item& item) {
    auto* editor = new EditWindow<Item>(&root, item);
    editor->x = kX;
    editor->y = kY;
    drawFrame();
    return editor;
  }
  // The pixel at a point given in the editor's own units.
  static Rgba at(float x, float y) { return pixelAt(kX + x, kY + y); }
};

TEST_F(ItemEditorGl, EachKindIsDrawnAtItsSizeWithItsFieldsWhite) {
  Item plain("Medkit");
  Armor armor("Flak Vest", {2, 1}, {1, 2}, {1, 0});
  RangedWeapon ranged("Carbine", "Carbine", {4, 1}, DamageType::Energy, 3, 25, 50, 120, 20);
  MeleeWeapon melee("Boarding axe", "Melee Combat", {3, 2}, DamageType::Physical,
                    DifficultyLevel::Medium, false, {5, 1});
  Grenade grenade("Frag Grenade", "Grenade", {5, 4, 3, 2}, {1, 3, 5, 7}, DamageType::Physical,
                  {3, 7, 12, 20});
  struct Probe {
    float x, y;
  };
  struct Case {
    const char* kind;
    Item* item;
    float height;
    // Inside a field of the kind, away from its text (right part of the field).
    Probe field;
    // Dialogue grey where that kind has nothing.
    Probe gap;
  };
  const Case cases[] = {
      {"plain", &plain, 7.5f, {20, 6.25f}, {10, 7.25f}},
      {"armour", &armor, 13.5f, {14.2f, 12.25f}, {16, 12.25f}},
      {"ranged", &ranged, 17.5f, {10, 16.25f}, {11.7f, 14.25f}},
      {"melee", &melee, 17.5f, {10.1f, 10.25f}, {19, 16.25f}},
      {"grenade", &grenade, 17.5f, {18.6f, 14.25f}, {10.25f, 14.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EditWindow<Item>* editor = openOn(*c.item);
    // The second frame shows what the first one built.
    drawFrame();
    EXPECT_FLOAT_EQ(editor->height, c.height);
    // The black title bar, the grey body down to the bottom edge, nothing below it.
    EXPECT_TRUE(isGrey(at(20.5f, 0.5f), 0));
    EXPECT_TRUE(isGrey(at(20.75f, c.height - 0.4f), 0.7f)) << c.height;
    EXPECT_TRUE(isGrey(at(10, c.height + 0.5f), 0));
    // The name field across the editor, and one field of the kind.
    EXPECT_TRUE(isWhite(at(19.5f, 4.25f)));
    EXPECT_TRUE(isWhite(at(c.field.x, c.field.y)));
    EXPECT_TRUE(isGrey(at(c.gap.x, c.gap.y), 0.7f));
    editor->close(editor);
  }
}

TEST_F(ItemEditorGl, TheTitleIsDrawnInWhiteOnTheBlackBar) {
  if (!fontLoaded()) GTEST_SKIP() << "no font";
  Item plain("Medkit");
  openOn(plain);
  drawFrame();
  // "Edit Item" at size 1.75, starting 0.575 from the top-left corner.
  const Ink title = inkIn(kX, kY, 12, 3, 200);
  EXPECT_GT(title.count, 20);
  EXPECT_GE(title.left, static_cast<int>(std::floor((kX + 0.5f) * 10.24f)));
  // Up to the close box at the right end of the bar.
  EXPECT_EQ(inkIn(kX + 12, kY, 7, 3, 200).count, 0) << "the title is short";
}

TEST_F(ItemEditorGl, TheStrengthSwitchLooksPressedInWhileTheWeaponAddsStrength) {
  MeleeWeapon melee("Boarding axe", "Melee Combat", {3, 2}, DamageType::Physical,
                    DifficultyLevel::Medium, true, {5, 1});
  EditWindow<Item>* editor = openOn(melee);
  DirectSwitch* plusStrength = nullptr;
  for (Window* child : editor->children)
    if (auto* s = dynamic_cast<DirectSwitch*>(child)) plusStrength = s;
  ASSERT_NE(plusStrength, nullptr);
  const int left = static_cast<int>(std::floor((kX + 15) * 10.24f));
  const int middle = static_cast<int>(std::floor((kY + 10.25f) * 7.68f));

  drawFrame();
  EXPECT_TRUE(edgeIs(kBevelDark, left, middle, true)) << "pressed in";
  plusStrength->clicked();
  EXPECT_FALSE(melee.addsStrength);
  drawFrame();
  EXPECT_TRUE(edgeIs(kBevelLight, left, middle, true)) << "raised";
}

}  // namespace
}  // namespace gl_test
