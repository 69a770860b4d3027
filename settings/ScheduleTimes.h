#pragma once
// The mail-check schedule as the mail connection page edits it: times typed as
// "HH:MM" (24 hours) into twelve slots, and the interval in minutes.
#include <string>

#include "core/ProfileNames.h"

namespace schedule_times {

inline constexpr int kMinInterval = 1;
inline constexpr int kMaxInterval = 480;

enum class AddResult {
  kEmpty,      // nothing typed: nothing happens
  kBadFormat,  // string 5711
  kDuplicate,  // a slot holds the time already: nothing happens, no message
  kFull,       // string 5712
  kAdded,
};

// The value of the digits at the start of text (reading stops at the first other
// character; none gives 0). A sign is no digit: "-1" reads as 0.
int LeadingDigits(const std::string& text);
// "HH:MM": a colon at index 2, hours 0..23 and minutes 0..59 read as digits from
// the start and from index 3. FALSE for anything else.
bool ParseTime(const std::string& text, int* hours, int* minutes);
// hours * 100 + minutes as "%02d:%02d".
std::string FormatTime(int value);
// Adds a typed time into the first free slot; *value gets hours * 100 + minutes.
AddResult AddTime(EmailScheduleSettings& schedule, const std::string& text, int* value = nullptr);
// Frees every slot that holds the time of the text (as shown in the list).
void RemoveTime(EmailScheduleSettings& schedule, const std::string& text);
// The interval an edit's text stands for: a number below 1 counts as 1, one above
// 480 as 480, and so does a text that is no number (the empty text included).
int IntervalFromText(const std::string& text);

}  // namespace schedule_times
