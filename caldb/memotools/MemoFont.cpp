/*
 * Builds the memo font from the face and point size in the settings.
 */
#include "caldb/memotools/MemoFont.h"

#include <string>

#include "core/ProfileNames.h"
#include "platform/Fonts.h"

QFont CreateMemoFont() {
  std::string face;
  int points = 0;
  TheProfileNames().GetMemoFont(&face, &points);
  return MapFont(face, points);
}
