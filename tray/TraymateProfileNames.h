#pragma once
// The tray manager's access to the settings store: the mail-check schedule that
// the main program's mail settings page writes, and the tray manager's own window
// rectangles. Every read passes its default and goes to the store at once; nothing
// is cached.
#include <string>

#include "platform/WinTypes.h"

class CTraymateProfileNames {
 public:
  enum Section { secEmail1Page, secTraymateWnd, secCount };
  enum Value { valAccessMode, valAccessList, valCount };
  static constexpr int kTimes = 12;

  CTraymateProfileNames();

  const std::string& SectionName(Section s) const { return m_sections[s]; }
  const std::string& ValueName(Value v) const { return m_values[v]; }

  // Mode (0 off, 1 at the times, 2 every interval minutes), interval and the twelve
  // times (hour * 100 + minute, -1 an empty slot).
  void GetEmailSchedule(int* mode, int* interval, int times[kTimes]) const;

  // A window rectangle in screen pixels (left, top, right, bottom; right and
  // bottom exclusive), stored as 16 bytes under "wndid<template>". FALSE when no
  // value of exactly 16 bytes is stored.
  BOOL LoadWindowRect(int templateId, RECT* rect) const;
  void SaveWindowRect(int templateId, const RECT& rect) const;

 private:
  std::string m_sections[secCount];
  std::string m_values[valCount];
};
