#pragma once
// The picture under a map: which image file of the campaign it shows and how the image lies on
// the ground, and the header line of the map file that keeps both.
//
// The header comes in two layouts.
//
// - The first, which every map file written so far has:
//     6|COLUMNS|ROWS|SPARE_A|SPARE_B|IMAGE
//   The image lies as a square from (0, 0.5) to (26.5, 27) metres, whatever the grid's size.
// - The second, for a picture that lies otherwise:
//     6|-2|COLUMNS|ROWS|SPARE_A|SPARE_B|PLACEMENT|LEFT|TOP|WIDTH|HEIGHT|IMAGE
//   PLACEMENT is 1 for an image stretched over the map's extent, 2 for one that lies on the
//   rectangle LEFT, TOP, WIDTH, HEIGHT (metres). The "-2" stands where the first layout has the
//   column count: a reader that knows only the first layout reads a negative size and builds no
//   map, instead of taking the rest of the line for an image name and the grid for 0 columns.
//
// The writer uses the first layout whenever the image lies as the square, so a map whose picture
// nobody moved stays readable by every version of the program. The image name is what is left of
// the line in both layouts, so it may hold any character but a line end.

#include <cstdint>
#include <string>
#include <string_view>

enum class PicturePlacement : int32_t { Square = 0, Stretched = 1, Set = 2 };

// The square the image covers in the first layout.
inline constexpr float kSquarePictureLeft = 0;
inline constexpr float kSquarePictureTop = 0.5f;
inline constexpr float kSquarePictureSize = 26.5f;
// The column count that marks the second layout.
inline constexpr int32_t kPlacedPictureLayout = -2;

struct GroundRectangle {
  float left = kSquarePictureLeft;
  float top = kSquarePictureTop;
  float width = kSquarePictureSize;
  float height = kSquarePictureSize;
  friend bool operator==(const GroundRectangle&, const GroundRectangle&) = default;
};

struct MapPicture {
  // The image file's name in the campaign directory; empty for none.
  std::string image;
  PicturePlacement placement = PicturePlacement::Square;
  // Where the image lies when placement is Set (kept, but not used, for the others).
  GroundRectangle rectangle;
  friend bool operator==(const MapPicture&, const MapPicture&) = default;
};

// Where the picture lies on a map of that size: the square, the map's extent (x 0.25 to
// 0.75 * columns, y 0.5 to rows) or its own rectangle.
GroundRectangle pictureRectangle(const MapPicture& picture, int32_t columns, int32_t rows);

struct MapHeader {
  int32_t columns = 0;
  int32_t rows = 0;
  float spareValueA = 0;
  float spareValueB = 0;
  MapPicture picture;
};

// Reads a header line of either layout. Numbers read as the map file's reader reads them (0 when
// they are not numbers); an unknown placement reads as the square. A negative size is handed on
// as it stands, for the caller to refuse.
MapHeader readMapHeader(std::string_view line);
// The header line (without its line end) in the first layout when the picture lies as the
// square, else in the second; numbers in the map file's form (six significant digits).
std::string mapHeaderText(const MapHeader& header);
