// The record lists in the real program: "Characters" on the menu bar opens the character list
// below itself, its rows light up under the pointer and show a balloon, a right click on the list
// closes it, and an NPC dragged onto the character list becomes a player character. "New" in the
// item list makes an item, renamed in its editor, and "Save" writes the catalogue with it, which
// the next start shows. Closing the window with a new character unsaved offers to save it, and
// "Save All" writes its file before the program ends.
//
// The demo campaign has four player characters: the character list is 21 x 11.6 at (0, 3), its
// rows at y 6.5, 8.5, 10.5 and 12.5. Below it lies the combat tool with its action window, whose
// outline is dark too: the checks of what a list adds count the dark pixels that were not dark
// before the list opened.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "e2e_helper.h"

namespace {

constexpr e2e::Pixel kGrey{178, 178, 178};
constexpr e2e::Pixel kLitGrey{216, 216, 216};

// Dark pixels (every channel at most 60) of a unit rectangle.
int darkPixels(const e2e::Image& image, double x, double y, double width, double height) {
  int count = 0;
  for (int py = e2e::pixelY(y); py < e2e::pixelY(y + height); ++py) {
    for (int px = e2e::pixelX(x); px < e2e::pixelX(x + width); ++px) {
      const e2e::Pixel p = image.at(px, py);
      if (p.r <= 60 && p.g <= 60 && p.b <= 60) ++count;
    }
  }
  return count;
}

// Dark pixels of a unit rectangle of `image` that were not dark in `reference`.
int newDarkPixels(const e2e::Image& image, const e2e::Image& reference, double x, double y,
                  double width, double height) {
  auto dark = [](const e2e::Pixel& p) { return p.r <= 60 && p.g <= 60 && p.b <= 60; };
  int count = 0;
  for (int py = e2e::pixelY(y); py < e2e::pixelY(y + height); ++py) {
    for (int px = e2e::pixelX(x); px < e2e::pixelX(x + width); ++px) {
      if (dark(image.at(px, py)) && !dark(reference.at(px, py))) ++count;
    }
  }
  return count;
}

// Whether the pixel row nearest to `y` (or one of its neighbours) is black from x0 to x1: a
// window's horizontal border.
bool blackLine(const e2e::Image& image, double x0, double x1, double y) {
  for (int d = -1; d <= 1; ++d) {
    bool all = true;
    for (int px = e2e::pixelX(x0); px < e2e::pixelX(x1) && all; ++px) {
      all = image.at(px, e2e::pixelY(y) + d).near(e2e::kBlack, 20);
    }
    if (all) return true;
  }
  return false;
}

TEST(ListsMenu, CharactersOpensTheListBelowTheEntryAndARightClickClosesIt) {
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  const e2e::Image before = program.capture();
  ASSERT_EQ(before.at(e2e::pixelX(10), e2e::pixelY(10)), kGrey) << "the combat tool's grey";

  program.click(5, 1.5);  // "Characters"
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.settle();
  const e2e::Image open = program.capture();
  // The title bar with its white title, the rows' captions, the bottom border at 3 + 11.6.
  int white = 0;
  for (int px = e2e::pixelX(0.5); px < e2e::pixelX(14); ++px) {
    for (int py = e2e::pixelY(3.3); py < e2e::pixelY(5.7); ++py) {
      if (open.at(px, py).near({255, 255, 255}, 60)) ++white;
    }
  }
  EXPECT_GT(white, 30);
  for (double rowY : {6.5, 8.5, 10.5, 12.5}) {
    EXPECT_GT(newDarkPixels(open, before, 0.5, rowY, 12, 2), 15) << "row at " << rowY;
  }
  EXPECT_EQ(newDarkPixels(open, before, 0.5, 14.7, 20, 2), 0) << "nothing below the fourth row";
  EXPECT_TRUE(blackLine(open, 1, 20, 14.6));
  EXPECT_EQ(open.at(e2e::pixelX(19), e2e::pixelY(10)), kGrey);

  // A row lights up under the pointer (its left margin holds no text).
  program.moveTo(2, 9.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(0.6, 8.7).near(kLitGrey, 3); }));
  EXPECT_EQ(program.pixelAt(0.6, 6.7), kGrey) << "the other rows stay as they were";
  // A character's balloon is empty: a 1 x 2.5 grey box with its outline, above the pointer.
  program.settle();
  const e2e::Image balloon = program.capture();
  EXPECT_EQ(balloon.at(e2e::pixelX(3), e2e::pixelY(7.2)), kGrey);
  EXPECT_TRUE(blackLine(balloon, 2.6, 3.4, 6.5));

  // A right click on the list itself, away from the rows, closes it: the screen is as before.
  program.rightClick(19, 13);
  ASSERT_TRUE(program.waitUntil([&] { return !program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.moveTo(60, 1.5);
  program.settle();
  const e2e::Image closed = program.capture(0, 0, e2e::pixelX(22), e2e::pixelY(17));
  int differing = 0;
  for (int py = 0; py < closed.height; ++py) {
    for (int px = 0; px < closed.width; ++px) differing += closed.at(px, py) != before.at(px, py);
  }
  EXPECT_EQ(differing, 0);

  // The next click opens a new list at the same place.
  program.click(5, 1.5);
  EXPECT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  EXPECT_EQ(program.closeAndWait(), 0);
}

TEST(ListsMenu, AnNpcDraggedOntoTheCharacterListBecomesAPlayerCharacter) {
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  const e2e::Image initial = program.capture();

  program.click(5, 1.5);   // "Characters": 0..21 x 3..14.6
  program.click(13, 1.5);  // "NPCs": 10.25..31.25, on top
  // Its title bar between the buttons and the close box.
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(28.5, 4.5).near(e2e::kBlack); }));
  // Move the NPC list off the character list by its title bar. The drag starts after the first
  // step of 5 units, so the list moves 35 units: to 45.25..66.25.
  program.drag(28, 4.5, 68, 4.5);
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(64, 4.5).near(e2e::kBlack); }));
  program.settle();
  ASSERT_FALSE(program.pixelAt(28, 4.5).near(e2e::kBlack)) << "the NPC list has moved";
  const e2e::Image before = program.capture();
  EXPECT_EQ(newDarkPixels(before, initial, 0.5, 14.7, 12, 2), 0);

  // The first NPC row ("Sergeant Brask") onto the character list's background.
  program.drag(48, 7.5, 19, 10);
  program.settle();
  program.moveTo(90, 1.5);
  program.settle();
  const e2e::Image after = program.capture();
  // A fifth row, and the list 2 units longer.
  EXPECT_GT(newDarkPixels(after, initial, 0.5, 14.5, 12, 2), 15);
  EXPECT_TRUE(blackLine(after, 1, 20, 16.6));
  // The NPC list keeps its row.
  EXPECT_GT(darkPixels(after, 45.75, 6.5, 10, 2), 15);

  // Dropping it again changes nothing: the name is taken.
  program.drag(48, 7.5, 19, 10);
  program.moveTo(90, 1.5);
  program.settle();
  EXPECT_EQ(newDarkPixels(program.capture(), initial, 0.5, 16.7, 12, 2), 0);
  EXPECT_EQ(program.closeAndWait(), 0);
}

// The item list opens below "Items" at (15.75, 3); its title bar's "New" lies at 6.75..9.75 and
// "Save" at 13.75..17.25 of the list, 1.5 below its top. The item editor opens at
// e2e::kEditorOrigin, its name field at (0.5, 3.5, 20 x 1.5) of it.
TEST(ListsMenu, ANewItemRenamedAndSavedIsInTheCatalogueAtTheNextStart) {
  e2e::Campaign campaign;
  const std::string before = campaign.read("items.dat").value_or("");
  ASSERT_FALSE(before.empty());
  {
    e2e::Program program(campaign);
    ASSERT_TRUE(program.started());
    program.click(18, 1.5);  // "Items"
    ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(34, 4.5).near(e2e::kBlack); }));
    program.click(15.75 + 8.25, 4.5);  // "New"
    // "New Item" asks for the kind beside the list (15 wide at x 36.75): "Item", the first.
    ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(45, 4.5).near(e2e::kBlack); }));
    program.click(36.75 + 7.5, 3 + 4.75);
    // The editor "Edit Item", its black title bar.
    constexpr e2e::UnitPlace kEditor = e2e::kEditorOrigin;
    ASSERT_TRUE(program.waitUntil(
        [&] { return program.pixelAt(kEditor.x + 1, kEditor.y + 1.5).near(e2e::kBlack); }));
    program.click(kEditor.x + 5, kEditor.y + 4.25);
    for (int i = 0; i < 8; ++i) program.key(XK_BackSpace);  // "New Item"
    program.typeText("Torch\n");       // no key twice: presses of one key in one millisecond merge
    program.click(15.75 + 15.5, 4.5);  // "Save"
    ASSERT_TRUE(program.waitUntil([&] {
      const auto file = campaign.read("items.dat");
      return file && *file != before;
    }));
    EXPECT_EQ(*campaign.read("items.dat"), before + "[Item]\nTorch|0\n");
    EXPECT_EQ(program.closeAndWait(), 0);
  }
  e2e::Program again(campaign);
  ASSERT_TRUE(again.started());
  const e2e::Image initial = again.capture();
  again.click(18, 1.5);
  ASSERT_TRUE(again.waitUntil([&] { return again.pixelAt(34, 4.5).near(e2e::kBlack); }));
  again.moveTo(90, 50);
  again.settle();
  // The catalogue's rows from y 6.5, 2 apart: the new item is the last one.
  int rows = 0;
  for (const char* c = before.c_str(); (c = std::strchr(c, '[')) != nullptr; ++c) ++rows;
  const e2e::Image open = again.capture();
  EXPECT_GT(newDarkPixels(open, initial, 16.25, 6.5 + 2 * rows, 12, 2), 15) << "the new row";
  EXPECT_EQ(newDarkPixels(open, initial, 16.25, 6.5 + 2 * (rows + 1) + 0.2, 12, 1.5), 0);
  EXPECT_EQ(again.closeAndWait(), 0);
}

// The character list's "New" lies at 10.5..13.5 of its title bar. The offer to save is centred:
// 35 x 15 at (32.5, 42.5), its title bar to y 45.5, "Save All" at (36.5, 53.5, 11 x 3).
TEST(ListsMenu, ClosingWithANewCharacterUnsavedOffersToSaveItFirst) {
  e2e::Campaign campaign;
  e2e::Program program(campaign);
  ASSERT_TRUE(program.started());
  program.click(5, 1.5);  // "Characters"
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(19, 4.5).near(e2e::kBlack); }));
  program.click(12, 4.5);  // "New": "New Character" and its sheet
  program.settle();
  ASSERT_FALSE(program.pixelAt(60, 44).near(e2e::kBlack));

  program.sendClose();
  ASSERT_TRUE(program.waitUntil([&] { return program.pixelAt(60, 44).near(e2e::kBlack); }))
      << "the offer";
  EXPECT_TRUE(program.running());
  EXPECT_FALSE(campaign.exists("New Character.chr"));
  program.click(42, 55);  // "Save All"
  EXPECT_EQ(program.waitForExit(), 0);
  EXPECT_TRUE(campaign.exists("New Character.chr"));
  EXPECT_NE(campaign.read("characters.idx").value_or("").find("\nNew Character\n"),
            std::string::npos);
}

}  // namespace
