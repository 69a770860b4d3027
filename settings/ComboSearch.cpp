/*
 * Searches a combo box in a circle, testing each entry at most once.
 */
#include "settings/ComboSearch.h"

#include <QComboBox>

int SelectComboByPrefix(QComboBox* combo, const QString& prefix, int after) {
  const int count = combo->count();
  for (int step = 1; step <= count; ++step) {
    // The second modulo keeps the index from going negative: with 3 entries and after at -3, step
    // 1 gives -2, then 1.
    const int i = ((after + step) % count + count) % count;
    if (combo->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
      combo->setCurrentIndex(i);
      return i;
    }
  }
  return -1;
}
