/*
 * Edits the current map's picture directly, with no separate apply step. The constructor lists the
 * images and fills the placement choice and the four number fields from the map. From then on the
 * controls hold the placement: each draw turns them into a MapPicture and stores it in the map
 * when it differs. A click on a row does the same with a new image name and also loads that
 * image's texture.
 */
#include "map/picture_dialogue.h"

#include <IL/il.h>

#include <cstdio>

#include "map/map.h"
#include "map/map_maker.h"
#include "map/texture_cache.h"
#include "records/number_field.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/menu_entry.h"
#include "ui/select_button.h"
#include "ui/text_font.h"

namespace {

constexpr const char* kNoPicture = "No Picture";
constexpr const char* kFieldLabels[4] = {"Left:", "Top:", "Width:", "Height:"};

struct PlacementName {
  PicturePlacement placement;
  const char* name;
};
// Each name is both the option's caption and the key by which showPlacement and pictureOfFields
// match it, so names must stay distinct.
constexpr PlacementName kPlacements[] = {{PicturePlacement::Square, "Square"},
                                         {PicturePlacement::Stretched, "Stretched"},
                                         {PicturePlacement::Set, "Set"}};

constexpr float kRowX = 0.5f;
constexpr float kRowHeight = 1.5f;
constexpr float kRowPitch = 2;
constexpr float kWidth = 30;

// Six significant digits at most, without trailing zeros: 2.50 gives "2.5", 1234.567 gives
// "1234.57".
std::string numberText(float value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  return buffer;
}

}  // namespace

std::string imageRowCaption(const ImageFile& image) {
  // A longer caption is cut to 511 bytes; choosing still works, since the row carries the full
  // name apart from its caption.
  char buffer[512];
  if (image.width > 0 && image.height > 0) {
    std::snprintf(buffer, sizeof buffer, "%s  %d x %d", image.name.c_str(), image.width,
                  image.height);
  } else {
    // Rounded up to whole kilobytes: 1024 bytes show as 1 KB, 1025 as 2 KB.
    std::snprintf(buffer, sizeof buffer, "%s  %llu KB", image.name.c_str(),
                  static_cast<unsigned long long>((image.bytes + 1023) / 1024));
  }
  return buffer;
}

bool readImageSize(const std::filesystem::path& file, int32_t& width, int32_t& height) {
  ILuint image = 0;
  ilGenImages(1, &image);
  // The load and both size queries act on the bound image, so binding comes first. On failure
  // width and height keep the caller's values.
  ilBindImage(image);
  const bool loaded = ilLoadImage(file.string().c_str()) == IL_TRUE;
  if (loaded) {
    width = ilGetInteger(IL_IMAGE_WIDTH);
    height = ilGetInteger(IL_IMAGE_HEIGHT);
  }
  ilDeleteImages(1, &image);
  return loaded;
}

PictureDialogue::PictureDialogue(Window* parent, MapMaker& maker, std::vector<ImageFile> images)
    : Dialogue(parent, "Picture", 0, 0, 1, 1), maker_(maker) {
  const Map* map = maker.currentMap ? maker.currentMap() : nullptr;
  const MapPicture now = map != nullptr ? map->picture : MapPicture{};
  float width = kWidth;
  float y = 3.5f;
  // The name passed here is what imageChosen reads back from the clicked row; it is empty for no
  // picture.
  auto row = [&](const std::string& caption, const std::string& name) {
    auto* entry = new MenuEntry(this, caption, kRowX, y, 1, kRowHeight, name);
    entry->width = textFont.textWidth(caption, kRowHeight) + 0.75f;
    entry->height = kRowHeight + 0.5f;
    entry->onClick = Callback(this, &PictureDialogue::imageChosen);
    width = std::max(width, entry->width + 2 * kRowX);
    y += kRowPitch;
  };
  row(kNoPicture, "");
  for (const ImageFile& image : images) row(imageRowCaption(image), image.name);

  y += 0.5f;
  // The fields before the choice, so that its open list lies over them.
  const float fieldsY = y + 2.5f;
  // Two columns, filled row by row: i = 3 (height) lands at x = 0.5 + 14.5 = 15 and one row pitch
  // of 2.5 below fieldsY.
  for (int i = 0; i < 4; ++i) {
    const float fx = kRowX + static_cast<float>(i % 2) * 14.5f;
    const float fy = fieldsY + static_cast<float>(i / 2) * 2.5f;
    new Label(this, kFieldLabels[i], fx, fy, 6, 2);
    fields[i] = new Edit(this, "", fx + 6, fy, 8, 2);
  }
  new Label(this, "Lies:", kRowX, y, 6, 2);
  placementChoice = new SelectButton(this, kRowX + 6, y, 16, 2);
  for (const PlacementName& p : kPlacements) placementChoice->addOption(p.name, p.name);
  // Needs the fields and options made above, and must run before the first draw, which would
  // otherwise store the empty fields in the map.
  showPlacement(now);
  setSize(width, fieldsY + 5 + 1);
  this->x = 21.5f;
  this->y = 20;
}

void PictureDialogue::showPlacement(const MapPicture& picture) {
  for (const PlacementName& p : kPlacements)
    if (p.placement == picture.placement) placementChoice->select(p.name);
  const GroundRectangle& r = picture.rectangle;
  const float values[4] = {r.left, r.top, r.width, r.height};
  for (int i = 0; i < 4; ++i) fields[i]->ownText = numberText(values[i]);
}

MapPicture PictureDialogue::pictureOfFields(const std::string& image) const {
  MapPicture picture;
  picture.image = image;
  for (const PlacementName& p : kPlacements)
    if (placementChoice->currentButton->name == p.name) picture.placement = p.placement;
  // Same order as kFieldLabels and the values in showPlacement: left, top, width, height.
  picture.rectangle = {parseFloatField(fields[0]->ownText), parseFloatField(fields[1]->ownText),
                       parseFloatField(fields[2]->ownText), parseFloatField(fields[3]->ownText)};
  return picture;
}

void PictureDialogue::draw(float alpha) {
  if (Map* map = maker_.currentMap ? maker_.currentMap() : nullptr) {
    const MapPicture picture = pictureOfFields(map->picture.image);
    // Comparing first keeps an unchanged map from being marked unsaved on every frame.
    if (!(picture == map->picture)) {
      map->picture = picture;
      maker_.unsaved = true;
    }
  }
  Dialogue::draw(alpha);
}

int PictureDialogue::imageChosen(Window* row) {
  Map* map = maker_.currentMap ? maker_.currentMap() : nullptr;
  if (map == nullptr || row == nullptr) return 0;
  map->picture = pictureOfFields(row->name);
  // Name and texture change together here, because draw carries the image name over and never
  // loads a texture.
  map->backgroundTexture = maker_.loadImage(row->name);
  maker_.unsaved = true;
  return 0;
}
