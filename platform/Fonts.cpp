/*
 * Translates between Windows face names and installed fonts through one table, kFaces, which
 * MapFont reads from left to right and SystemFaceName from right to left.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "platform/Cp932.h"

namespace {
struct FaceMap {
  const char* system;  // UTF-8
  const char* installed;
};
// Windows' Japanese faces and the installed fonts that stand in for them.
const FaceMap kFaces[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},  {"ＭＳ ゴシック", "IPAGothic"},
    {"MS Gothic", "IPAGothic"},        {"ＭＳ Ｐ明朝", "IPAPMincho"}, {"ＭＳ 明朝", "IPAMincho"},
    {"MS UI Gothic", "IPAPGothic"},
};
}  // namespace

QFont MapFont(const std::string& cp932Face, double points) {
  QFont f = QGuiApplication::font();
  std::string face = cp932::ToUtf8(cp932Face);
  QString family = QString::fromStdString(face);
  for (const FaceMap& m : kFaces)
    if (face == m.system) family = QString::fromUtf8(m.installed);
  if (family.isEmpty()) family = QStringLiteral("IPAPGothic");
  // The two further families are fallbacks for when the first is not installed.
  f.setFamilies({family, QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  if (points > 0) f.setPointSizeF(points);
  return f;
}

std::string SystemFaceName(const QFont& font) {
  QString family = font.family();
  // Several faces share an installed font and the first row wins, so table order matters:
  // IPAPGothic comes back as "ＭＳ Ｐゴシック", not "MS PGothic".
  for (const FaceMap& m : kFaces)
    if (family == QString::fromUtf8(m.installed)) return cp932::FromUtf8(m.system);
  return cp932::FromQString(family);
}
