// The settings sheet: its tabs, its close button and close box, what it tells its
// owner, and where it opens.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include "core/HostDialogs.h"
#include "core/ProfileNames.h"
#include "shared/UserMessages.h"
#include "tests/settings/SheetFixture.h"

namespace settingstest {
namespace {

using Sheet = SheetTest;

// Captions, template ids and the built state are checked by index, so the two arrays must stay in
// tab order and the same length as the tab count asserted before the loop.
TEST_F(Sheet, NinePagesInTabOrderAndOnlyTheShownOneIsBuilt) {
  CControlPanel& s = Open();
  EXPECT_EQ(s.GetWindowText(), CP932("Lumivera2001 動作設定"));
  EXPECT_EQ(s.GetOwner(), owner.get());
  const char* captions[] = {"画面", "色", "ﾌｫﾝﾄ", "Eﾒｰﾙ接続", "Eﾒｰﾙ設定", "3D設定", "音楽設定", "ﾙｰﾙ", "ｽﾀｯﾌﾛｰﾙ"};
  const UINT templates[] = {165, 166, 162, 191, 200, 154, 155, 161, 163};
  ASSERT_EQ(s.GetTabControl()->count(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(s.GetTabControl()->tabText(i), QString::fromUtf8(captions[i])) << i;
    EXPECT_EQ(s.GetPage(i)->GetTemplateId(), templates[i]) << i;
    EXPECT_EQ(s.GetPage(i)->IsCreated(), i == 0) << i;
  }
  auto* close = s.GetDlgItemAs<QPushButton>(CControlPanel::IDC_CLOSE);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QString::fromUtf8("閉じる"));
  EXPECT_FALSE(close->isDefault());
  EXPECT_FALSE(close->autoDefault());
  // The close button sits in the strip added below the pages, 7 pixels from the right.
  EXPECT_EQ(close->geometry().right() + 1, s.width() - 7);
  EXPECT_GT(close->geometry().top(), s.GetTabControl()->geometry().bottom());
}

// Qt leaves a child hidden when it is created under a parent already on the screen, until it is
// shown itself. The sheet is therefore shown before the tab changes that build these pages.
TEST_F(Sheet, APageFirstShownWhileTheSheetIsOnTheScreenShowsItsControls) {
  CControlPanel& s = Open();
  s.show();
  ShowTab(1);
  EXPECT_TRUE(s.GetPage(1)->GetDlgItem(CColorPage::IDC_SATURDAY)->isVisible());
  ShowTab(3);
  EXPECT_TRUE(s.GetPage(3)->GetDlgItem(CEmailPage::IDC_PROFILES)->isVisible());
  // What a page hides at its start stays hidden.
  EXPECT_FALSE(s.GetPage(3)->GetDlgItem(CEmailPage::IDC_TIMES)->isVisible());
}

TEST_F(Sheet, NoButtonOfAnyPageIsADefaultButton) {
  CControlPanel& s = Open();
  for (int i = 0; i < CControlPanel::kPageCount; ++i) {
    // A page is built when first shown; without this the search below would find no buttons and
    // the test would pass without checking anything.
    ShowTab(i);
    for (QPushButton* b : s.GetPage(i)->findChildren<QPushButton*>()) {
      EXPECT_FALSE(b->isDefault()) << i << " " << b->text().toStdString();
      // In a dialog, a button with autoDefault can become the default one when it gets the focus,
      // so isDefault alone would not be enough.
      EXPECT_FALSE(b->autoDefault()) << i << " " << b->text().toStdString();
    }
  }
}

TEST_F(Sheet, EnterInAFieldPressesNothing) {
  CControlPanel& s = Open();
  s.show();
  ShowTab(3);
  CPropertyPage* mail = s.GetPage(3);
  Click(mail, CEmailPage::IDC_MODE_TIMES);
  auto* time = mail->GetDlgItemAs<QLineEdit>(CEmailPage::IDC_TIME);
  // The field holds a valid time, so an add button pressed by Enter would have something to put in
  // the list, which must stay empty.
  time->setText("07:00");
  time->setFocus();
  QTest::keyClick(time, Qt::Key_Return);
  Pump();
  EXPECT_TRUE(s.IsAlive());
  EXPECT_EQ(mail->GetDlgItemAs<QListWidget>(CEmailPage::IDC_TIMES)->count(), 0);
  EXPECT_TRUE(owner->Of(UM_CONTROLPANEL_CLOSED).empty());
}

TEST_F(Sheet, TheCloseBoxSavesNothingAndAsksForNoRebuild) {
  CControlPanel& s = Open();
  ShowTab(8);  // the staff roll page, left on the built-in roll
  // An unsaved choice on the active page, which the close box must drop.
  Click(s.GetPage(8), CStaffrollPage::IDC_NONE);
  s.close();
  Pump();
  EXPECT_FALSE(s.IsAlive());
  // The whole list is compared, so the owner must be told exactly once; the last value, 0, asks
  // for no rebuild.
  EXPECT_EQ(owner->Of(UM_CONTROLPANEL_CLOSED), (std::vector<Posted>{{UM_CONTROLPANEL_CLOSED, 0, 0}}));
  // The first page was left and saved; the staff roll page was not saved.
  EXPECT_TRUE(Has("BackGroundImage", "UseString"));
  EXPECT_FALSE(Has("StaffScroll", "ScrollMode"));
}

TEST_F(Sheet, EscapeClosesLikeTheCloseBox) {
  CControlPanel& s = Open();
  s.show();
  ShowTab(8);
  Click(s.GetPage(8), CStaffrollPage::IDC_NONE);
  // The key goes to a control on the page, not to the sheet, so it has to find its way up from
  // there.
  QTest::keyClick(s.GetPage(8)->GetDlgItem(CStaffrollPage::IDC_NONE), Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(s.IsAlive());
  EXPECT_EQ(owner->Of(UM_CONTROLPANEL_CLOSED), (std::vector<Posted>{{UM_CONTROLPANEL_CLOSED, 0, 0}}));
  EXPECT_FALSE(Has("StaffScroll", "ScrollMode"));
}

TEST_F(Sheet, APageNeverShownWritesNothing) {
  CControlPanel& s = Open();
  Pump();  // shown, so it has a place to store
  s.close();
  Pump();
  // Only the sheet's own placement is stored.
  for (const std::string& v : StoredValues()) EXPECT_EQ(v.rfind("LumiveraGeneralWnd/Window0_", 0), 0u) << v;
  // With nothing stored the loop above would pass without checking anything.
  EXPECT_FALSE(StoredValues().empty());
}

TEST_F(Sheet, TheCloseButtonSavesTheActivePageOnly) {
  CControlPanel& s = Open();
  ShowTab(8);
  Click(s.GetPage(8), CStaffrollPage::IDC_NONE);
  ClickClose();
  Pump();
  EXPECT_FALSE(s.IsAlive());
  // The same choice that the close box drops is stored here as 1.
  EXPECT_EQ(Dword("StaffScroll", "ScrollMode"), 1);
  EXPECT_EQ(owner->Of(UM_CONTROLPANEL_CLOSED), (std::vector<Posted>{{UM_CONTROLPANEL_CLOSED, 0, 0}}));
}

TEST_F(Sheet, ThreeDChangesAskForARebuildOnlyThroughTheCloseButton) {
  // Flat shading, saved by leaving the page: the close box still posts 0.
  {
    CControlPanel& s = Open();
    ShowTab(5);
    Click(s.GetPage(5), CDirect3DPage::IDC_FLAT);
    ShowTab(6);
    // Leaving the page has already stored the change, yet closing by the close box must still post
    // 0.
    EXPECT_EQ(Dword("Direct3D", "ShadingMode"), 1);
    s.close();
    Pump();
  }
  // The same with the close button posts 1, the rule page active (it saves nothing).
  {
    CControlPanel& s = Open();
    ShowTab(5);
    // The first half stored flat shading, so this is a real change again.
    Click(s.GetPage(5), CDirect3DPage::IDC_GOURAUD);
    ShowTab(7);
    ClickClose();
    Pump();
  }
  // The owner outlives both sheets, so it holds one message from each, in closing order.
  EXPECT_EQ(owner->Of(UM_CONTROLPANEL_CLOSED),
            (std::vector<Posted>{{UM_CONTROLPANEL_CLOSED, 0, 0}, {UM_CONTROLPANEL_CLOSED, 0, 1}}));
}

TEST_F(Sheet, TheNoPictureBoxAsksForARebuildEvenWhenClickedBack) {
  CControlPanel& s = Open();
  Click(s.GetPage(0), CBackgroundImagePage::IDC_NO_IMAGE);
  Click(s.GetPage(0), CBackgroundImagePage::IDC_NO_IMAGE);
  // Read before the sheet is closed: the click itself writes the setting. Two clicks bring the box
  // back to where it began, but the change is still remembered for the close button.
  EXPECT_EQ(Dword("Direct3D", "NoImage"), 1);
  ClickClose();
  Pump();
  EXPECT_EQ(owner->Of(UM_CONTROLPANEL_CLOSED), (std::vector<Posted>{{UM_CONTROLPANEL_CLOSED, 0, 1}}));
}

TEST_F(Sheet, ReopensAtTheTopLeftCornerItWasClosedAt) {
  SavedWindowRect none;
  // Nothing is stored yet, so the position found later can only come from this test.
  EXPECT_FALSE(TheProfileNames().LoadWindowRect(&none, 0));
  QSize size;
  {
    CControlPanel& s = Open();
    s.SetPlacementPosition(140, 90);
    size = s.size();
    RECT r{};
    ASSERT_TRUE(s.GetPlacement(&r));
    s.close();
    Pump();
    SavedWindowRect saved;
    ASSERT_TRUE(TheProfileNames().LoadWindowRect(&saved, 0));
    EXPECT_EQ(saved.x, r.left);
    EXPECT_EQ(saved.y, r.top);
    // The stored form is corner plus width and height, while the placement gives edges, so the
    // size is the difference of the edges.
    EXPECT_EQ(saved.cx, r.right - r.left);
    EXPECT_EQ(saved.cy, r.bottom - r.top);
  }
  CControlPanel& again = Open();
  RECT r{};
  ASSERT_TRUE(again.GetPlacement(&r));
  // Compared with the literal position set on the first sheet, not with the saved record, so
  // storing and restoring are checked together.
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.top, 90);
  // Its own size, not the saved one.
  EXPECT_EQ(again.size(), size);
}

TEST_F(Sheet, TheSettingsOnlyRunShowsTheSheetAndEndsWhenItCloses) {
  CControlPanelHostDlg host;
  AfxSetMainWnd(&host);
  bool sawSheet = false;
  // DoModal blocks, so the closing step is queued before it and runs from the host's own event
  // loop. It looks for the sheet among the top-level windows, since the test never gets a pointer
  // to it.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* s = qobject_cast<CControlPanel*>(w); s && s->IsAlive()) {
        sawSheet = s->GetOwner() == &host && s->isVisible();
        SendCommand(s, CControlPanel::IDC_CLOSE);
      }
  });
  // Closing the sheet is what ends the host; nothing in this test closes the host directly.
  EXPECT_EQ(host.DoModal(), IDOK);
  EXPECT_TRUE(sawSheet);
  // The host is a local about to be destroyed, so the fixture's owner is made the main window
  // again.
  AfxSetMainWnd(owner.get());
}

}  // namespace
}  // namespace settingstest
