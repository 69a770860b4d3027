#pragma once
// Window messages of the mail check.
#include "platform/WinTypes.h"

inline constexpr UINT UM_MAILRECV_CLOSED = WM_USER + 3008;  // receive dialog -> its owner; 0 / 0
inline constexpr UINT UM_NEXT_PROFILE = WM_USER + 3200;     // receive dialog -> itself
inline constexpr UINT UM_HOST_RESOLVED = WM_USER + 3201;    // host lookup -> receive dialog
inline constexpr UINT UM_POP3_FINISHED = WM_USER + 3300;    // counts / result
inline constexpr UINT UM_POP3_PROGRESS = WM_USER + 3301;    // progress code / 0
inline constexpr UINT UM_POP3_RETRIEVING = WM_USER + 3302;  // messages handled so far / total

// The counts of UM_POP3_FINISHED: the new mails and the total, each a number of
// its own (32 bits each), so that neither limits the other.
static_assert(sizeof(WPARAM) >= 8, "the finished counts need a 64-bit wParam");
constexpr WPARAM MakePop3Counts(unsigned newMails, unsigned total) {
  return (static_cast<WPARAM>(total) << 32) | newMails;
}
constexpr unsigned Pop3NewMails(WPARAM counts) { return static_cast<unsigned>(counts & 0xFFFFFFFFu); }
constexpr unsigned Pop3Total(WPARAM counts) { return static_cast<unsigned>(counts >> 32); }
