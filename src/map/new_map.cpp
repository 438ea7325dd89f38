/*
 * Checks what was typed for a new map, words the refusals and builds the map. A typed name goes
 * through nameWithoutExtension before it is judged, quoted in a refusal or turned into a file
 * name. makeNewMap tests the size itself but knows nothing of names or files: it hands back a map
 * that is not saved yet.
 */
#include "map/new_map.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "map/brush.h"
#include "map/map.h"

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The lengths are compared first; for a text shorter than the end the subtraction would wrap and
// substr would throw.
bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Blanks go first, so that an extension with a blank after it is still found: " cave.map6 " gives
// "cave". Case counts, so "cave.MAP6" keeps its ending.
std::string_view nameWithoutExtension(std::string_view typed) {
  typed = withoutBlanks(typed);
  if (endsWith(typed, kMapFileExtension))
    typed.remove_suffix(std::string_view(kMapFileExtension).size());
  return typed;
}

// The format must hold exactly one "%.*s". It takes the length as well as the pointer because a
// string_view need not end in a null character.
std::string formatted(const char* format, std::string_view text) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, static_cast<int>(text.size()), text.data());
  return buffer;
}

}  // namespace

bool isSafeMapName(std::string_view name) {
  if (name.empty() || name.size() > kMaxMapNameLength) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == '.' || name.back() == ' ')
    return false;
  // The ranges are spelled out so that the answer does not depend on the locale. The bytes of an
  // accented letter in UTF-8 fall outside them and are refused.
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != ' ' && c != '-' && c != '_' && c != '.') return false;
  }
  return true;
}

std::string mapFileNameFor(std::string_view typed) {
  return std::string(nameWithoutExtension(typed)) + kMapFileExtension;
}

std::string mapNameOf(std::string_view fileName) {
  if (endsWith(fileName, kMapFileExtension))
    fileName.remove_suffix(std::string_view(kMapFileExtension).size());
  return std::string(fileName);
}

MapNameCheck checkNewMapName(std::string_view typed, const std::filesystem::path& directory) {
  const std::string_view name = nameWithoutExtension(typed);
  // Empty is tested first because isSafeMapName refuses an empty name too, and the player would
  // get the wrong message.
  if (name.empty()) return MapNameCheck::Empty;
  if (!isSafeMapName(name)) return MapNameCheck::Unusable;
  std::error_code error;
  // Anything of that name counts as taken, a directory too: saving would fail on it.
  const auto status = std::filesystem::symlink_status(directory / mapFileNameFor(name), error);
  // symlink_status does not follow links, so a link whose target is gone counts as taken as well.
  if (std::filesystem::exists(status)) return MapNameCheck::Taken;
  return MapNameCheck::Usable;
}

std::string mapNameRefusal(MapNameCheck check, std::string_view typed) {
  const std::string_view name = nameWithoutExtension(typed);
  switch (check) {
    case MapNameCheck::Usable:
      return "";
    case MapNameCheck::Empty:
      return "A new map needs a name.";
    case MapNameCheck::Unusable:
      return formatted(
          "\"%.*s\" cannot name a map file: use letters, digits, spaces, '-', '_' and '.'.", name);
    case MapNameCheck::Taken:
      return formatted("A map named \"%.*s\" exists already.", name);
  }
  return "";
}

bool isNewMapSize(int64_t columns, int64_t rows) {
  return columns >= 1 && rows >= 1 && isBuildableMapSize(columns, rows);
}

std::string mapSizeRefusal(int64_t columns, int64_t rows) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "A map of %lld x %lld cells cannot be made: at least 1 x 1 and at most %lld "
                "cells.",
                static_cast<long long>(columns), static_cast<long long>(rows),
                static_cast<long long>(kMaxMapCells));
  return buffer;
}

HexMap* makeNewMap(Window* parent, const NewMapRequest& request) {
  if (!isNewMapSize(request.columns, request.rows)) return nullptr;
  auto* map = new HexMap(parent);
  // The map already has its parent here, so when the layout fails it is deleted rather than left
  // behind without cells.
  if (!map->layOutHexagons(request.columns, request.rows)) {
    delete map;
    return nullptr;
  }
  // A height out of range is moved to the nearest bound, whereas a bad size is refused.
  const float height = std::clamp(request.height, kMinPaintedHeight, kMaxPaintedHeight);
  for (Cell* cell : map->cells) {
    setCellHeight(*cell, height);
    request.terrain.applyTo(*cell);
  }
  return map;
}
