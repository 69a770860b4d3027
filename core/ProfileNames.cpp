/*
 * Maps each setting of the program to a section and value name in the profile store and supplies
 * the default used when nothing is stored. The public getters and setters go through GetInt,
 * SetInt, GetText and SetText, which turn a Section into its name and call the platform's profile
 * functions. Nothing is cached here: a getter reads the store on each call and a setter writes at
 * once. Settings with numbered names build them with small helpers, so that loading and saving
 * agree.
 */
#include "core/ProfileNames.h"

#include <cstdio>

#include "core/ProfileKeys.h"
#include "platform/Registry.h"

namespace pk = profile_keys;

namespace {
// Value names shared by several sections.
const char kX[] = "xPosition", kY[] = "yPosition", kCx[] = "xSize", kCy[] = "ySize";
// Named once because the getter and the setter of the marker must use the same value name.
const char kFirstStart[] = "FirstStart";
}  // namespace

// Section values index this array directly, so the order of the names must match the order of that
// enumeration. A name inserted in the wrong place would shift the later settings into other
// sections.
CProfileNames::CProfileNames()
    : m_sections{
          pk::kMainWindow,  pk::kMemoPad,          pk::kFontPage,           pk::kMusicPage,   pk::kGeneral,
          pk::kStaffScroll, pk::kBackGroundImage,  pk::kDirect3D,           pk::kColorPage,   pk::kEmail1Page,
          pk::kEmail2Page,  pk::kNewMailDlgColumn, pk::kLumiveraGeneralWnd, pk::kDispAddress, pk::kNotDispAddress} {}

// The one shared instance, built on first use. Its methods are const because they change the store
// and not the object.
CProfileNames& TheProfileNames() {
  static CProfileNames names;
  return names;
}

int CProfileNames::GetInt(Section s, const char* name, int def) const {
  return GetProfileInt(m_sections[s], name, def);
}
void CProfileNames::SetInt(Section s, const char* name, int v) const { WriteProfileInt(m_sections[s], name, v); }
std::string CProfileNames::GetText(Section s, const char* name, const char* def) const {
  return GetProfileString(m_sections[s], name, def);
}
void CProfileNames::SetText(Section s, const char* name, const std::string& v) const {
  WriteProfileString(m_sections[s], name, v);
}

// Reads the size first and gives up before touching the outputs, so on FALSE the caller's four
// variables keep what they held. A caller can therefore preset them with its own defaults.
BOOL CProfileNames::GetRect(Section s, int* x, int* y, int* cx, int* cy) const {
  int w = GetInt(s, kCx, -1), h = GetInt(s, kCy, -1);
  // A missing size reads as -1 and fails here, as does a stored size of 0. The position is not
  // tested: a missing x or y is handed on as -1 with TRUE.
  if (w <= 0 || h <= 0) return FALSE;
  *x = GetInt(s, kX, -1);
  *y = GetInt(s, kY, -1);
  *cx = w;
  *cy = h;
  return TRUE;
}

// Writes four separate values in the same names that GetRect reads, with no check, so a size of
// zero or less is stored but later reads as no rectangle.
void CProfileNames::SetRect(Section s, int x, int y, int cx, int cy) const {
  SetInt(s, kX, x);
  SetInt(s, kY, y);
  SetInt(s, kCx, cx);
  SetInt(s, kCy, cy);
}

BOOL CProfileNames::GetMainWindowRect(int* x, int* y, int* cx, int* cy) const {
  return GetRect(secMainWindow, x, y, cx, cy);
}
void CProfileNames::SetMainWindowRect(int x, int y, int cx, int cy) const { SetRect(secMainWindow, x, y, cx, cy); }
BOOL CProfileNames::GetMemoPadRect(int* x, int* y, int* cx, int* cy) const { return GetRect(secMemoPad, x, y, cx, cy); }
void CProfileNames::SetMemoPadRect(int x, int y, int cx, int cy) const { SetRect(secMemoPad, x, y, cx, cy); }

// Each font is a pair of values in the font section. A face never stored comes back as an empty
// string, which the caller has to handle; only the size has a real default, passed in by the
// public getter.
void CProfileNames::GetFont(const char* face, const char* size, int def, std::string* f, int* p) const {
  *f = GetText(secFontPage, face, "");
  *p = GetInt(secFontPage, size, def);
}
void CProfileNames::SetFont(const char* face, const char* size, const std::string& f, int p) const {
  SetInt(secFontPage, size, p);  // the size first, then the face
  SetText(secFontPage, face, f);
}

void CProfileNames::GetEndFont(std::string* f, int* p) const { GetFont("EndFaceName", "EndPointSize", 15, f, p); }
void CProfileNames::SetEndFont(const std::string& f, int p) const { SetFont("EndFaceName", "EndPointSize", f, p); }
void CProfileNames::GetFrameRateFont(std::string* f, int* p) const {
  GetFont("FrameRateFaceName", "FrameRatePointSize", 20, f, p);
}
void CProfileNames::SetFrameRateFont(const std::string& f, int p) const {
  SetFont("FrameRateFaceName", "FrameRatePointSize", f, p);
}
void CProfileNames::GetMarkeyFont(std::string* f, int* p) const {
  GetFont("MarkeyFaceName", "MarkeyPointSize", 20, f, p);
}
void CProfileNames::SetMarkeyFont(const std::string& f, int p) const {
  SetFont("MarkeyFaceName", "MarkeyPointSize", f, p);
}
void CProfileNames::GetMemoFont(std::string* f, int* p) const { GetFont("MemoFaceName", "MemoPointSize", 15, f, p); }
void CProfileNames::SetMemoFont(const std::string& f, int p) const { SetFont("MemoFaceName", "MemoPointSize", f, p); }
int CProfileNames::GetNoFPS() const { return GetInt(secFontPage, "NoFPS", 0); }
void CProfileNames::SetNoFPS(int v) const { SetInt(secFontPage, "NoFPS", v); }
int CProfileNames::GetStreamSpeed() const { return GetInt(secFontPage, "StreamSpeed", 60); }
void CProfileNames::SetStreamSpeed(int v) const { SetInt(secFontPage, "StreamSpeed", v); }

// The default is returned only when no value is stored. Any stored number comes back as it is,
// without a range check, and this holds for the other integer settings too.
int CProfileNames::GetStartingMusic() const { return GetInt(secMusicPage, "StartingMusic", 179); }
void CProfileNames::SetStartingMusic(int id) const { SetInt(secMusicPage, "StartingMusic", id); }
int CProfileNames::GetMusicLoop() const { return GetInt(secMusicPage, "Loop", 1); }
void CProfileNames::SetMusicLoop(int v) const { SetInt(secMusicPage, "Loop", v); }
std::string CProfileNames::GetOuterMidiFile() const { return GetText(secMusicPage, "OuterMidiFile", ""); }
void CProfileNames::SetOuterMidiFile(const std::string& path) const { SetText(secMusicPage, "OuterMidiFile", path); }
int CProfileNames::GetEndingMusic() const { return GetInt(secMusicPage, "EndingMusic", 177); }
void CProfileNames::SetEndingMusic(int id) const { SetInt(secMusicPage, "EndingMusic", id); }

// A marker never written reads as 0, so storing 0 cannot be told from not having stored one.
int CProfileNames::GetFirstStartMarker() const { return GetInt(secGeneral, kFirstStart, 0); }
void CProfileNames::SetFirstStartMarker(int v) const { SetInt(secGeneral, kFirstStart, v); }

int CProfileNames::GetScrollMode() const { return GetInt(secStaffScroll, "ScrollMode", 0); }
void CProfileNames::SetScrollMode(int v) const { SetInt(secStaffScroll, "ScrollMode", v); }
std::string CProfileNames::GetScrollText() const { return GetText(secStaffScroll, "ScrollText", ""); }
void CProfileNames::SetScrollText(const std::string& t) const { SetText(secStaffScroll, "ScrollText", t); }

// Images are numbered from 1 to 6 in the value names but from 0 in the default file names: n = 1
// reads "Image1" and falls back to "image00", n = 6 reads "Image6" and falls back to "image05".
// Any other n gives an empty string without reading the store.
std::string CProfileNames::GetImageFile(int n) const {
  if (n < 1 || n > 6) return std::string();
  char name[16], def[16];
  std::snprintf(name, sizeof name, "Image%d", n);
  std::snprintf(def, sizeof def, "image%02d", n - 1);
  return GetText(secBackGroundImage, name, def);
}
void CProfileNames::SetImageFile(int n, const std::string& file) const {
  // The same range as in GetImageFile; a number outside it is dropped silently and nothing is
  // written.
  if (n < 1 || n > 6) return;
  char name[16];
  std::snprintf(name, sizeof name, "Image%d", n);
  SetText(secBackGroundImage, name, file);
}
int CProfileNames::GetUseString() const { return GetInt(secBackGroundImage, "UseString", 1); }
void CProfileNames::SetUseString(int v) const { SetInt(secBackGroundImage, "UseString", v); }

int CProfileNames::GetD3DMode() const { return GetInt(secDirect3D, "D3DMode", 0); }
void CProfileNames::SetD3DMode(int v) const { SetInt(secDirect3D, "D3DMode", v); }
std::string CProfileNames::GetDriverName() const { return GetText(secDirect3D, "DriverName", ""); }
void CProfileNames::SetDriverName(const std::string& n) const { SetText(secDirect3D, "DriverName", n); }
void CProfileNames::GetShadingObjectMode(int* shading, int* object) const {
  *shading = GetInt(secDirect3D, "ShadingMode", 0);
  *object = GetInt(secDirect3D, "ObjectMode", 0);
}
void CProfileNames::SetShadingObjectMode(int shading, int object) const {
  SetInt(secDirect3D, "ShadingMode", shading);
  SetInt(secDirect3D, "ObjectMode", object);
}
int CProfileNames::GetPolygonDetail() const { return GetInt(secDirect3D, "PolygonDetail", 3); }
void CProfileNames::SetPolygonDetail(int v) const { SetInt(secDirect3D, "PolygonDetail", v); }
int CProfileNames::GetNoImage() const { return GetInt(secDirect3D, "NoImage", 1); }
void CProfileNames::SetNoImage(int v) const { SetInt(secDirect3D, "NoImage", v); }
int CProfileNames::GetRenderRealtime() const { return GetInt(secDirect3D, "RenderRealtime", 1); }
void CProfileNames::SetRenderRealtime(int v) const { SetInt(secDirect3D, "RenderRealtime", v); }
int CProfileNames::GetRenderSpeed() const { return GetInt(secDirect3D, "RenderSpeed", 7); }
void CProfileNames::SetRenderSpeed(int v) const { SetInt(secDirect3D, "RenderSpeed", v); }

namespace {
// One row ties a value name to the member of DayColorSettings it fills and to the default colour.
// The member pointer lets GetColors and SetColors share the table, so a new colour needs only one
// more row here.
struct ColorName {
  const char* name;
  COLORREF DayColorSettings::*field;
  COLORREF def;
};
// A COLORREF holds red in its lowest byte and blue in its third, the reverse of the usual web
// order: 0x0000DF is a red, 0xC00000 a blue, 0x00FFFF yellow and 0xFFFF00 cyan.
const ColorName kColors[] = {
    {"ColorNormal", &DayColorSettings::normal, 0x00C000}, {"ColorSaturday", &DayColorSettings::saturday, 0xC00000},
    {"ColorSunday", &DayColorSettings::sunday, 0x0000DF}, {"ColorHoliday", &DayColorSettings::holiday, 0x0000DF},
    {"ColorMyday", &DayColorSettings::myday, 0x00FFFF},   {"ColorToday", &DayColorSettings::today, 0xFFFF00},
};
// The blink flag is the section's unnamed default value.
const char kBlink[] = "";
}  // namespace

void CProfileNames::GetColors(DayColorSettings* c) const {
  for (const ColorName& n : kColors)
    c->*n.field = static_cast<COLORREF>(GetInt(secColorPage, n.name, static_cast<int>(n.def)));
}
void CProfileNames::SetColors(const DayColorSettings& c) const {
  // Colours are stored as plain integers; the cast to int here and the cast back in GetColors keep
  // the value unchanged.
  for (const ColorName& n : kColors) SetInt(secColorPage, n.name, static_cast<int>(c.*n.field));
}
void CProfileNames::GetColorModes(int* norm, int* holiday, int* myday, int* blink, int* speed) const {
  *norm = GetInt(secColorPage, "NormMode", 2);
  *holiday = GetInt(secColorPage, "HolidayMode", 0);
  *myday = GetInt(secColorPage, "MydayMode", 0);
  *blink = GetInt(secColorPage, kBlink, 1);
  *speed = GetInt(secColorPage, "BlinkSpeed", 500);
}
// Writes the same five values that GetColorModes reads, so a name changed in one must be changed
// in the other.
void CProfileNames::SetColorModes(int norm, int holiday, int myday, int blink, int speed) const {
  SetInt(secColorPage, "NormMode", norm);
  SetInt(secColorPage, "HolidayMode", holiday);
  SetInt(secColorPage, "MydayMode", myday);
  SetInt(secColorPage, kBlink, blink);
  SetInt(secColorPage, "BlinkSpeed", speed);
}

namespace {
// Builds the name of one scheduled time with a two-digit index: 0 gives "AccessList_00" and 11
// gives "AccessList_11".
std::string TimeName(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s_%02d", pk::kAccessList, i);
  return buf;
}
}  // namespace

// The interval lies under the bare name "AccessList", next to the numbered times that are derived
// from it. A time never stored reads as -1, so times must have room for kScheduleTimes entries and
// its users must expect that value.
void CProfileNames::GetEmailSchedule(EmailScheduleSettings* s) const {
  s->accessMode = GetInt(secEmail1Page, pk::kAccessMode, pk::kAccessModeDefault);
  for (int i = 0; i < pk::kScheduleTimes; ++i)
    s->times[i] = GetInt(secEmail1Page, TimeName(i).c_str(), pk::kAccessTimeDefault);
  s->intervalMinutes = GetInt(secEmail1Page, pk::kAccessList, pk::kAccessIntervalDefault);
  s->displayDialog = GetInt(secEmail1Page, pk::kDisplayDialog, pk::kDisplayDialogDefault);
}
void CProfileNames::SetEmailSchedule(const EmailScheduleSettings& s) const {
  SetInt(secEmail1Page, pk::kAccessMode, s.accessMode);
  // Every slot is written, unused ones included, so a time cleared to -1 replaces the one stored
  // earlier. The temporary name lives until the call has returned, which makes c_str() valid here.
  for (int i = 0; i < pk::kScheduleTimes; ++i) SetInt(secEmail1Page, TimeName(i).c_str(), s.times[i]);
  SetInt(secEmail1Page, pk::kAccessList, s.intervalMinutes);
  SetInt(secEmail1Page, pk::kDisplayDialog, s.displayDialog);
}

// "Loop" is also a value name in the music section; the two do not clash because each is read with
// its own section.
void CProfileNames::GetEmailDisplay(int* autoRead, int* loop, int* dispMode) const {
  *autoRead = GetInt(secEmail2Page, "AutoRead", 1);
  *loop = GetInt(secEmail2Page, "Loop", 0);
  *dispMode = GetInt(secEmail2Page, "DispMode", 1);
}
void CProfileNames::SetEmailDisplay(int autoRead, int loop, int dispMode) const {
  SetInt(secEmail2Page, "AutoRead", autoRead);
  SetInt(secEmail2Page, "Loop", loop);
  SetInt(secEmail2Page, "DispMode", dispMode);
}

namespace {
// Names and default widths are parallel arrays, matched by index, so "Column4" defaults to 240.
// Both must keep the same length as the loops below.
const char* const kColumns[5] = {"Column1", "Column2", "Column3", "Column4", "Column5"};
const int kColumnDefaults[5] = {125, 150, 150, 240, 75};
}  // namespace

// The parameter is really a pointer, so the 5 is not enforced: the caller must pass an array with
// at least five elements.
void CProfileNames::GetNewMailColumns(int widths[5]) const {
  for (int i = 0; i < 5; ++i) widths[i] = GetInt(secNewMailDlgColumn, kColumns[i], kColumnDefaults[i]);
}
void CProfileNames::SetNewMailColumns(const int widths[5]) const {
  for (int i = 0; i < 5; ++i) SetInt(secNewMailDlgColumn, kColumns[i], widths[i]);
}

namespace {
// Joins the window's id and the part into one name, so all windows share a section: id 3 with "cx"
// gives "Window3_cx".
std::string WindowValue(int id, const char* part) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "Window%d_%s", id, part);
  return buf;
}
}  // namespace

// Unlike GetRect, this fills the whole structure even when it returns FALSE, so a caller must not
// use the fields without looking at the result.
BOOL CProfileNames::LoadWindowRect(SavedWindowRect* r, int id) const {
  r->x = GetInt(secLumiveraGeneralWnd, WindowValue(id, "x").c_str(), -9999);
  r->y = GetInt(secLumiveraGeneralWnd, WindowValue(id, "y").c_str(), -1);
  r->cx = GetInt(secLumiveraGeneralWnd, WindowValue(id, "cx").c_str(), -1);
  r->cy = GetInt(secLumiveraGeneralWnd, WindowValue(id, "cy").c_str(), -1);
  // Only x decides whether a rectangle was saved; -9999 stands for a missing value because -1 can
  // be a real position. The size is not checked and may be -1 even with TRUE.
  return r->x == -9999 ? FALSE : TRUE;
}
// Because x alone marks a saved rectangle, an x of exactly -9999 would later load as none.
void CProfileNames::SaveWindowRect(const SavedWindowRect& r, int id) const {
  SetInt(secLumiveraGeneralWnd, WindowValue(id, "x").c_str(), r.x);
  SetInt(secLumiveraGeneralWnd, WindowValue(id, "y").c_str(), r.y);
  SetInt(secLumiveraGeneralWnd, WindowValue(id, "cx").c_str(), r.cx);
  SetInt(secLumiveraGeneralWnd, WindowValue(id, "cy").c_str(), r.cy);
}

namespace {
// Pads to at least four digits: 7 gives "address0007".
std::string AddressName(int i) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "address%04d", i);
  return buf;
}
}  // namespace

// Reads consecutive entries from 0 and hands each to the callback. The list ends at the first
// missing or empty entry, or when add returns false, so a gap hides what follows it. A nonzero
// show picks the displayed addresses.
void CProfileNames::LoadAddressList(const std::function<bool(const std::string&)>& add, int show) const {
  Section s = show ? secDispAddress : secNotDispAddress;
  for (int i = 0;; ++i) {
    std::string entry = GetText(s, AddressName(i).c_str(), "");
    if (entry.empty() || !add(entry)) break;
  }
}

void CProfileNames::SaveAddressList(const std::vector<std::string>& entries, int show) const {
  Section s = show ? secDispAddress : secNotDispAddress;
  int i = 0;
  // An empty string ends the list, since loading would stop there anyway. Two entries are stored
  // as 0000 and 0001 and value 0002 is deleted; with an empty second entry only 0000 is stored and
  // 0001 is deleted. An empty list deletes 0000, so the next load finds nothing.
  for (; i < static_cast<int>(entries.size()) && !entries[i].empty(); ++i)
    SetText(s, AddressName(i).c_str(), entries[i]);
  // Loading stops here; older values beyond stay but are never read.
  registry::DeleteValue(m_sections[s], AddressName(i));
}
