// The new-mail list over real profiles, stored mails and settings: filling, sort
// and filter with mails in two profiles, the outcomes without new mail, preview
// and hand-over to a calendar window through "readmail.tmp", the reading cycle,
// opening in the viewer, and marking all mails read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QTreeView>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ProfileNames.h"
#include "mail/read/MailFilterList.h"
#include "mail/read/NewMailDlg.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/WindowFind.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "shared/account/AccountList.h"
#include "tests/mail/read/MailTestFiles.h"
#include "tests/support/TestEnv.h"

namespace {

void Pump() {
  for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// A window that counts the messages it gets.
class RecordingDialog : public CDialog {
 public:
  RecordingDialog(const std::string& caption, std::vector<UINT> watched) : CDialog(900) {
    for (UINT m : watched)
      OnMessage(m, [this, m](WPARAM, LPARAM) {
        received.push_back(m);
        return LRESULT(0);
      });
    m_caption = caption;
    SetTemplateVisible(false);
  }
  ~RecordingDialog() override {
    if (IsAlive()) DestroyWindow();
  }
  int Count(UINT m) const { return static_cast<int>(std::count(received.begin(), received.end(), m)); }
  std::vector<UINT> received;

 protected:
  BOOL OnInitDialog() override {
    SetWindowText(m_caption);
    return TRUE;
  }

 private:
  std::string m_caption;
};

std::string Mail(const std::string& from, const std::string& subject, const std::string& date,
                 const std::string& body) {
  return "From: " + from + "\r\nTo: me@example.jp\r\nSubject: " + subject + "\r\nDate: " + date + "\r\n\r\n" + body +
         ".\r\n";
}

class NewMailListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_program = lumitest::MakeTempDir("program");
    CModulePath::OverrideForTesting(m_program);
    CAccountList accounts;
    accounts.SetPaths();
    accounts.Load();
    for (const char* name : {"home", "work"}) {
      MailProfile p;
      p.field[MailProfile::kName] = name;
      ASSERT_EQ(accounts.Add(p), 1);
    }
    ASSERT_GT(accounts.Save(), 0);
    for (auto pos = accounts.GetHeadPosition(); pos;) m_folders.push_back(accounts.GetNext(pos).Folder());
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      m_boxes.push_back(call.text);
      return IDOK;
    });
    m_host.Create(900);
  }
  void TearDown() override {
    m_list.reset();
    SetMessageBoxHook(nullptr);
    CModulePath::OverrideForTesting("");
  }

  std::string Store(int profile, int number, const std::string& bytes, bool indexed = true) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", number);
    const std::string path = m_folders[profile] + name;
    mailtest::WriteStoredMail(path, bytes);
    if (indexed) {
      std::string index = lumitest::FileExists(m_folders[profile] + "/newmessage.txt")
                              ? lumitest::ReadFile(m_folders[profile] + "/newmessage.txt")
                              : "";
      lumitest::WriteFile(m_folders[profile] + "/newmessage.txt", index + path + "\r\n");
    }
    return path;
  }
  // Three mails: two at home (one from an advertiser), one at work.
  void StoreThree() {
    m_taro =
        Store(0, 0,
              Mail("=?iso-2022-jp?b?GyRCOzNFREJATzobKEI=?= <taro@example.jp>",
                   "=?ISO-2022-JP?B?GyRCRnxLXDhsJE43b0w+GyhC?=", "Mon, 1 Jan 2024 10:00:00 +0900", "line one\r\n"));
    m_ads = Store(0, 1, Mail("Shop <spam@ads.example.com>", "SALE", "Wed, 3 Jan 2024 10:00:00 +0900", "buy\r\n"));
    m_boss =
        Store(1, 0, Mail("boss@corp.example", "=?UTF-8?B?5Lya6K2w?=", "Tue, 2 Jan 2024 01:00:00 +0000", "agenda\r\n"));
  }

  CNewMailDlg* OpenList(bool autoMode = false) {
    m_list = std::make_unique<CNewMailDlg>(&m_host);
    m_list->SetAutoMode(autoMode);
    m_list->Create(CNewMailDlg::kTemplateId, &m_host);
    return m_list.get();
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    CNewMailListCtrl& l = m_list->GetList();
    for (int r = 0; r < l.GetItemCount(); ++r) out.push_back(cp932::ToUtf8(l.GetItemText(r, column)));
    return out;
  }
  void ClickHeader(int column) {
    QHeaderView* header = m_list->GetList().GetView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  void ClickRow(int row) {
    QTreeView* v = m_list->GetList().GetView();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
    Pump();
  }
  std::string ReadMail() { return cp932::ToUtf8(lumitest::ReadFile(m_program + "/readmail.tmp")); }
  bool Closed() const { return m_host.Count(UM_NEWMAILLIST_CLOSED) > 0; }

  std::string m_program;
  std::vector<std::string> m_folders;
  std::vector<std::string> m_boxes;
  std::string m_taro, m_ads, m_boss;
  RecordingDialog m_host{"host", {UM_NEWMAILLIST_CLOSED}};
  std::unique_ptr<CNewMailDlg> m_list;
};

TEST_F(NewMailListTest, ListsEveryProfileNewestFirstAndSortsByColumn) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  StoreThree();
  CNewMailDlg* dlg = OpenList();
  Pump();
  ASSERT_TRUE(dlg->IsAlive());
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->GetWindowText(), LoadString(500));
  EXPECT_EQ(FindWindow("#32770", LoadString(500)), dlg->GetSafeHwnd());
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2024/01/03 10:00", "2024/01/02 10:00", "2024/01/01 10:00"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Shop <spam@ads.example.com>", "boss@corp.example",
                                                 "山田太郎 <taro@example.jp>"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"SALE", "会議", "日本語の件名"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"home", "work", "home"}));
  EXPECT_EQ(Column(2)[0], "me@example.jp");
  EXPECT_EQ(cp932::ToUtf8(dlg->GetPreviewText()), "-- Preview --");
  EXPECT_TRUE(m_boxes.empty());

  ClickHeader(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2024/01/01 10:00", "2024/01/02 10:00", "2024/01/03 10:00"}));
  ClickHeader(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2024/01/03 10:00", "2024/01/02 10:00", "2024/01/01 10:00"}));
  ClickHeader(1);  // texts without regard to case
  EXPECT_EQ(Column(1), (std::vector<std::string>{"boss@corp.example", "Shop <spam@ads.example.com>",
                                                 "山田太郎 <taro@example.jp>"}));
  ClickHeader(4);
  EXPECT_EQ(Column(4), (std::vector<std::string>{"home", "home", "work"}));
}

TEST_F(NewMailListTest, EqualDatesKeepTheirOrderInBothDirections) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  for (int i = 0; i < 4; ++i) Store(i % 2, i, Mail("a@x", "same " + std::to_string(i), "1 Jan 2024 10:00 +0900", ""));
  OpenList();
  Pump();
  const std::vector<std::string> inserted = {"same 0", "same 2", "same 1", "same 3"};
  EXPECT_EQ(Column(3), inserted);
  ClickHeader(0);
  EXPECT_EQ(Column(3), inserted);
}

TEST_F(NewMailListTest, AddressListsFilterTheSenders) {
  StoreThree();
  struct Case {
    int dispMode;
    int kind;
    std::vector<std::string> entries;
    std::vector<std::string> listed;
  };
  const std::vector<Case> cases = {
      {1, 0, {}, {"SALE", "会議", "日本語の件名"}},
      {1, 0, {"ads.example.com"}, {"会議", "日本語の件名"}},
      {1, 0, {"ADS.example.com"}, {"SALE", "会議", "日本語の件名"}},
      {1, 0, {"taro@example.jp", "corp.example"}, {"SALE"}},
      {0, 1, {"boss@corp.example"}, {"会議"}},
      {0, 1, {"example.jp", "ads.example.com"}, {"SALE", "日本語の件名"}},
  };
  for (const Case& c : cases) {
    TheProfileNames().SetEmailDisplay(0, 0, c.dispMode);
    TheProfileNames().SaveAddressList(c.entries, c.kind);
    TheProfileNames().SaveAddressList({}, 1 - c.kind);
    OpenList();
    Pump();
    EXPECT_EQ(Column(3), c.listed) << c.dispMode << " " << (c.entries.empty() ? "" : c.entries[0]);
    m_list.reset();
  }
}

TEST_F(NewMailListTest, EverythingFilteredOutMarksAllReadThenCloses) {
  for (bool autoMode : {false, true}) {
    SCOPED_TRACE(autoMode);
    m_boxes.clear();
    m_host.received.clear();
    StoreThree();
    TheProfileNames().SetEmailDisplay(1, 0, 0);  // show only listed senders, and the list is empty
    CNewMailDlg* dlg = OpenList(autoMode);
    Pump();
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(dlg->IsAlive());
    EXPECT_FALSE(dlg->isVisible());
    if (autoMode)
      EXPECT_TRUE(m_boxes.empty());
    else
      EXPECT_EQ(m_boxes, std::vector<std::string>{LoadString(5715)});
    for (const std::string& f : m_folders) EXPECT_FALSE(fsys::Exists(f + "/newmessage.txt"));
    for (const std::string& mail : {m_taro, m_ads, m_boss}) EXPECT_FALSE(fsys::Exists(mail));
    EXPECT_TRUE(fsys::Exists(m_folders[0] + "/OldMail/SALE.txt"));
    EXPECT_TRUE(fsys::Exists(m_folders[0] + "/OldMail/" + cp932::FromUtf8("日本語の件名.txt")));
    EXPECT_TRUE(fsys::Exists(m_folders[1] + "/OldMail/" + cp932::FromUtf8("会議.txt")));
    m_list.reset();
    for (const std::string& f : m_folders) fsys::RemoveFile(f + "/OldMail/SALE.txt");
  }
}

TEST_F(NewMailListTest, WithoutIndexFilesNothingIsTouched) {
  const std::string stored = Store(0, 0, Mail("a@x", "kept", "1 Jan 2024 10:00 +0900", "x\r\n"), false);
  for (bool autoMode : {false, true}) {
    m_boxes.clear();
    m_host.received.clear();
    OpenList(autoMode);
    Pump();
    EXPECT_TRUE(Closed());
    EXPECT_EQ(m_boxes.size(), autoMode ? 0u : 1u);
    EXPECT_TRUE(fsys::Exists(stored));
    EXPECT_FALSE(fsys::Exists(m_folders[0] + "/OldMail"));
    m_list.reset();
  }
}

TEST_F(NewMailListTest, AClickPreviewsWritesReadmailAndTellsTheCalendar) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  Store(0, 0, Mail("a@x", "b64", "1 Jan 2024 10:00 +0900", ""), false);
  // A Base64 body of short lines: the preview shows the first six non-empty ones once each.
  const std::string body = "MQ0KMg0KDQozDQo0DQo1DQo2DQo3DQo4DQo=";  // 1 2 (empty) 3 4 5 6 7 8
  Store(0, 1,
        "From: b64@example.jp\r\nSubject: Base64\r\nDate: 2 Jan 2024 10:00 +0900\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n" +
            body.substr(0, 10) + "\r\n" + body.substr(10) + "\r\n.\r\n");
  RecordingDialog calendar("Lumivera 2001", {UM_READ_MAIL});
  calendar.Create(900);
  CNewMailDlg* dlg = OpenList();
  Pump();
  ASSERT_EQ(dlg->GetList().GetItemCount(), 1);
  ClickRow(0);
  EXPECT_EQ(cp932::ToUtf8(dlg->GetPreviewText()), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  EXPECT_EQ(ReadMail(),
            "宛先    : \r\n送信元  : b64@example.jp\r\n題名    : Base64\r\n受信時刻: 2024/01/02 10:00\r\n\r\n"
            "1\r\n2\r\n\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n\r\n");
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);

  // A mail converted meanwhile: nothing is written and nothing is posted.
  lumitest::WriteFile(m_program + "/readmail.tmp", "previous");
  fsys::RemoveFile(m_folders[0] + "/msg00000001.mdt");
  ClickRow(0);
  EXPECT_EQ(lumitest::ReadFile(m_program + "/readmail.tmp"), "previous");
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);
  // A row named by an id the list does not know is ignored.
  dlg->PostMessage(CNewMailListCtrl::kPreviewMessage, 12345, 1);
  Pump();
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);
}

TEST_F(NewMailListTest, TheReadingCycleHandsOverEachMailOnRequestAndAClickStopsIt) {
  TheProfileNames().SetEmailDisplay(1, 0, 1);
  StoreThree();
  RecordingDialog calendar("Lumivera 2001", {UM_READ_MAIL});
  calendar.Create(900);
  CNewMailDlg* dlg = OpenList();
  Pump();
  // The first mail (newest first) went at once.
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);
  EXPECT_NE(ReadMail().find("題名    : SALE"), std::string::npos);
  EXPECT_TRUE(dlg->IsReading());
  // The 3D view asks for the next when it has scrolled one through.
  ::PostMessage(FindWindow("#32770", LoadString(500)), UM_NEXT_MAIL, 0, 0);
  Pump();
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 2);
  EXPECT_NE(ReadMail().find("題名    : 会議"), std::string::npos);
  // A click hands that row over and ends the cycle.
  ClickRow(0);
  EXPECT_FALSE(dlg->IsReading());
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 3);
  EXPECT_NE(ReadMail().find("題名    : SALE"), std::string::npos);
  dlg->PostMessage(UM_NEXT_MAIL, 0, 0);
  Pump();
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 3);
}

TEST_F(NewMailListTest, TheCycleEndsAfterTheLastRowUnlessItLoops) {
  for (int loop : {0, 1}) {
    SCOPED_TRACE(loop);
    TheProfileNames().SetEmailDisplay(1, loop, 1);
    Store(0, 0, Mail("a@x", "only", "1 Jan 2024 10:00 +0900", "x\r\n"));
    RecordingDialog calendar("Lumivera 2001", {UM_READ_MAIL});
    calendar.Create(900);
    CNewMailDlg* dlg = OpenList();
    Pump();
    EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);
    for (int i = 0; i < 3; ++i) {
      dlg->PostMessage(UM_NEXT_MAIL, 0, 0);
      Pump();
    }
    EXPECT_EQ(calendar.Count(UM_READ_MAIL), loop ? 4 : 1);
    EXPECT_EQ(dlg->IsReading(), loop == 1);
    m_list.reset();
    fsys::RemoveFile(m_folders[0] + "/newmessage.txt");
  }
}

// A program folder whose "Lumivera2001" only notes that it was started.
void InstallFakeCalendar(const std::string& folder, const std::string& marker) {
  const std::string script = folder + "/Lumivera2001";
  lumitest::WriteFile(script, "#!/bin/sh\necho started \"$#\" > '" + marker + "'\n");
  QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 200 && !lumitest::FileExists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return lumitest::FileExists(path);
}

TEST_F(NewMailListTest, WithoutACalendarTheCycleStartsOneAndWaitsForItsWindow) {
  TheProfileNames().SetEmailDisplay(1, 0, 1);
  StoreThree();
  const std::string marker = m_program + "/calendar-started";
  InstallFakeCalendar(m_program, marker);
  CNewMailDlg* dlg = OpenList();
  Pump();
  ASSERT_TRUE(WaitForFile(marker));
  EXPECT_EQ(lumitest::ReadFile(marker), "started 0\n");
  EXPECT_FALSE(lumitest::FileExists(m_program + "/readmail.tmp"));
  // The poll finds no calendar yet and goes on; once the window exists it hands over.
  dlg->SendMessage(WM_TIMER, CNewMailDlg::kCalendarTimer, 0);
  Pump();
  EXPECT_FALSE(lumitest::FileExists(m_program + "/readmail.tmp"));
  RecordingDialog calendar("Lumivera 2001", {UM_READ_MAIL});
  calendar.Create(900);
  dlg->SendMessage(WM_TIMER, CNewMailDlg::kCalendarTimer, 0);
  Pump();
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);
  EXPECT_NE(ReadMail().find("題名    : SALE"), std::string::npos);
}

TEST_F(NewMailListTest, OpenCopiesTheMailLastHandedOverIntoTmpAndOpensIt) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  StoreThree();
  // The viewer: an "xdg-open" of our own on the path, noting its argument.
  const std::string bin = lumitest::MakeTempDir("bin");
  const std::string opened = bin + "/opened";
  lumitest::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
  QFile::setPermissions(QString::fromStdString(bin + "/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + path).c_str(), 1);

  CNewMailDlg* dlg = OpenList();
  Pump();
  SendCommand(dlg, CNewMailDlg::IDC_OPEN);  // nothing selected: nothing happens
  Pump();
  EXPECT_FALSE(fsys::Exists(m_program + "/tmp"));

  ClickRow(2);  // the oldest: taro's
  const std::string handedOver = lumitest::ReadFile(m_program + "/readmail.tmp");
  dlg->GetList().SetItemSelected(2, FALSE);
  dlg->GetList().SetItemSelected(0, TRUE);  // another row selected now
  SendCommand(dlg, CNewMailDlg::IDC_OPEN);
  ASSERT_TRUE(WaitForFile(opened));
  const std::string copy = lumitest::ReadFile(opened);
  EXPECT_EQ(copy.rfind(m_program + "/tmp/", 0), 0u);
  EXPECT_EQ(copy.substr(copy.size() - 4), ".txt");
  EXPECT_EQ(lumitest::ReadFile(copy), handedOver);
  EXPECT_NE(cp932::ToUtf8(handedOver).find("日本語の件名"), std::string::npos);
  setenv("PATH", path.c_str(), 1);
}

// The close box that a window manager adds (a close event, as Alt+F4 sends too)
// closes the list as "閉じる" does: every mail stays new.
TEST_F(NewMailListTest, TheCloseBoxClosesWithoutMarkingAnythingRead) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  StoreThree();
  const std::string index0 = lumitest::ReadFile(m_folders[0] + "/newmessage.txt");
  CNewMailDlg* dlg = OpenList();
  Pump();
  ASSERT_TRUE(dlg->isVisible());
  EXPECT_FALSE(dlg->close());  // the window decides; it destroys itself
  Pump();
  EXPECT_FALSE(dlg->IsAlive());
  EXPECT_TRUE(Closed());
  for (const std::string& mail : {m_taro, m_ads, m_boss}) EXPECT_TRUE(fsys::Exists(mail));
  EXPECT_EQ(lumitest::ReadFile(m_folders[0] + "/newmessage.txt"), index0);
  EXPECT_FALSE(fsys::Exists(m_folders[0] + "/OldMail"));
}

TEST_F(NewMailListTest, EscapeMarksAllMailsRead) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  StoreThree();
  const std::string unlisted = Store(1, 1, Mail("x@y", "old", "1 Jan 2023 10:00 +0900", "x\r\n"), false);
  CNewMailDlg* dlg = OpenList();
  Pump();
  ASSERT_TRUE(dlg->isVisible());
  QTest::keyClick(dlg, Qt::Key_Escape);
  Pump();
  EXPECT_FALSE(dlg->IsAlive());
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(m_boxes.empty());
  for (const std::string& mail : {m_taro, m_ads, m_boss, unlisted}) EXPECT_FALSE(fsys::Exists(mail));
  for (const std::string& f : m_folders) EXPECT_FALSE(fsys::Exists(f + "/newmessage.txt"));
  EXPECT_EQ(cp932::ToUtf8(lumitest::ReadFile(m_folders[1] + "/OldMail/old.txt")),
            "宛先    : me@example.jp\r\n送信元  : x@y\r\n題名    : old\r\n受信時刻: 2023/01/01 10:00\r\n\r\nx\r\n\r\n");
  // The list's placement and column widths were kept.
  SavedWindowRect placement;
  EXPECT_TRUE(TheProfileNames().LoadWindowRect(&placement, CNewMailDlg::kTemplateId));
}

TEST_F(NewMailListTest, LayoutFollowsTheWindowSize) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  StoreThree();
  CNewMailDlg* dlg = OpenList();
  Pump();
  dlg->resize(700, 500);
  Pump();
  const QRect outer = dlg->frameGeometry();
  const int b = outer.bottom() + 1 - dlg->geometry().top();
  EXPECT_EQ(dlg->GetDlgItem(CNewMailDlg::IDC_LIST)->geometry(), QRect(5, 5, outer.width() - 20, outer.height() - 120));
  EXPECT_EQ(dlg->GetDlgItem(IDCANCEL)->geometry(), QRect(140, b - 40, 120, 30));
  EXPECT_EQ(dlg->GetDlgItem(CNewMailDlg::IDC_PREVIEW)->geometry(), QRect(270, b - 80, outer.width() - 280, 70));
  EXPECT_FALSE(dlg->GetDlgItem(CNewMailDlg::IDC_PROGRESS)->isVisible());
}

}  // namespace
