/*
 * Checks the settings accessors against the registry store beneath them, in both directions:
 * values written by literal section and value name must come back through the getters, and values
 * saved through the setters must appear under those names. The literals are the point, since
 * settings already stored are found only by them. Every access goes through the one shared
 * accessor object, and the defaults can only be seen while the store holds no value of that name.
 * The later tests cover the rules beyond plain reading: placements without a size, image numbers
 * out of range, and address lists that end at a gap or a refused entry.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/ProfileNames.h"
#include "platform/Registry.h"

namespace {

const CProfileNames& P() { return TheProfileNames(); }

// Every default of the settings table, read through the store by its literal
// section and value names, on a fresh store.
TEST(ProfileNames, AFreshStoreGivesEveryDefault) {
  // One row of the table: where the value is stored, its expected default, and a getter reduced to
  // a single int so that all rows can share one loop.
  struct Int {
    const char* section;
    const char* name;
    int def;
    std::function<int()> get;
  };
  // One getter delivers both the shading and the object mode, so this and the next lambda each
  // pick out one of them.
  auto shading = [] {
    int s, o;
    P().GetShadingObjectMode(&s, &o);
    return s;
  };
  auto object = [] {
    int s, o;
    P().GetShadingObjectMode(&s, &o);
    return o;
  };
  // The member pointer selects the colour a row looks at. The fields start at 1, which is no
  // default in the table, so a field the getter forgot to fill would fail its row.
  auto colors = [](COLORREF DayColorSettings::*f) {
    return [f] {
      DayColorSettings c;
      c.normal = 1;
      c.saturday = 1;
      c.sunday = 1;
      c.holiday = 1;
      c.myday = 1;
      c.today = 1;
      P().GetColors(&c);
      return static_cast<int>(c.*f);
    };
  };
  // The index follows the getter's parameters: 0 to 2 are the normal, holiday and myday modes, 3
  // the blink flag and 4 the blink speed. The array starts uninitialised, so the getter has to
  // fill all five.
  auto modes = [](int i) {
    return [i] {
      int v[5];
      P().GetColorModes(&v[0], &v[1], &v[2], &v[3], &v[4]);
      return v[i];
    };
  };
  // Index 0 is the access mode, 1 the interval, 2 the dialog flag, and 3 to 14 are times[0] to
  // times[11]. The 9s are no default of any of them, so an unfilled field shows.
  auto sched = [](int i) {
    return [i] {
      EmailScheduleSettings s;
      s.accessMode = 9;
      s.intervalMinutes = 9;
      s.displayDialog = 9;
      for (int& t : s.times) t = 9;
      P().GetEmailSchedule(&s);
      return i == 0 ? s.accessMode : i == 1 ? s.intervalMinutes : i == 2 ? s.displayDialog : s.times[i - 3];
    };
  };
  auto display = [](int i) {
    return [i] {
      int v[3];
      P().GetEmailDisplay(&v[0], &v[1], &v[2]);
      return v[i];
    };
  };
  auto column = [](int i) {
    return [i] {
      int w[5];
      P().GetNewMailColumns(w);
      return w[i];
    };
  };
  // Checks two things with one int. The face starts as "x" and must come back empty, which is its
  // default. If it does not, the result is -12345, which matches no size, and the row fails.
  auto fontSize = [](int which) {
    return [which] {
      std::string f = "x";
      int p = 0;
      switch (which) {
        case 0:
          P().GetEndFont(&f, &p);
          break;
        case 1:
          P().GetFrameRateFont(&f, &p);
          break;
        case 2:
          P().GetMarkeyFont(&f, &p);
          break;
        default:
          P().GetMemoFont(&f, &p);
      }
      return f.empty() ? p : -12345;
    };
  };
  // The colours are COLORREF values with blue in the high byte and red in the low one: 0xC00000
  // for Saturday is a blue, 0x0000DF for Sunday a red.
  const std::vector<Int> table = {
      {"FontPage", "EndPointSize", 15, fontSize(0)},
      {"FontPage", "FrameRatePointSize", 20, fontSize(1)},
      {"FontPage", "MarkeyPointSize", 20, fontSize(2)},
      {"FontPage", "MemoPointSize", 15, fontSize(3)},
      {"FontPage", "NoFPS", 0, [] { return P().GetNoFPS(); }},
      {"FontPage", "StreamSpeed", 60, [] { return P().GetStreamSpeed(); }},
      {"MusicPage", "StartingMusic", 179, [] { return P().GetStartingMusic(); }},
      {"MusicPage", "Loop", 1, [] { return P().GetMusicLoop(); }},
      {"MusicPage", "EndingMusic", 177, [] { return P().GetEndingMusic(); }},
      {"General", "FirstStart", 0, [] { return P().GetFirstStartMarker(); }},
      {"StaffScroll", "ScrollMode", 0, [] { return P().GetScrollMode(); }},
      {"BackGroundImage", "UseString", 1, [] { return P().GetUseString(); }},
      {"Direct3D", "D3DMode", 0, [] { return P().GetD3DMode(); }},
      {"Direct3D", "ShadingMode", 0, shading},
      {"Direct3D", "ObjectMode", 0, object},
      {"Direct3D", "PolygonDetail", 3, [] { return P().GetPolygonDetail(); }},
      {"Direct3D", "NoImage", 1, [] { return P().GetNoImage(); }},
      {"Direct3D", "RenderRealtime", 1, [] { return P().GetRenderRealtime(); }},
      {"Direct3D", "RenderSpeed", 7, [] { return P().GetRenderSpeed(); }},
      {"ColorPage", "ColorNormal", 0x00C000, colors(&DayColorSettings::normal)},
      {"ColorPage", "ColorSaturday", 0xC00000, colors(&DayColorSettings::saturday)},
      {"ColorPage", "ColorSunday", 0x0000DF, colors(&DayColorSettings::sunday)},
      {"ColorPage", "ColorHoliday", 0x0000DF, colors(&DayColorSettings::holiday)},
      {"ColorPage", "ColorMyday", 0x00FFFF, colors(&DayColorSettings::myday)},
      {"ColorPage", "ColorToday", 0xFFFF00, colors(&DayColorSettings::today)},
      {"ColorPage", "NormMode", 2, modes(0)},
      {"ColorPage", "HolidayMode", 0, modes(1)},
      {"ColorPage", "MydayMode", 0, modes(2)},
      {"ColorPage", "", 1, modes(3)},
      {"ColorPage", "BlinkSpeed", 500, modes(4)},
      {"Email1Page", "AccessMode", 0, sched(0)},
      {"Email1Page", "AccessList", 60, sched(1)},
      {"Email1Page", "DisplayDialog", 1, sched(2)},
      {"Email2Page", "AutoRead", 1, display(0)},
      {"Email2Page", "Loop", 0, display(1)},
      {"Email2Page", "DispMode", 1, display(2)},
      {"NewMailDlgColumn", "Column1", 125, column(0)},
      {"NewMailDlgColumn", "Column2", 150, column(1)},
      {"NewMailDlgColumn", "Column3", 150, column(2)},
      {"NewMailDlgColumn", "Column4", 240, column(3)},
      {"NewMailDlgColumn", "Column5", 75, column(4)},
  };
  // Index 3 + i reads times[i], and -1 marks an unused time.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(sched(3 + i)(), -1) << "AccessList_" << i;
  // Each row reads its default before it writes its own value, as the store keeps what is written.
  // Rows with a shared getter do not disturb each other, because a write touches one name only.
  for (const Int& row : table) {
    SCOPED_TRACE(std::string(row.section) + "/" + row.name);
    EXPECT_EQ(row.get(), row.def);
    // The getter reads exactly this section and value name.
    ASSERT_TRUE(registry::SetDword(row.section, row.name, row.def + 1));
    // StartingMusic, for example, goes from 179 to 180. Flags with the default 1 must come back as
    // 2, so the getters may not reduce a stored number to 0 or 1.
    EXPECT_EQ(row.get(), row.def + 1);
  }
  // Text values and their defaults.
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(P().GetImageFile(n), "image0" + std::to_string(n - 1));
  EXPECT_EQ(P().GetOuterMidiFile(), "");
  EXPECT_EQ(P().GetScrollText(), "");
  EXPECT_EQ(P().GetDriverName(), "");
  // The number in the value name is the getter's own argument, while the default name counts from
  // zero: image 3 is stored as "Image3" and defaults to "image02".
  registry::SetString("BackGroundImage", "Image3", "IMAGE07");
  EXPECT_EQ(P().GetImageFile(3), "IMAGE07");
  registry::SetString("MusicPage", "OuterMidiFile", "/x.mid");
  EXPECT_EQ(P().GetOuterMidiFile(), "/x.mid");
}

TEST(ProfileNames, SavedPlacementsNeedAPositiveSize) {
  // The 7s are markers that show whether a failed load wrote to its outputs.
  int x = 7, y = 7, cx = 7, cy = 7;
  EXPECT_FALSE(P().GetMainWindowRect(&x, &y, &cx, &cy));
  // A width of 0 makes the whole placement count as not saved, although the position and height
  // are usable.
  P().SetMainWindowRect(10, 20, 0, 300);
  EXPECT_FALSE(P().GetMainWindowRect(&x, &y, &cx, &cy));
  EXPECT_EQ(x, 7);  // untouched
  P().SetMainWindowRect(10, 20, 400, 300);
  EXPECT_TRUE(P().GetMainWindowRect(&x, &y, &cx, &cy));
  EXPECT_EQ((std::vector<int>{x, y, cx, cy}), (std::vector<int>{10, 20, 400, 300}));
  EXPECT_EQ(registry::GetDword("MainWindow", "xSize"), 400);

  // Unlike the main window's getter, this one overwrites its output even when it returns false:
  // the caller's 1 and 4 become -9999 and -1. A caller must therefore test the result before using
  // the rectangle.
  SavedWindowRect r{1, 2, 3, 4};
  EXPECT_FALSE(P().LoadWindowRect(&r, 156));
  EXPECT_EQ(r.x, -9999);
  EXPECT_EQ(r.cy, -1);
  P().SaveWindowRect({5, 6, 70, 80}, 156);
  EXPECT_TRUE(P().LoadWindowRect(&r, 156));
  // The dialog's id is part of the value name, which keeps the placements apart.
  EXPECT_EQ(registry::GetDword("LumiveraGeneralWnd", "Window156_cx"), 70);
  EXPECT_FALSE(P().LoadWindowRect(&r, 0));  // each dialog has its own
}

TEST(ProfileNames, BlinkFlagIsTheSectionsDefaultValue) {
  // The fourth argument is the blink flag and the fifth the speed. The flag is saved as 0, the
  // opposite of its default, so that the return to 1 after the deletion below can be noticed.
  P().SetColorModes(1, 1, 1, 0, 250);
  EXPECT_EQ(registry::GetDword("ColorPage", ""), 0);
  int v[5];
  P().GetColorModes(&v[0], &v[1], &v[2], &v[3], &v[4]);
  EXPECT_EQ(v[3], 0);
  EXPECT_EQ(v[4], 250);
  registry::DeleteValue("ColorPage", "");
  P().GetColorModes(&v[0], &v[1], &v[2], &v[3], &v[4]);
  EXPECT_EQ(v[3], 1);
}

// Numbers outside the range are ignored on saving and give an empty name on loading, instead of
// reaching a value such as "Image7".
TEST(ProfileNames, ImageFilesOutsideOneToSixAreEmptyAndNeverWritten) {
  P().SetImageFile(0, "x");
  P().SetImageFile(7, "x");
  EXPECT_EQ(P().GetImageFile(0), "");
  EXPECT_EQ(P().GetImageFile(7), "");
  EXPECT_FALSE(registry::GetString("BackGroundImage", "Image0").has_value());
  EXPECT_FALSE(registry::GetString("BackGroundImage", "Image7").has_value());
}

// Collects what the load offers. The callback's false tells the loader that an entry was refused,
// which ends the load. The second parameter picks the section: 1 is DispAddress, 0 is
// NotDispAddress.
std::vector<std::string> LoadList(int show) {
  std::vector<std::string> out;
  P().LoadAddressList(
      [&](const std::string& e) {
        if (std::find(out.begin(), out.end(), e) != out.end()) return false;  // duplicates refused
        out.push_back(e);
        return true;
      },
      show);
  return out;
}

TEST(ProfileNames, AddressListsStopAtTheDeletedValueAndAtDuplicates) {
  // Five entries fill address0000 to address0004. The three saved next overwrite 0000 to 0002 and
  // remove 0003, so "e" remains in 0004 but cannot be reached, as loading ends at the gap.
  P().SaveAddressList({"a", "b", "c", "d", "e"}, 1);
  P().SaveAddressList({"x", "y", "z"}, 1);
  // The value after the last one written is deleted; older ones beyond it stay.
  EXPECT_FALSE(registry::GetString("DispAddress", "address0003").has_value());
  EXPECT_EQ(registry::GetString("DispAddress", "address0004"), "e");
  EXPECT_EQ(LoadList(1), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_TRUE(LoadList(0).empty());  // the other kind has its own section

  registry::SetString("NotDispAddress", "address0000", "A");
  registry::SetString("NotDispAddress", "address0001", "A");
  registry::SetString("NotDispAddress", "address0002", "B");
  // The second "A" is refused and ends the load, so "B" is not offered although it is no
  // duplicate.
  EXPECT_EQ(LoadList(0), (std::vector<std::string>{"A"}));

  // Saving stops at the first empty entry.
  P().SaveAddressList({"p", "", "q"}, 0);
  // The "A" stored above in address0001 must be gone as well, or the load would go on from "p" to
  // it and then to "B".
  EXPECT_EQ(LoadList(0), (std::vector<std::string>{"p"}));
}

TEST(ProfileNames, ScheduleRoundTripsInTheNamesTheTrayManagerReads) {
  EmailScheduleSettings s;
  s.accessMode = 1;
  s.intervalMinutes = 15;
  // Three times are set, 800 to 802, and the other nine hold -1. The index in the value name has
  // two digits, so times[2] is found under AccessList_02.
  for (int i = 0; i < 12; ++i) s.times[i] = i < 3 ? 800 + i : -1;
  s.displayDialog = 0;
  P().SetEmailSchedule(s);
  EXPECT_EQ(registry::GetDword("Email1Page", "AccessMode"), 1);
  EXPECT_EQ(registry::GetDword("Email1Page", "AccessList"), 15);
  EXPECT_EQ(registry::GetDword("Email1Page", "AccessList_02"), 802);
  EXPECT_EQ(registry::GetDword("Email1Page", "AccessList_11"), -1);
  EmailScheduleSettings back;
  P().GetEmailSchedule(&back);
  EXPECT_EQ(back.intervalMinutes, 15);
  EXPECT_EQ(back.times[1], 801);
  EXPECT_EQ(back.displayDialog, 0);
}

TEST(ProfileNames, FontsWriteSizeAndFace) {
  // Size and face are two separate values, so both are read back through the getter and the face
  // also by its literal name.
  P().SetMemoFont("IPAGothic", 12);
  std::string f;
  int p;
  P().GetMemoFont(&f, &p);
  EXPECT_EQ(f, "IPAGothic");
  EXPECT_EQ(p, 12);
  EXPECT_EQ(registry::GetString("FontPage", "MemoFaceName"), "IPAGothic");
}

}  // namespace
