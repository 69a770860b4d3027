/*
 * Asks the calendar window for its version once; while no such window exists, a later call may try
 * again.
 */
#include "tray/VersionCheck.h"

#include "platform/Wnd.h"
#include "shared/UserMessages.h"
#include "tray/MainProgram.h"

CVersionCheck::Result CVersionCheck::TryOnce() {
  if (m_done) return kNotMade;
  HWND calendar = main_program::FindCalendarWindow();
  if (!calendar) return kNotMade;
  // Set before the send, so the attempt counts whatever comes back.
  m_done = true;
  m_answer = ::SendMessage(calendar, UM_QUERY_VERSION, 0, 0);
  return m_answer == kProtocolVersion ? kMatched : kMismatch;
}
