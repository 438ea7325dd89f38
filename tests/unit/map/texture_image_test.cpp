// Background images that must not stop the start: anything but a regular file, and images larger
// than the program takes, are treated as missing; oversized ones are refused from their header
// before decoding where the format declares its size there.

#include <IL/il.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "map/map.h"
#include "map/map_file.h"
#include "map/texture_cache.h"
#include "process_state.h"
#include "scratch_campaign.h"
#include "ui/window.h"

namespace {

namespace fs = std::filesystem;

// Gives four bytes, highest first, as PNG stores its numbers: 13 becomes 00 00 00 0d. Each cast to
// char keeps only the low 8 bits of the shifted value, so no mask is needed.
std::string bigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
// Gives the lowest `bytes` bytes of v, lowest first: 8193 (0x2001) in two bytes is 01 20. Higher
// bits are dropped without notice, so the caller must choose a width that holds the value; more
// than 8 bytes would shift past the 64 bits of v.
std::string littleEndian(std::uint64_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

// A PNG signature and IHDR chunk declaring the size, and nothing after it.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
  // The lengths given to std::string matter where the text holds zero bytes, which would otherwise
  // end it early. The chunk length 13 counts the two sizes and the five bytes after them. The
  // checksum is just zero, so this serves for reading the declared size, not for decoding.
  return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + "IHDR" + bigEndian32(width) +
         bigEndian32(height) + std::string("\x08\x02\x00\x00\x00", 5) + bigEndian32(0);
}

// A DDS header of 128 bytes: the four of the magic and the 124 that the header states as its own
// size. Height is stored before width. The depth is always written, but flags decides whether it
// counts, so that a test can set one without the other.
std::string ddsHeader(std::uint32_t width, std::uint32_t height, std::uint32_t flags,
                      std::uint32_t depth) {
  return "DDS " + littleEndian(124, 4) + littleEndian(flags, 4) + littleEndian(height, 4) +
         littleEndian(width, 4) + littleEndian(0, 4) + littleEndian(depth, 4) +
         std::string(100, '\0');
}

// A 14-byte file header and a 40-byte info header, which puts the pixels at offset 54. A negative
// height, meaning the top row comes first, goes through the unsigned cast as its two's complement
// bits.
std::string bmpHeader(std::int32_t width, std::int32_t height) {
  return "BM" + littleEndian(0, 4) + littleEndian(0, 4) + littleEndian(54, 4) +
         littleEndian(40, 4) + littleEndian(static_cast<std::uint32_t>(width), 4) +
         littleEndian(static_cast<std::uint32_t>(height), 4) + littleEndian(1, 2) +
         littleEndian(24, 2) + std::string(24, '\0');
}

// The marker chooses the kind of frame, 0xc0 for baseline or 0xc2 for progressive. As JPEG segment
// lengths count their own two bytes but not the marker, APP0 says 16 and the frame 17. The frame
// header starts at offset 20, after the 2 bytes of the start and the 18 of APP0.
std::string jpegWithFrame(unsigned marker, std::uint16_t width, std::uint16_t height) {
  // Start of image, an APP0 segment of 16 bytes, then the frame header.
  std::string app0 =
      std::string("\xff\xe0", 2) + '\0' + '\x10' + std::string("JFIF\0", 5) + std::string(9, '\0');
  // The frame gives its height before its width, both with the high byte first.
  std::string frame = std::string("\xff", 1) + static_cast<char>(marker) + '\0' + '\x11' + '\x08' +
                      static_cast<char>(height >> 8) + static_cast<char>(height) +
                      static_cast<char>(width >> 8) + static_cast<char>(width) + '\x03' +
                      std::string(9, '\0');
  return std::string("\xff\xd8", 2) + app0 + frame;
}

// An uncompressed 24-bit TGA of one grey: a format whose size the header check does not read.
std::string tga(std::uint16_t width, std::uint16_t height) {
  std::string out = std::string("\0\0\x02", 3) + std::string(5, '\0') + littleEndian(0, 2) +
                    littleEndian(0, 2) + littleEndian(width, 2) + littleEndian(height, 2) + '\x18' +
                    '\0';
  // The cast comes first so that the product is not computed in int, which large 16-bit sizes
  // would overflow.
  out.append(static_cast<std::size_t>(width) * height * 3, '\x80');
  return out;
}

// Feeds the built headers to declaredImageSize, where no value means that the bytes give no size.
// Flat images have depth 1. The cuts are exact: 23 bytes of a PNG lack the last byte of the
// height, and 24 bytes of a JPEG end after the frame's length, before its sizes.
TEST(ImageHeader, DeclaredSizesOfTheFormatsThatGiveThem) {
  struct Case {
    const char* label;
    std::string head;
    std::optional<ImageSize> size;
  } cases[] = {
      {"png", pngHeader(8192, 8192), ImageSize{8192, 8192, 1}},
      {"png wide", pngHeader(20000, 20000), ImageSize{20000, 20000, 1}},
      {"png of 4 G", pngHeader(0xffffffffu, 1), ImageSize{0xffffffffu, 1, 1}},
      {"png cut short", pngHeader(9000, 9000).substr(0, 23), std::nullopt},
      {"png without IHDR first",
       std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian32(13) + "tEXt" + bigEndian32(9000) +
           bigEndian32(9000),
       std::nullopt},
      {"dds", ddsHeader(4096, 8193, 0x1007, 0), ImageSize{4096, 8193, 1}},
      {"dds volume", ddsHeader(16, 16, 0x801007, 9000), ImageSize{16, 16, 9000}},
      {"dds depth without its flag", ddsHeader(16, 16, 0x1007, 9000), ImageSize{16, 16, 1}},
      {"bmp", bmpHeader(9000, 2), ImageSize{9000, 2, 1}},
      {"bmp top row first", bmpHeader(2, -9000), ImageSize{2, 9000, 1}},
      {"bmp of OS/2",
       "BM" + std::string(12, '\0') + littleEndian(12, 4) + littleEndian(300, 2) +
           littleEndian(9000, 2) + std::string(8, '\0'),
       ImageSize{300, 9000, 1}},
      {"gif", "GIF89a" + littleEndian(8193, 2) + littleEndian(2, 2) + std::string(4, '\0'),
       ImageSize{8193, 2, 1}},
      {"jpeg baseline", jpegWithFrame(0xc0, 9000, 10), ImageSize{9000, 10, 1}},
      {"jpeg progressive", jpegWithFrame(0xc2, 640, 480), ImageSize{640, 480, 1}},
      {"jpeg cut before its frame", jpegWithFrame(0xc0, 9000, 10).substr(0, 24), std::nullopt},
      {"tga", tga(2, 2), std::nullopt},
      {"text", "6|1|1|0|0|back.dds", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<ImageSize> size = declaredImageSize(c.head);
    // Stops the test on a mismatch, so past the next line both optionals are known to hold a
    // value.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (!size) continue;
    EXPECT_EQ(size->width, c.size->width);
    EXPECT_EQ(size->height, c.size->height);
    EXPECT_EQ(size->depth, c.size->depth);
  }
}

// DevIL works on whichever image is bound, so each test binds a fresh one for decodeImageFile to
// fill and can then ask DevIL for its width.
class ImageFiles : public testing::Test {
 protected:
  static void SetUpTestSuite() { ilInit(); }

  void SetUp() override {
    test_support::resetProcessState();
    ilGenImages(1, &image);
    ilBindImage(image);
  }
  void TearDown() override {
    ilDeleteImages(1, &image);
    test_support::resetProcessState();
  }
  std::string write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is returned.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  }

  test_support::ScratchCampaign scratch;
  // Refers into scratch, so it must stay declared after it.
  const fs::path& dir = scratch.dir();
  ILuint image = 0;
};

// The files are written while the table is being built, before any is decoded. The sizes of 8193
// lie just over the limit in one direction each. The small BMP needs 16 bytes of pixels: two rows
// of 6 bytes, each padded to 8.
TEST_F(ImageFiles, WhatIsNoRegularFileOrTooLargeIsRefused) {
  const std::string fifo = (dir / "back.dds").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir / "folder.png");
  struct Case {
    const char* label;
    std::string path;
    ImageDecode result;
    int width;  // of the decoded image
  } cases[] = {
      {"fifo", fifo, ImageDecode::Missing, 0},
      {"directory", (dir / "folder.png").string(), ImageDecode::Missing, 0},
      {"device", "/dev/zero", ImageDecode::Missing, 0},
      {"missing", (dir / "missing.png").string(), ImageDecode::Missing, 0},
      {"png header of 20,000 square", write("huge.png", pngHeader(20000, 20000)),
       ImageDecode::TooLarge, 0},
      {"png header one too wide", write("wide.png", pngHeader(8193, 1)), ImageDecode::TooLarge, 0},
      {"dds header too deep", write("deep.dds", ddsHeader(4, 4, 0x801007, 8193)),
       ImageDecode::TooLarge, 0},
      // No size in a TGA header that the check reads: refused once decoded.
      {"tga too wide", write("wide.tga", tga(8193, 1)), ImageDecode::TooLarge, 0},
      {"tga", write("small.tga", tga(64, 2)), ImageDecode::Decoded, 64},
      {"bmp", write("plain.bmp", bmpHeader(2, 2) + std::string(16, '\x40')), ImageDecode::Decoded,
       2},
      {"garbage", write("junk.png", "not an image at all"), ImageDecode::Unreadable, 0},
      {"the demo background", std::string(TAVREL_DATA_DIR) + "/back.dds", ImageDecode::Decoded,
       1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(decodeImageFile(c.path), c.result);
    if (c.result == ImageDecode::Decoded) {
      EXPECT_EQ(ilGetInteger(IL_IMAGE_WIDTH), c.width);
    }
    // A refused file gives no texture (and needs no OpenGL to find out).
    if (c.result != ImageDecode::Decoded) {
      EXPECT_EQ(loadImageTexture(c.path), 0u);
    }
  }
  // The FIFO was never left open for reading: a writer finds no reader.
  EXPECT_EQ(open(fifo.c_str(), O_WRONLY | O_NONBLOCK), -1);
  // A missing path would also give -1, but with ENOENT; ENXIO is what shows that the FIFO exists
  // and has no reader.
  EXPECT_EQ(errno, ENXIO);
}

// A map whose background image is a FIFO loads, without the image, instead of hanging.
TEST_F(ImageFiles, AMapWithAFifoForItsBackgroundLoadsWithoutIt) {
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever: a
  // failure here would show as a test that does not end.
  ASSERT_EQ(mkfifo((dir / "fifo-background.dds").c_str(), 0600), 0);
  scratch.write("korvan.map6", "6|1|1|0|0|fifo-background.dds\n0|0|0|0|4|1|1|1|1|1|1|0.5\n");
  Window parent(nullptr, 0, 0, 100, 100);
  HexMap* map = loadMap(&parent, dir);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->backgroundTexture, 0u);
  // The 4 comes from the cell's row in the map text, which shows that the cells are still read
  // when the image is refused.
  EXPECT_EQ(map->cells[0]->difficulty, 4);
}

}  // namespace
