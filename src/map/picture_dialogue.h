#pragma once
// "Picture": chooses the image under the current map among the image files of the campaign (each
// listed with its size), or none, and how it lies: as the square of old, stretched over the
// map's extent, or on a rectangle whose left, top, width and height (metres) the game master
// types while the grid shows over the picture. Every change shows at once and counts as a change
// of the map, which "Save Map" keeps.
//
// The dialogue points at the map maker that opened it (which outlives it) and works on the map
// that is current when it acts, so it follows a switch of maps.

#include <string>
#include <vector>

#include "map/map_files.h"
#include "map/map_picture.h"
#include "ui/dialogue.h"

class Edit;
class MapMaker;
class SelectButton;

class PictureDialogue : public Dialogue {
 public:
  PictureDialogue(Window* parent, MapMaker& maker, std::vector<ImageFile> images);

  // Applies the placement fields to the current map, then draws.
  void draw(float alpha) override;

  // A row of an image (or "No Picture"): that image under the map.
  int imageChosen(Window* row);

  SelectButton* placementChoice = nullptr;
  Edit* fields[4] = {};

 private:
  // The picture the fields describe, with `image` as its image.
  MapPicture pictureOfFields(const std::string& image) const;
  void showPlacement(const MapPicture& picture);

  MapMaker& maker_;
};

// The caption of an image's row: its name and its size in pixels, or in kilobytes when the image
// library cannot read it.
std::string imageRowCaption(const ImageFile& image);

// Reads the pixel size of an image file with the image library (which must have been started).
bool readImageSize(const std::filesystem::path& file, int32_t& width, int32_t& height);
