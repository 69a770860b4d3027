#pragma once
// The calendar window's handling of a month's named-day list: the items of
// another month are dropped, the rest sorted by day (items of one day keep
// their order), and the ticker queue filled with copies of the sorted list.
#include "view3d/marquee/MarqueeItemList.h"

// Takes every item out of given; the items of that month go to sorted by day.
void SortNamedDaysOfMonth(CMarqueeItemList& given, int month, CMarqueeItemList& sorted);
// Appends copies of every item of from, in order.
void CopyNamedDays(const CMarqueeItemList& from, CMarqueeItemList& to);
