// The new-mail list over real profiles, stored mails and settings: filling, sort
// and filter with mails in two profiles, the outcomes without new mail, preview
// and hand-over to a calendar window through "readmail.tmp", the reading cycle,
// opening in the viewer, and marking all mails read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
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
#include "mail/read/OldMailCleaner.h"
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

// Runs the new-mail dialog against a temporary program folder with two profiles, stored mails and
// index files, and judges it by its list, its files and the messages it sends. The fixture saves
// the profiles to disk, Store() adds mails, and OpenList() creates the dialog under m_host, which
// counts the closing message. Part of the work arrives as posted messages, so Pump() has to run
// before their effects are checked. Where a calendar is needed, a second recording window bears
// its caption, and "readmail.tmp" carries the mail text to it. Display settings are stored before
// the list opens.
void Pump() {
  for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

// A window that counts the messages it gets.
class RecordingDialog : public CDialog {
 public:
  // The constructor only registers handlers; the window exists once Create(900) is called.
  // Messages outside `watched` are not recorded, so Count() gives 0 for them.
  RecordingDialog(const std::string& caption, std::vector<UINT> watched) : CDialog(900) {
    for (UINT m : watched)
      OnMessage(m, [this, m](WPARAM, LPARAM) {
        // `m` is captured by value because the loop variable is gone by the time a message
        // arrives. Arrivals are appended in order, and repeats are kept, so Count() can tell one
        // hand-over from two.
        received.push_back(m);
        return LRESULT(0);
      });
    // Kept until OnInitDialog(), which runs during Create() and gives the window this caption. The
    // calendar windows below are recognised by their caption, so it has to be in place when
    // Create() returns.
    m_caption = caption;
    SetTemplateVisible(false);
  }
  ~RecordingDialog() override {
    // Takes the window away when the object leaves its scope. A calendar window left over from one
    // test or loop pass could be found by the next, which may rely on there being none.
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

// Builds a whole mail with the final "." line. `body` must be empty or end with CR LF, otherwise
// the "." would join the last text line and no longer mark the end. With an empty body the "."
// follows the header's empty line directly.
std::string Mail(const std::string& from, const std::string& subject, const std::string& date,
                 const std::string& body) {
  return "From: " + from + "\r\nTo: me@example.jp\r\nSubject: " + subject + "\r\nDate: " + date + "\r\n\r\n" + body +
         ".\r\n";
}

// Fixture that owns the profiles, the host window and the list under test. In the tests index 0 of
// m_folders is "home" and index 1 is "work", the order in which SetUp() adds them.
class NewMailListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_program = lumitest::MakeTempDir("program");
    // Has to come before SetPaths() and Load(), so that the account list works in the temporary
    // folder and not beside the test program.
    CModulePath::OverrideForTesting(m_program);
    CAccountList accounts;
    accounts.SetPaths();
    accounts.Load();
    for (const char* name : {"home", "work"}) {
      MailProfile p;
      p.field[MailProfile::kName] = name;
      ASSERT_EQ(accounts.Add(p), 1);
    }
    // The dialog is not handed this local list, so the profiles can reach it only through the
    // saved settings. The folders are read back after saving, in list order, for Store() to use.
    ASSERT_GT(accounts.Save(), 0);
    for (auto pos = accounts.GetHeadPosition(); pos;) m_folders.push_back(accounts.GetNext(pos).Folder());
    // Answers each message box with OK and keeps its text. Tests can then check which boxes
    // appeared, and none of them waits for a user.
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      m_boxes.push_back(call.text);
      return IDOK;
    });
    m_host.Create(900);
  }
  void TearDown() override {
    // The dialog goes first, while its host window, the box hook and the program folder are still
    // in place. The hook captures `this`, so it must be removed before the fixture is destroyed.
    m_list.reset();
    SetMessageBoxHook(nullptr);
    CModulePath::OverrideForTesting("");
  }

  // Writes a mail as msg00000000.mdt and so on, and by default adds its full path as a line to the
  // profile's "newmessage.txt". With `indexed` false the file exists but no index names it, so the
  // list does not show it. Using the same number twice in one profile overwrites the first mail.
  std::string Store(int profile, int number, const std::string& bytes, bool indexed = true) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", number);
    const std::string path = m_folders[profile] + name;
    mailtest::WriteStoredMail(path, bytes);
    if (indexed) {
      std::string index = lumitest::FileExists(m_folders[profile] + "/newmessage.txt")
                              ? lumitest::ReadFile(m_folders[profile] + "/newmessage.txt")
                              : "";
      // Rewrites the index as its old content plus one line. The order of the Store() calls is
      // therefore the order of the lines, which matters where dates are equal.
      lumitest::WriteFile(m_folders[profile] + "/newmessage.txt", index + path + "\r\n");
    }
    return path;
  }
  // Three mails: two at home (one from an advertiser), one at work.
  void StoreThree() {
    // Dated 1, 3 and 2 January in the order stored, so newest first gives SALE in row 0, 会議 in row
    // 1 and this mail in row 2. ClickRow() calls below count on these rows.
    m_taro =
        Store(0, 0,
              Mail("=?iso-2022-jp?b?GyRCOzNFREJATzobKEI=?= <taro@example.jp>",
                   "=?ISO-2022-JP?B?GyRCRnxLXDhsJE43b0w+GyhC?=", "Mon, 1 Jan 2024 10:00:00 +0900", "line one\r\n"));
    m_ads = Store(0, 1, Mail("Shop <spam@ads.example.com>", "SALE", "Wed, 3 Jan 2024 10:00:00 +0900", "buy\r\n"));
    m_boss =
        Store(1, 0, Mail("boss@corp.example", "=?UTF-8?B?5Lya6K2w?=", "Tue, 2 Jan 2024 01:00:00 +0000", "agenda\r\n"));
  }

  CNewMailDlg* OpenList(bool autoMode = false) {
    // The new dialog is built before the one still held in m_list is destroyed. Tests that open
    // the list repeatedly reset m_list first, so that two lists with the same title never exist
    // together.
    m_list = std::make_unique<CNewMailDlg>(&m_host);
    // Set before Create(), so the mode is known when the dialog starts to fill. It decides whether
    // a run without new mail shows a message box.
    m_list->SetAutoMode(autoMode);
    m_list->Create(CNewMailDlg::kTemplateId, &m_host);
    return m_list.get();
  }
  // Reads one column from top to bottom as the control shows it now, so the result reflects
  // sorting and filtering. The cells hold CP932 and are converted to compare with the UTF-8
  // literals here.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    CNewMailListCtrl& l = m_list->GetList();
    for (int r = 0; r < l.GetItemCount(); ++r) out.push_back(cp932::ToUtf8(l.GetItemText(r, column)));
    return out;
  }
  void ClickHeader(int column) {
    QHeaderView* header = m_list->GetList().GetView()->header();
    // A real click on the header, five pixels inside the section: a press right at the edge could
    // be taken as the start of a column resize instead of a sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  void ClickRow(int row) {
    QTreeView* v = m_list->GetList().GetView();
    // Clicks the middle of the row's first cell, so the row must exist and be scrolled into view.
    // The pump afterwards lets the preview and hand-over messages run before the caller looks.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
    Pump();
  }
  std::string ReadMail() { return cp932::ToUtf8(lumitest::ReadFile(m_program + "/readmail.tmp")); }
  // True once the list has told its host that it closed. Tests that open several lists must clear
  // m_host.received between them, or an earlier close would count.
  bool Closed() const { return m_host.Count(UM_NEWMAILLIST_CLOSED) > 0; }

  std::string m_program;
  std::vector<std::string> m_folders;
  std::vector<std::string> m_boxes;
  std::string m_taro, m_ads, m_boss;
  // Declared before m_list, so that it is destroyed after it: the dialog's parent has to outlive
  // the dialog.
  RecordingDialog m_host{"host", {UM_NEWMAILLIST_CLOSED}};
  std::unique_ptr<CNewMailDlg> m_list;
};

TEST_F(NewMailListTest, ListsEveryProfileNewestFirstAndSortsByColumn) {
  // The third argument chooses how the address lists are used: 1 hides senders on one list, 0
  // shows only senders on the other. With 1 and no entries nothing is filtered.
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  StoreThree();
  CNewMailDlg* dlg = OpenList();
  Pump();
  ASSERT_TRUE(dlg->IsAlive());
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->GetWindowText(), LoadString(500));
  // Other windows address the list by class and title, as the reading-cycle test does to request
  // the next mail, so this lookup has to lead to the dialog itself.
  EXPECT_EQ(FindWindow("#32770", LoadString(500)), dlg->GetSafeHwnd());
  // The mail from work was sent at 01:00 +0000, the same moment as 10:00 +0900, and is expected as
  // 10:00. The column shows a converted time and not the digits in the header.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2024/01/03 10:00", "2024/01/02 10:00", "2024/01/01 10:00"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"Shop <spam@ads.example.com>", "boss@corp.example",
                                                 "山田太郎 <taro@example.jp>"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"SALE", "会議", "日本語の件名"}));
  EXPECT_EQ(Column(4), (std::vector<std::string>{"home", "work", "home"}));
  EXPECT_EQ(Column(2)[0], "me@example.jp");
  // The dates are shown whole: the column is as wide as its cells need.
  QTreeView* view = dlg->GetList().GetView();
  // The cast is needed to call sizeHintForColumn(), which is public in QAbstractItemView but
  // protected in QTreeView.
  EXPECT_GE(view->header()->sectionSize(0), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(0));
  EXPECT_EQ(cp932::ToUtf8(dlg->GetPreviewText()), "-- Preview --");
  EXPECT_TRUE(m_boxes.empty());

  // The list starts with the newest first, so the first click on the date column turns the order
  // round and the second restores it.
  ClickHeader(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2024/01/01 10:00", "2024/01/02 10:00", "2024/01/03 10:00"}));
  ClickHeader(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2024/01/03 10:00", "2024/01/02 10:00", "2024/01/01 10:00"}));
  // Compared by bytes, "Shop" would come before "boss", since capitals have the lower codes.
  // Ignoring case puts "boss" first.
  ClickHeader(1);  // texts without regard to case
  EXPECT_EQ(Column(1), (std::vector<std::string>{"boss@corp.example", "Shop <spam@ads.example.com>",
                                                 "山田太郎 <taro@example.jp>"}));
  ClickHeader(4);
  EXPECT_EQ(Column(4), (std::vector<std::string>{"home", "home", "work"}));
}

TEST_F(NewMailListTest, EqualDatesKeepTheirOrderInBothDirections) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  // Mails 0 and 2 go to the first profile, 1 and 3 to the second, all with one date. The list is
  // filled profile by profile, which gives 0, 2, 1, 3. A sort that is not stable, or one that
  // reverses the rows to change direction, would break this order.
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
  // Each entry is looked for as a part of the sender text, with regard to case: "ads.example.com"
  // hides the shop's mail, while "ADS.example.com" hides nothing. Kind 0 is the list of hidden
  // senders used with mode 1, kind 1 the list of shown senders used with mode 0. One matching
  // entry is enough.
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
    // Empties the other list, so that entries saved by an earlier case cannot affect this one.
    TheProfileNames().SaveAddressList({}, 1 - c.kind);
    OpenList();
    Pump();
    EXPECT_EQ(Column(3), c.listed) << c.dispMode << " " << (c.entries.empty() ? "" : c.entries[0]);
    // Destroying the dialog this way marks nothing read, so the same three mails are there for the
    // next case.
    m_list.reset();
  }
}

TEST_F(NewMailListTest, EverythingFilteredOutMarksAllReadThenCloses) {
  for (bool autoMode : {false, true}) {
    SCOPED_TRACE(autoMode);
    m_boxes.clear();
    // Closed() counts recorded messages, so the first pass's closing message must go before the
    // second pass is judged. The mails are stored afresh as well, because the first pass converted
    // them.
    m_host.received.clear();
    StoreThree();
    TheProfileNames().SetEmailDisplay(1, 0, 0);  // show only listed senders, and the list is empty
    CNewMailDlg* dlg = OpenList(autoMode);
    Pump();
    EXPECT_TRUE(Closed());
    // The window is destroyed but m_list still owns the C++ object, so the pointer can be asked
    // for its state.
    EXPECT_FALSE(dlg->IsAlive());
    EXPECT_FALSE(dlg->isVisible());
    if (autoMode)
      EXPECT_TRUE(m_boxes.empty());
    else
      EXPECT_EQ(m_boxes, std::vector<std::string>{LoadString(5715)});
    // Filtered mails count as read: the index files go, and each stored mail is replaced by a text
    // in its own profile's OldMail folder.
    for (const std::string& f : m_folders) EXPECT_FALSE(fsys::Exists(f + "/newmessage.txt"));
    for (const std::string& mail : {m_taro, m_ads, m_boss}) EXPECT_FALSE(fsys::Exists(mail));
    EXPECT_TRUE(fsys::Exists(m_folders[0] + "/OldMail/SALE.txt"));
    EXPECT_TRUE(fsys::Exists(m_folders[0] + "/OldMail/" + cp932::FromUtf8("日本語の件名.txt")));
    EXPECT_TRUE(fsys::Exists(m_folders[1] + "/OldMail/" + cp932::FromUtf8("会議.txt")));
    m_list.reset();
    // Otherwise the next pass would find the SALE.txt of this one and its check would prove
    // nothing.
    for (const std::string& f : m_folders) fsys::RemoveFile(f + "/OldMail/SALE.txt");
  }
}

TEST_F(NewMailListTest, WithoutIndexFilesNothingIsTouched) {
  // A stored mail without an index line. In contrast to the filtered case above, a run that finds
  // no index must leave such a mail alone and not even create OldMail.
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
  // Present but not indexed, so that the count of one row below shows the list follows the index
  // and not the files in the folder.
  Store(0, 0, Mail("a@x", "b64", "1 Jan 2024 10:00 +0900", ""), false);
  // A Base64 body of short lines: the preview shows the first six non-empty ones once each.
  const std::string body = "MQ0KMg0KDQozDQo0DQo1DQo2DQo3DQo4DQo=";  // 1 2 (empty) 3 4 5 6 7 8
  // The encoded body is split after 10 characters, which is not a multiple of four. The decoder
  // has to carry the two left-over characters into the next line. The mail has no To header, so
  // the saved field after 宛先 is expected empty.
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
  // The preview leaves out the empty line and stops after six lines, whereas "readmail.tmp" below
  // holds all eight and the empty one.
  EXPECT_EQ(cp932::ToUtf8(dlg->GetPreviewText()), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  // All six lines fit the preview's 70 pixels.
  auto* preview = qobject_cast<QLabel*>(dlg->GetDlgItem(CNewMailDlg::IDC_PREVIEW));
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->height(), 70);
  EXPECT_LE(preview->fontMetrics()
                .boundingRect(preview->contentsRect(), Qt::AlignLeft | Qt::AlignTop, preview->text().trimmed())
                .height(),
            preview->contentsRect().height());
  EXPECT_EQ(ReadMail(),
            "宛先    : \r\n送信元  : b64@example.jp\r\n題名    : Base64\r\n受信時刻: 2024/01/02 10:00\r\n\r\n"
            "1\r\n2\r\n\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n\r\n");
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);

  // A mail converted meanwhile: nothing is written and nothing is posted.
  lumitest::WriteFile(m_program + "/readmail.tmp", "previous");
  // With the stored file gone, the row is still listed but can no longer be read. The text
  // "previous" shows that the hand-over file is not even emptied.
  fsys::RemoveFile(m_folders[0] + "/msg00000001.mdt");
  ClickRow(0);
  EXPECT_EQ(lumitest::ReadFile(m_program + "/readmail.tmp"), "previous");
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);
  // A row named by an id the list does not know is ignored.
  dlg->PostMessage(CNewMailListCtrl::kPreviewMessage, 12345, 1);
  Pump();
  EXPECT_EQ(calendar.Count(UM_READ_MAIL), 1);
}

// Mails as they arrive today, each through the list (subject column and preview),
// "readmail.tmp" and the saved text: markup stays text, a bad byte costs one geta,
// a multipart mail reads as its text part decoded by that part's own header (and
// is kept whole, the text part decoded in its place, when it is saved), and no
// zero byte is shown or saved.
TEST_F(NewMailListTest, MailsReadTheSameInTheListThePreviewAndTheSavedText) {
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  struct Case {
    const char* name;
    std::string header;  // after From, To and Date
    std::string body;
    const char* subject;  // UTF-8, as the list shows it
    const char* text;     // UTF-8: the decoded body, one CR LF line each
    const char* kept = nullptr;  // UTF-8: the saved body, when it is not the text
  };
  // Built by count, because a zero written inside a plain string literal would end it when it is
  // joined to the other text.
  const std::string nul(1, '\0');
  // Each case gives the raw mail and what must come out of it. For example, quoted-printable "a
  // =3D b" reads as "a = b", and a "=" at a line's end joins it to the next. `kept` is set where
  // the saved file holds more than the text part, and null where both agree.
  const std::vector<Case> cases = {
      {"markup", "Subject: markup\r\n", "<img src=\"/dev/zero\">\r\n<b>bold</b> &amp; <a href=\"x\">link</a>\r\n",
       "markup", "<img src=\"/dev/zero\">\r\n<b>bold</b> &amp; <a href=\"x\">link</a>\r\n"},
      {"Latin-1 bytes in a mail declared UTF-8", "Subject: latin\r\nContent-Type: text/plain; charset=utf-8\r\n",
       "caf\xE9 au lait\r\nna\xEFve\r\n", "latin", "caf〓 au lait\r\nna〓ve\r\n"},
      {"multipart/alternative, UTF-8 in Base64",
       "Subject: alt64\r\nMIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=\"b1\"\r\n",
       "This is a multi-part message in MIME format.\r\n\r\n--b1\r\nContent-Type: text/plain; charset=UTF-8\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\n44GT44KT44Gr44Gh44Gv\r\nDQrkuJbnlYzjgafjgZkNCg==\r\n\r\n--b1\r\n"
       "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
       "PGh0bWw+amE8L2h0bWw+\r\n--b1--\r\nepilogue\r\n",
       "alt64", "こんにちは\r\n世界です\r\n",
       "This is a multi-part message in MIME format.\r\n\r\n--b1\r\nContent-Type: text/plain; charset=UTF-8\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nこんにちは\r\n世界です\r\n\r\n--b1\r\n"
       "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
       "PGh0bWw+amE8L2h0bWw+\r\n--b1--\r\nepilogue\r\n"},
      {"multipart/alternative, UTF-8 in quoted-printable, the boundary on a continuation line",
       "Subject: altqp\r\nContent-Type: multipart/alternative;\r\n\tboundary=\"=_qp part\"\r\n",
       "--=_qp part\r\nContent-Type: text/plain;\r\n charset=\"utf-8\"\r\n"
       "Content-Transfer-Encoding: quoted-printable\r\n\r\n=E3=81=8A=E7=9F=A5=E3=82=89=\r\n=E3=81=9B\r\na =3D b\r\n"
       "--=_qp part\r\nContent-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: "
       "quoted-printable\r\n\r\n"
       "<p>=E3=81=8A</p>\r\n--=_qp part--\r\n",
       "altqp", "お知らせ\r\na = b\r\n",
       "--=_qp part\r\nContent-Type: text/plain;\r\n charset=\"utf-8\"\r\n"
       "Content-Transfer-Encoding: quoted-printable\r\n\r\nお知らせ\r\na = b\r\n"
       "--=_qp part\r\nContent-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: "
       "quoted-printable\r\n\r\n<p>=E3=81=8A</p>\r\n--=_qp part--\r\n"},
      {"multipart/mixed, ISO-2022-JP text and an attachment",
       "Subject: jis\r\nContent-Type: Multipart/Mixed; boundary=mixed\r\n",
       "--mixed\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n"
       "\x1B$BF|K\\8l\x1B(B\r\n--mixed\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n--mixed--\r\n",
       "jis", "日本語\r\n",
       "--mixed\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: 7bit\r\n\r\n"
       "日本語\r\n--mixed\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n--mixed--\r\n"},
      {"multipart/alternative nested in multipart/mixed",
       "Subject: nested\r\nContent-Type: multipart/mixed; boundary=\"outer\"\r\n",
       "--outer\r\nContent-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n--inner\r\n"
       "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
       "5YWl44KM5a2Q44Gu5pys5paHDQo=\r\n--inner\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>html</p>\r\n"
       "--inner--\r\n--outer\r\nContent-Type: application/octet-stream\r\n\r\nAAAA\r\n--outer--\r\n",
       "nested", "入れ子の本文\r\n",
       "--outer\r\nContent-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n--inner\r\n"
       "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
       "入れ子の本文\r\n--inner\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>html</p>\r\n"
       "--inner--\r\n--outer\r\nContent-Type: application/octet-stream\r\n\r\nAAAA\r\n--outer--\r\n"},
      {"a Base64 text part whose text has no last line end",
       "Subject: noend\r\nContent-Type: multipart/mixed; boundary=b\r\n",
       "--b\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nYWJj\r\n\r\n"
       "--b--\r\n",
       "noend", "abc\r\n",
       "--b\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\nabc\r\n\r\n"
       "--b--\r\n"},
      {"a multipart mail without a text part, written as it stands",
       "Subject: htmlonly\r\nContent-Type: multipart/related; boundary=r\r\n",
       "--r\r\nContent-Type: text/html\r\n\r\n<p>only html</p>\r\n--r--\r\n", "htmlonly",
       "--r\r\nContent-Type: text/html\r\n\r\n<p>only html</p>\r\n--r--\r\n"},
      {"zero bytes in the subject and the body", "Subject: a" + nul + "b\r\n", "x" + nul + "y\r\n" + nul + "\r\n", "ab",
       "xy\r\n\r\n"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string path = Store(
        0, static_cast<int>(i),
        "From: a@x\r\nTo: me@example.jp\r\nDate: 1 Jan 2024 10:00 +0900\r\n" + c.header + "\r\n" + c.body + ".\r\n");
    const std::string head = std::string("宛先    : me@example.jp\r\n送信元  : a@x\r\n題名    : ") + c.subject +
                             "\r\n受信時刻: 2024/01/01 10:00\r\n\r\n";
    // The trailing CR LF stands for the final "." line, which is written as an empty line.
    const std::string saved = head + c.text + "\r\n";
    CNewMailDlg* dlg = OpenList();
    Pump();
    ASSERT_EQ(dlg->GetList().GetItemCount(), 1);
    EXPECT_EQ(Column(3), std::vector<std::string>{c.subject});
    ClickRow(0);
    EXPECT_EQ(ReadMail(), saved);
    std::string preview = c.text;
    // Derives the expected preview by dropping empty lines: "xy", CR LF, CR LF becomes "xy", CR
    // LF. The search restarts from the beginning, so longer runs shrink to one line end too. No
    // case has more than six non-empty lines, so the preview's limit plays no part.
    for (std::size_t at; (at = preview.find("\r\n\r\n")) != std::string::npos;) preview.erase(at, 2);
    EXPECT_EQ(cp932::ToUtf8(dlg->GetPreviewText()), preview);
    // The control shows that text as it stands, loading nothing it names.
    auto* shown = qobject_cast<QLabel*>(dlg->GetDlgItem(CNewMailDlg::IDC_PREVIEW));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    EXPECT_EQ(cp932::ToUtf8(cp932::FromQString(shown->text())),
              QString::fromStdString(preview).replace("\r\n", "\n").toStdString());
    // The list is gone before the cleaner runs, and the mail is still stored, so both readers work
    // on the same file.
    m_list.reset();

    COldMailCleaner cleaner(nullptr);
    const std::string oldMail = m_folders[0] + "/OldMail";
    fsys::CreateDirectory(oldMail);
    ASSERT_TRUE(cleaner.SaveMailAsText(oldMail, path));
    const std::string file = oldMail + "/" + cp932::FromUtf8(c.subject) + ".txt";
    ASSERT_TRUE(fsys::Exists(file));
    // fsys takes names in CP932, while ReadFile() needs the name as the file system has it, hence
    // ToFsPath().
    EXPECT_EQ(cp932::ToUtf8(lumitest::ReadFile(fsys::ToFsPath(file))), c.kept ? head + c.kept + "\r\n" : saved);
    // Without the index and the mail, the next case lists exactly its own mail, as its row count
    // requires.
    fsys::RemoveFile(m_folders[0] + "/newmessage.txt");
    fsys::RemoveFile(path);
  }
}

TEST_F(NewMailListTest, TheReadingCycleHandsOverEachMailOnRequestAndAClickStopsIt) {
  // The first argument turns the reading cycle on, the second makes it start over after the last
  // mail.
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
  // The click ended the cycle, so a late request from the view must not hand over another mail;
  // the count stays at 3.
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
    // One mail goes out on opening. With looping, each of the three requests sends the only mail
    // again, 1 + 3 = 4. Without it the first request finds no further row and ends the cycle, so
    // the count stays 1.
    EXPECT_EQ(calendar.Count(UM_READ_MAIL), loop ? 4 : 1);
    EXPECT_EQ(dlg->IsReading(), loop == 1);
    m_list.reset();
    fsys::RemoveFile(m_folders[0] + "/newmessage.txt");
  }
}

// A program folder whose "Lumivera2001" only notes that it was started.
void InstallFakeCalendar(const std::string& folder, const std::string& marker) {
  const std::string script = folder + "/Lumivera2001";
  // Writes the number of its arguments, so "started 0" proves a start without any. The marker path
  // is quoted for the shell, and the file needs the execute permission set below to be started.
  lumitest::WriteFile(script, "#!/bin/sh\necho started \"$#\" > '" + marker + "'\n");
  QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Waits up to 200 times 25 ms, about five seconds, for a file that another process writes. No Qt
// events are handled meanwhile.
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
  // The window now exists, so this poll hands over the mail that was held back at the start, still
  // the newest one.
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
  // printf without a line end leaves exactly the argument in the file, so its content can be used
  // as a path below.
  lumitest::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n");
  QFile::setPermissions(QString::fromStdString(bin + "/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
  // Copied into a string before the variable is changed, both to extend it and to restore it at
  // the end. The new folder goes in front so that this xdg-open is found first.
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
  // Moves the selection without a click. The copy must still match what was handed over for row 2,
  // which shows that opening does not follow the selection.
  dlg->GetList().SetItemSelected(0, TRUE);  // another row selected now
  SendCommand(dlg, CNewMailDlg::IDC_OPEN);
  ASSERT_TRUE(WaitForFile(opened));
  const std::string copy = lumitest::ReadFile(opened);
  // A reverse search limited to position 0 gives 0 exactly when the path begins with the tmp
  // folder.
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
  // The index is kept to compare it as a whole: closing this way must not rewrite it.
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
  // Not in the index and so not in the list, yet Escape must convert it too: marking read covers
  // each stored mail of the profiles, not just the rows shown.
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
  // The frame's lower edge in client coordinates; QRect::bottom() is the last row inside, hence
  // the + 1. For a window of 700 by 500 without a frame b is 500: the list is 680 by 380, the
  // button starts at y 460 and the preview at y 420 with width 420.
  const int b = outer.bottom() + 1 - dlg->geometry().top();
  EXPECT_EQ(dlg->GetDlgItem(CNewMailDlg::IDC_LIST)->geometry(), QRect(5, 5, outer.width() - 20, outer.height() - 120));
  EXPECT_EQ(dlg->GetDlgItem(IDCANCEL)->geometry(), QRect(140, b - 40, 120, 30));
  EXPECT_EQ(dlg->GetDlgItem(CNewMailDlg::IDC_PREVIEW)->geometry(), QRect(270, b - 80, outer.width() - 280, 70));
  EXPECT_FALSE(dlg->GetDlgItem(CNewMailDlg::IDC_PROGRESS)->isVisible());
}

}  // namespace
