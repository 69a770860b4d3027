#pragma once
// The counts of UM_POP3_FINISHED (shared/UserMessages.h): the new mails and the
// total, each a number of its own (32 bits each), so that neither limits the other.
#include "platform/WinTypes.h"
#include "shared/UserMessages.h"

static_assert(sizeof(WPARAM) >= 8, "the finished counts need a 64-bit wParam");
constexpr WPARAM MakePop3Counts(unsigned newMails, unsigned total) {
  return (static_cast<WPARAM>(total) << 32) | newMails;
}
constexpr unsigned Pop3NewMails(WPARAM counts) { return static_cast<unsigned>(counts & 0xFFFFFFFFu); }
constexpr unsigned Pop3Total(WPARAM counts) { return static_cast<unsigned>(counts >> 32); }
