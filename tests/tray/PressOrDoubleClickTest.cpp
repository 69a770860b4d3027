// The sorting of an X11 tray's left clicks into a press (held back for the
// double-click interval) or a double click.
#include <gtest/gtest.h>

#include "tests/tray/TrayTestSupport.h"
#include "tray/NotifyArea.h"
#include "tray/PressOrDoubleClick.h"

namespace {

using traytest::WaitUntil;

constexpr int kIntervalMs = 60;

struct Case {
  const char* name;
  std::vector<char> clicks;  // 'p' a press, 'd' a double click, '.' past the interval
  std::vector<UINT> told;
};

TEST(PressOrDoubleClick, APressIsToldOnlyWhenNoDoubleClickFollows) {
  const Case cases[] = {
      {"a press alone", {'p', '.'}, {WM_LBUTTONDOWN}},
      {"a double click", {'p', 'd', '.'}, {WM_LBUTTONDBLCLK}},
      {"two clicks far apart", {'p', '.', 'p', '.'}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"a double click, then a press", {'p', 'd', 'p', '.'}, {WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<UINT> told;
    CPressOrDoubleClick sorter(kIntervalMs, [&](UINT m) { told.push_back(m); });
    for (char click : c.clicks) {
      if (click == 'p') sorter.Press();
      if (click == 'd') sorter.DoubleClick();
      if (click == '.') {
        ASSERT_TRUE(WaitUntil([&] { return !sorter.IsHolding(); }));
        WaitUntil([] { return false; }, 2 * kIntervalMs);  // nothing more comes
      }
    }
    EXPECT_EQ(told, c.told);
  }
}

}  // namespace
