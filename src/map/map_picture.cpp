/*
 * Turns the header line of a map file into a MapHeader and back, and works out where the picture
 * lies on the ground. Reading tells the layouts apart by the second field and splits the line
 * again for the longer one; writing picks the layout from the placement alone. Both directions cut
 * the image name at a line end, so a header written here stays one line.
 */
#include "map/map_picture.h"

#include <cmath>
#include <cstdio>

#include "records/number_field.h"
#include "records/record_reader.h"

namespace {

// A real number as the map file writes them: the general form with six significant digits.
void appendReal(std::string& out, float value) {
  // The longest "%g" text of a float has 12 characters, such as -1.17549e-38, so 32 bytes are
  // enough.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
  out += buffer;
}

// The image name ends at the line's end: a line end inside it would break the file.
std::string imageNameOf(std::string_view text) {
  std::string name(text);
  const std::size_t end = name.find_first_of("\r\n");
  if (end != std::string::npos) name.resize(end);
  return name;
}

}  // namespace

GroundRectangle pictureRectangle(const MapPicture& picture, int32_t columns, int32_t rows) {
  switch (picture.placement) {
    case PicturePlacement::Square:
      return {};
    case PicturePlacement::Stretched:
      // For 12 columns and 8 rows the width is 8.75 and the height 7.5, so the picture ends at x 9
      // and y 8.
      return {0.25f, 0.5f, 0.75f * static_cast<float>(columns) - 0.25f,
              static_cast<float>(rows) - 0.5f};
    case PicturePlacement::Set:
      return picture.rectangle;
  }
  return {};
}

MapHeader readMapHeader(std::string_view line) {
  MapHeader header;
  std::string_view fields[11];
  std::string_view rest;
  splitFields(line, fields, 5, rest);
  // The text itself is compared, so another negative count is read as a size of the first layout.
  if (fields[1] != "-2") {
    header.columns = parseIntField(fields[1]);
    header.rows = parseIntField(fields[2]);
    header.spareValueA = parseFloatField(fields[3]);
    header.spareValueB = parseFloatField(fields[4]);
    header.picture.image = imageNameOf(rest);
    return header;
  }
  // The whole line is split anew: the first split left SPARE_B and everything after it in rest.
  splitFields(line, fields, 11, rest);
  header.columns = parseIntField(fields[2]);
  header.rows = parseIntField(fields[3]);
  header.spareValueA = parseFloatField(fields[4]);
  header.spareValueB = parseFloatField(fields[5]);
  const int32_t placement = parseIntField(fields[6]);
  header.picture.placement = placement == 1   ? PicturePlacement::Stretched
                             : placement == 2 ? PicturePlacement::Set
                                              : PicturePlacement::Square;
  header.picture.rectangle = {parseFloatField(fields[7]), parseFloatField(fields[8]),
                              parseFloatField(fields[9]), parseFloatField(fields[10])};
  header.picture.image = imageNameOf(rest);
  return header;
}

std::string mapHeaderText(const MapHeader& header) {
  std::string text = "6|";
  const MapPicture& picture = header.picture;
  const bool placed = picture.placement != PicturePlacement::Square;
  if (placed) text += "-2|";
  text += formatIntField(header.columns) + '|' + formatIntField(header.rows) + '|';
  appendReal(text, header.spareValueA);
  text += '|';
  appendReal(text, header.spareValueB);
  text += '|';
  if (placed) {
    text += formatIntField(static_cast<int32_t>(picture.placement));
    text += '|';
    // The rectangle is written for Stretched too, so it survives a save although pictureRectangle
    // ignores it there.
    for (float value : {picture.rectangle.left, picture.rectangle.top, picture.rectangle.width,
                        picture.rectangle.height}) {
      appendReal(text, value);
      text += '|';
    }
  }
  text += imageNameOf(picture.image);
  return text;
}
