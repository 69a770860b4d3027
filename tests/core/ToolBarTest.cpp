// The main toolbar on a real parent window.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <vector>

#include "core/MainToolBar.h"
#include "platform/Cp932.h"
#include "platform/Dialog.h"

namespace {

// A parent that records the commands its children send.
class CommandSink : public CDialog {
 public:
  CommandSink() : CDialog(0) {}
  // The low word of wParam carries the command id. TRUE reports the command as handled.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  // Kept in order of arrival, so that a test can compare it with the order of the buttons.
  std::vector<int> commands;
};

// Sorts by the real x positions, so the result shows the layout on screen and not merely the order
// of the button table.
std::vector<int> ButtonCommandsInOrder(const CMainToolBar& bar) {
  // Left to right as laid out.
  std::vector<std::pair<int, int>> byX;
  for (const CMainToolBar::Button& b : CMainToolBar::Buttons())
    byX.emplace_back(bar.ButtonOf(b.command)->x(), b.command);
  std::sort(byX.begin(), byX.end());
  std::vector<int> commands;
  for (auto& [x, c] : byX) commands.push_back(c);
  return commands;
}

TEST(MainToolBar, TwelveButtonsInOrderWithSeparatorsBeforeTheSecondEighthAndEleventh) {
  CommandSink parent;
  parent.resize(800, 300);
  ASSERT_TRUE(parent.Create());
  CMainToolBar bar;
  ASSERT_TRUE(bar.CreateBar(&parent, 102, FALSE));
  EXPECT_EQ(parent.GetDlgItem(102), &bar);
  // This order is what the user sees, and the last check below compares the commands received with
  // it.
  EXPECT_EQ(ButtonCommandsInOrder(bar), (std::vector<int>{1, 1010, 1013, 1012, 1014, 1011, 1007, 1003, 2, 1031, 3, 4}));
  // A separator is a gap between neighbouring buttons.
  const auto& buttons = CMainToolBar::Buttons();
  // Starts at 1 because each button is compared with the one before it. Without a separator the
  // next button starts no further right than the previous one ends. The indexes count from zero,
  // so 1, 7 and 10 are the second, eighth and eleventh buttons.
  for (std::size_t i = 1; i < buttons.size(); ++i) {
    const QToolButton* prev = bar.ButtonOf(buttons[i - 1].command);
    const QToolButton* cur = bar.ButtonOf(buttons[i].command);
    const bool gap = cur->x() > prev->x() + prev->width();
    EXPECT_EQ(gap, i == 1 || i == 7 || i == 10) << "before button " << i;
  }
  // Each button sends its command to the parent.
  for (const auto& b : buttons) QTest::mouseClick(bar.ButtonOf(b.command), Qt::LeftButton);
  EXPECT_EQ(parent.commands, ButtonCommandsInOrder(bar));
}

TEST(MainToolBar, LabelsComeFromTheStringTableAndSetTheBarsHeight) {
  CommandSink parent;
  parent.resize(800, 300);
  ASSERT_TRUE(parent.Create());

  CMainToolBar plain;
  ASSERT_TRUE(plain.CreateBar(&parent, 102, FALSE));
  for (const auto& b : CMainToolBar::Buttons()) EXPECT_TRUE(plain.ButtonOf(b.command)->text().isEmpty());
  // The height without labels is the measure for the labelled bar further down.
  const int buttonHeight = plain.ButtonOf(1)->height();
  EXPECT_GT(plain.height(), buttonHeight) << "without labels the bar keeps its own height";
  EXPECT_EQ(plain.y() + plain.height(), 300) << "along the parent's bottom";
  EXPECT_EQ(plain.width(), 800);

  // Both bars live on the same parent under different ids, so their sizes can be compared
  // directly.
  CMainToolBar labelled;
  ASSERT_TRUE(labelled.CreateBar(&parent, 103, TRUE));
  EXPECT_EQ(labelled.ButtonOf(1)->text(), QString::fromUtf8("終了"));
  EXPECT_EQ(labelled.ButtonOf(1031)->text(), QString::fromUtf8("一覧"));
  EXPECT_EQ(labelled.ButtonOf(4)->text(), QString::fromUtf8("ﾜﾝﾎﾟ"));
  EXPECT_EQ(labelled.ButtonOf(3)->text(), QString::fromUtf8("Ver"));
  // With labels the bar is exactly as high as its buttons, while the plain bar above is higher
  // than its own. Both still end at the parent's bottom edge, 300.
  EXPECT_EQ(labelled.height(), labelled.ButtonOf(1)->height());
  EXPECT_EQ(labelled.y() + labelled.height(), 300);
  EXPECT_GT(labelled.ButtonOf(1)->height(), buttonHeight);
  // All buttons are as wide as the widest.
  for (const auto& b : CMainToolBar::Buttons())
    EXPECT_EQ(labelled.ButtonOf(b.command)->width(), labelled.ButtonOf(1)->width());
}

TEST(MainToolBar, ImagesAreSixteenByFifteenWithATransparentBackground) {
  const std::vector<QPixmap> images = CMainToolBar::LoadImages();
  // There are thirteen images for twelve buttons, so the number of images must not be taken for
  // the number of buttons.
  ASSERT_EQ(images.size(), 13u);
  for (const QPixmap& p : images) {
    EXPECT_EQ(p.size(), QSize(16, 15));
    const QImage i = p.toImage();
    // Alpha 0 in the top left corner shows that the background colour was turned into
    // transparency.
    EXPECT_EQ(qAlpha(i.pixel(0, 0)), 0) << "the corner is background";
    int drawn = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) drawn += qAlpha(i.pixel(x, y)) != 0;
    // An image has 240 pixels. More than 20 must remain visible, which catches one that the
    // transparency has wiped out completely.
    EXPECT_GT(drawn, 20);
  }
  // Each button shows its own image: no two used images are alike.
  for (std::size_t a = 0; a < images.size(); ++a)
    for (std::size_t b = a + 1; b < images.size(); ++b)
      EXPECT_FALSE(images[a].toImage() == images[b].toImage()) << a << " " << b;
}

TEST(MainToolBar, TipsComeFromTheirSourceAndAButtonWithoutTextHasNone) {
  CommandSink parent;
  ASSERT_TRUE(parent.Create());
  CMainToolBar bar;
  ASSERT_TRUE(bar.CreateBar(&parent, 102, TRUE));
  EXPECT_EQ(bar.TipOf(1), "") << "no source, no tip";
  // The source is asked by command id and returns CP932 bytes, which TipOf passes on unchanged. An
  // empty string means that the button has no tip, just like having no source at all.
  bar.SetTipSource([](int command) { return command == 1 ? CP932("終わります") : std::string(); });
  EXPECT_EQ(bar.TipOf(1), CP932("終わります"));
  EXPECT_EQ(bar.TipOf(1010), "");
}

}  // namespace
