/*
 * Filters and sorts a month's named days by moving the items themselves, and copies a list where
 * the source has to stay whole.
 */
#include "view3d/NamedDayLists.h"

#include <list>
#include <memory>

void SortNamedDaysOfMonth(CMarqueeItemList& given, int month, CMarqueeItemList& sorted) {
  // A selection sort: the item with the smallest day, the earliest of equal days.
  std::list<std::unique_ptr<AnivDayItem>> left;
  // RemoveHead hands over ownership, so an item of another month is destroyed here and given ends
  // up empty.
  while (auto item = given.RemoveHead())
    if (item->month == month) left.push_back(std::move(item));
  while (!left.empty()) {
    auto smallest = left.begin();
    for (auto it = std::next(left.begin()); it != left.end(); ++it)
      if ((*it)->day < (*smallest)->day) smallest = it;
    // The item is moved out before its node is erased, which then destroys only an empty pointer.
    sorted.AddTail(std::move(*smallest));
    left.erase(smallest);
  }
}

void CopyNamedDays(const CMarqueeItemList& from, CMarqueeItemList& to) {
  for (const AnivDayItem& item : from) to.AddTail(std::make_unique<AnivDayItem>(item));
}
