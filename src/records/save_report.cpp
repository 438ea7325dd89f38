/*
 * Builds the message in a fixed buffer; snprintf cuts longer text and still terminates it.
 */
#include "records/save_report.h"

#include <cstdio>
#include <cstring>

std::string writeFailureText(const WriteResult& result) {
  char text[512];
  std::snprintf(text, sizeof text, "Could not save \"%s\": %s. Nothing on disk was changed.",
                result.file.filename().c_str(), std::strerror(result.error));
  return text;
}
