#pragma once
// Fonts by the face names the system uses (Japanese Windows faces map to the
// installed Japanese fonts; "" is the default face).
#include <QFont>
#include <string>

QFont MapFont(const std::string& cp932Face, double points);
// The face name a font is known by in the system (CP932).
std::string SystemFaceName(const QFont& font);
