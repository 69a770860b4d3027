/*
 * Keeps times as hours * 100 + minutes in a fixed set of slots, where a negative value marks a
 * free one. AddTime parses the text, looks for a duplicate and then fills a slot; RemoveTime turns
 * text back into the same number to free it.
 */
#include "settings/ScheduleTimes.h"

#include <cstdio>

namespace schedule_times {

int LeadingDigits(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    // Also keeps the sum from overflowing: it never exceeds 10000009.
    if (value > 1000000) break;  // far beyond any valid time or interval
  }
  return static_cast<int>(value);
}

bool ParseTime(const std::string& text, int* hours, int* minutes) {
  // "7:30" fails because its colon is at index 1; "07:5" passes as 7 and 5.
  if (text.size() < 3 || text[2] != ':') return false;
  const int h = LeadingDigits(text);
  const int m = LeadingDigits(text.substr(3));
  if (h > 23 || m >= 60) return false;
  *hours = h;
  *minutes = m;
  return true;
}

std::string FormatTime(int value) {
  char text[16];
  // 705 splits into 7 and 5 and gives "07:05".
  std::snprintf(text, sizeof text, "%02d:%02d", value / 100 % 100, value % 100);
  return text;
}

AddResult AddTime(EmailScheduleSettings& schedule, const std::string& text, int* value) {
  if (text.empty()) return AddResult::kEmpty;
  int h = 0, m = 0;
  if (!ParseTime(text, &h, &m)) return AddResult::kBadFormat;
  const int v = h * 100 + m;
  // Set before the slots are searched, so the caller gets the time for a duplicate or a full
  // schedule too.
  if (value) *value = v;
  // All slots are compared before one is filled, as a free slot may come before the duplicate.
  for (int slot : schedule.times)
    if (slot == v) return AddResult::kDuplicate;
  for (int& slot : schedule.times)
    if (slot < 0) {
      slot = v;
      return AddResult::kAdded;
    }
  return AddResult::kFull;
}

void RemoveTime(EmailScheduleSettings& schedule, const std::string& text) {
  const int v = LeadingDigits(text) * 100 + (text.size() > 3 ? LeadingDigits(text.substr(3)) : 0);
  for (int& slot : schedule.times)
    if (slot == v) slot = -1;
}

int IntervalFromText(const std::string& text) {
  bool allDigits = !text.empty();
  for (char c : text) allDigits = allDigits && c >= '0' && c <= '9';
  // "12a" gives 480, whereas "0" is a number and is raised to 1.
  if (!allDigits) return kMaxInterval;
  const int v = LeadingDigits(text);
  if (v < kMinInterval) return kMinInterval;
  if (v > kMaxInterval) return kMaxInterval;
  return v;
}

}  // namespace schedule_times
