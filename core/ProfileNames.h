#pragma once
// The settings of the main program: the one place that knows every section, value
// name, type and default. Every get reads the store at once and passes its default
// (a missing value is never an error); every set writes at once; nothing is cached.
// Texts are CP932.
#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// A dialog's saved placement; x -9999 means none is stored.
struct SavedWindowRect {
  int x = -9999;
  int y = -1;
  int cx = -1;
  int cy = -1;
};

// The automatic mail check. accessMode 0 off, 1 at the listed times, 2 every
// intervalMinutes; times as hour*100+minute, -1 an empty slot.
struct EmailScheduleSettings {
  int accessMode = 0;
  int intervalMinutes = 60;
  int times[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int displayDialog = 1;
};

// The six day colours as COLORREF (0x00BBGGRR).
struct DayColorSettings {
  COLORREF normal = 0x00C000;
  COLORREF saturday = 0xC00000;
  COLORREF sunday = 0x0000DF;
  COLORREF holiday = 0x0000DF;
  COLORREF myday = 0x00FFFF;
  COLORREF today = 0xFFFF00;
};

class CProfileNames {
 public:
  enum Section {
    secMainWindow,
    secMemoPad,
    secFontPage,
    secMusicPage,
    secGeneral,
    secStaffScroll,
    secBackGroundImage,
    secDirect3D,
    secColorPage,
    secEmail1Page,
    secEmail2Page,
    secNewMailDlgColumn,
    secLumiveraGeneralWnd,
    secDispAddress,
    secNotDispAddress,
    secCount
  };

  CProfileNames();

  const std::string& SectionName(Section s) const { return m_sections[s]; }

  BOOL GetMainWindowRect(int* x, int* y, int* cx, int* cy) const;
  void SetMainWindowRect(int x, int y, int cx, int cy) const;
  BOOL GetMemoPadRect(int* x, int* y, int* cx, int* cy) const;
  void SetMemoPadRect(int x, int y, int cx, int cy) const;

  void GetEndFont(std::string* face, int* points) const;
  void SetEndFont(const std::string& face, int points) const;
  void GetFrameRateFont(std::string* face, int* points) const;
  void SetFrameRateFont(const std::string& face, int points) const;
  void GetMarkeyFont(std::string* face, int* points) const;
  void SetMarkeyFont(const std::string& face, int points) const;
  void GetMemoFont(std::string* face, int* points) const;
  void SetMemoFont(const std::string& face, int points) const;
  int GetNoFPS() const;
  void SetNoFPS(int v) const;
  int GetStreamSpeed() const;
  void SetStreamSpeed(int v) const;

  int GetStartingMusic() const;
  void SetStartingMusic(int id) const;
  int GetMusicLoop() const;
  void SetMusicLoop(int v) const;
  std::string GetOuterMidiFile() const;
  void SetOuterMidiFile(const std::string& path) const;
  int GetEndingMusic() const;
  void SetEndingMusic(int id) const;

  // 0 until the first calendar start has been announced.
  int GetFirstStartMarker() const;
  void SetFirstStartMarker(int v) const;

  int GetScrollMode() const;
  void SetScrollMode(int v) const;
  std::string GetScrollText() const;
  void SetScrollText(const std::string& text) const;

  // n 1..6: the picture of month pair n; any other n gives "" without reading.
  std::string GetImageFile(int n) const;
  void SetImageFile(int n, const std::string& name) const;
  int GetUseString() const;
  void SetUseString(int v) const;

  int GetD3DMode() const;
  void SetD3DMode(int v) const;
  std::string GetDriverName() const;
  void SetDriverName(const std::string& name) const;
  void GetShadingObjectMode(int* shading, int* object) const;
  void SetShadingObjectMode(int shading, int object) const;
  int GetPolygonDetail() const;
  void SetPolygonDetail(int v) const;
  int GetNoImage() const;
  void SetNoImage(int v) const;
  int GetRenderRealtime() const;
  void SetRenderRealtime(int v) const;
  int GetRenderSpeed() const;
  void SetRenderSpeed(int v) const;

  void GetColors(DayColorSettings* colors) const;
  void SetColors(const DayColorSettings& colors) const;
  void GetColorModes(int* normMode, int* holidayMode, int* mydayMode, int* blink, int* blinkSpeed) const;
  void SetColorModes(int normMode, int holidayMode, int mydayMode, int blink, int blinkSpeed) const;

  void GetEmailSchedule(EmailScheduleSettings* s) const;
  void SetEmailSchedule(const EmailScheduleSettings& s) const;
  void GetEmailDisplay(int* autoRead, int* loop, int* dispMode) const;
  void SetEmailDisplay(int autoRead, int loop, int dispMode) const;

  void GetNewMailColumns(int widths[5]) const;
  void SetNewMailColumns(const int widths[5]) const;

  // FALSE when none is stored (x is -9999); the outputs are filled either way.
  BOOL LoadWindowRect(SavedWindowRect* rect, int windowId) const;
  void SaveWindowRect(const SavedWindowRect& rect, int windowId) const;

  // The address list of a kind (show 1: DispAddress, 0: NotDispAddress). Loading
  // hands each stored entry to add() in order and stops at the first missing or
  // empty value or the first one that add() refuses. Saving writes the entries up
  // to the first empty one and deletes the value after the last one written.
  void LoadAddressList(const std::function<bool(const std::string&)>& add, int show) const;
  void SaveAddressList(const std::vector<std::string>& entries, int show) const;

 private:
  int GetInt(Section s, const char* name, int def) const;
  void SetInt(Section s, const char* name, int v) const;
  std::string GetText(Section s, const char* name, const char* def) const;
  void SetText(Section s, const char* name, const std::string& v) const;
  BOOL GetRect(Section s, int* x, int* y, int* cx, int* cy) const;
  void SetRect(Section s, int x, int y, int cx, int cy) const;
  void GetFont(const char* face, const char* size, int def, std::string* f, int* p) const;
  void SetFont(const char* face, const char* size, const std::string& f, int p) const;

  std::string m_sections[secCount];
};

// The process-wide settings object.
CProfileNames& TheProfileNames();
