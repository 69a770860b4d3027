#pragma once
// The combo box's select-by-prefix search: the first entry after `after` whose text
// begins with the prefix (without regard to case), wrapping round to the entries up
// to `after`; selects it and returns its index, or -1 (selection unchanged).
#include <QString>

class QComboBox;

int SelectComboByPrefix(QComboBox* combo, const QString& prefix, int after);
