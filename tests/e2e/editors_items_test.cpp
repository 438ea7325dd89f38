// "Edit Item" in the real program: a right click on a ranged weapon's row in the item list opens
// the editor with the weapon's fields; typing into the name field changes the item itself, so
// that the editor opened again from the same row shows the new name.

#include <gtest/gtest.h>

#include <string>

#include "e2e_helper.h"

namespace {

// The menu entry "Items" and the list it opens below itself, in screen units.
constexpr double kItemsMenuX = 19, kItemsMenuY = 1.5;
constexpr double kListY = 3;
// Rows start 3.5 into the list and are 2 apart; a point on a row's caption right of the editor,
// which opens at e2e::kEditorOrigin over the list's left part. Places on the editor are relative
// to its top-left corner.
constexpr double kRowPointX = 23;
constexpr e2e::UnitPlace kEditor = e2e::kEditorOrigin;
double rowY(int index) {
  return kListY + 3.5 + 2 * index + 1;
}

// Dark (text) pixels inside a rectangle given in units.
int inkIn(e2e::Program& program, double x, double y, double width, double height) {
  const e2e::Image image =
      program.capture(e2e::pixelX(x), e2e::pixelY(y), e2e::pixelX(width), e2e::pixelY(height));
  int count = 0;
  for (const e2e::Pixel& p : image.pixels)
    if (p.r < 100 && p.g < 100 && p.b < 100) ++count;
  return count;
}

// The inside of the name field (0.5, 3.5, 20 x 1.5), clear of its edges.
int nameInk(e2e::Program& program) {
  return inkIn(program, kEditor.x + 0.7, kEditor.y + 3.6, 19.6, 1.3);
}

bool isWhite(const e2e::Pixel& p) {
  return p == e2e::Pixel{255, 255, 255};
}

// The editor's name field, white.
bool nameFieldShown(e2e::Program& program) {
  return isWhite(program.pixelAt(kEditor.x + 19.5, kEditor.y + 4.25));
}

TEST(EditItem, TheNameTypedIntoTheEditorIsTheItemsOwn) {
  e2e::Campaign campaign("");
  // One plain item, then a ranged weapon: its row is the second.
  campaign.write("items.dat",
                 "[Item]\nMedkit|150\n"
                 "[Ranged Weapon]\nPulse Pistol|Pistols|4|0|1|20|20|3|10|30|120|500\n");
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());

  program.click(kItemsMenuX, kItemsMenuY);
  program.rightClick(kRowPointX, rowY(1));
  // The ranged weapon's editor: the name field, and the "Ammo:" field at (6.75, 15.5).
  ASSERT_TRUE(program.waitUntil([&] { return nameFieldShown(program); })) << "no \"Edit Item\"";
  EXPECT_TRUE(isWhite(program.pixelAt(kEditor.x + 10, kEditor.y + 16.25)));
  EXPECT_EQ(program.pixelAt(kEditor.x + 18.5, kEditor.y + 1.5), e2e::kBlack)
      << "title bar, left of the close box";
  const int before = nameInk(program);
  EXPECT_GT(before, 0);

  program.click(kEditor.x + 10, kEditor.y + 4.25);
  program.typeText("mk");
  program.key(XK_Return);  // the focus goes to the editor, and the bar after the text with it
  const int typed = nameInk(program);
  EXPECT_GT(typed, before);

  // Closed by a right click on its title bar, then opened again from the row.
  program.rightClick(kEditor.x + 15, kEditor.y + 1.5);
  ASSERT_TRUE(program.waitUntil([&] { return !nameFieldShown(program); }))
      << "the editor did not close";
  program.rightClick(kRowPointX, rowY(1));
  ASSERT_TRUE(program.waitUntil([&] { return nameFieldShown(program); }));
  EXPECT_EQ(nameInk(program), typed);

  EXPECT_EQ(program.closeAndWait(), 0);
}

}  // namespace
