// The saved-mail viewer over OldMail files that the tests write into real mail
// profiles: the list, the copy to "readmail.tmp" with its preview, the read-in-3D
// message to a calendar in another process, sorting, Open, and the window's
// rectangle across runs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/RemoteWindow.h"
#include "platform/RuntimeDir.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "tests/support/TestEnv.h"
#include "tests/tray/TrayTestSupport.h"
#include "tray/OldMailDlg.h"
#include "tray/OldMailListCtrl.h"
#include "tray/SavedMailText.h"
#include "tray/TraymateProfileNames.h"

namespace {

using lumitest::ReadFile;
using lumitest::WriteFile;
using traytest::AddProfile;
using traytest::WaitUntil;

// A saved mail in the layout the main program writes (UTF-8 here, CP932 on disk).
std::string SavedMail(const std::string& to, const std::string& from, const std::string& subject,
                      const std::string& received, const std::string& body) {
  // Each label is 10 bytes long in CP932, padding, colon and space included. The empty line after
  // the fourth header line separates the body, which is converted to CP932 together with the
  // header.
  return cp932::FromUtf8("宛先    : " + to + "\r\n送信元  : " + from + "\r\n題名    : " + subject +
                         "\r\n受信時刻: " + received + "\r\n\r\n" + body);
}

// Each case gets a program folder of its own in `dir`, where the viewer puts "readmail.tmp".
// Message boxes are answered with IDOK by the hook and collected in `boxes`, so no case stops at a
// box and a case can check that none came up.
class Viewer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = lumitest::MakeTempDir("program");
    CModulePath::OverrideForTesting(dir, "Traymate");
    SetMessageBoxHook([this](const MessageBoxCall& c) {
      boxes.push_back(c);
      return IDOK;
    });
  }
  void TearDown() override {
    // The dialog goes first, so that its destruction still runs under the message box hook and the
    // overridden program folder.
    dlg.reset();
    SetMessageBoxHook(nullptr);
    COldMailDlg::SetOpenerForTesting(nullptr);
    CModulePath::OverrideForTesting("");
  }
  void Open() {
    dlg = std::make_unique<COldMailDlg>();
    ASSERT_TRUE(dlg->Create());
  }
  // Reads the rows in the list's present order, so the result shows the sorting as well as the
  // contents. The texts come out of the list in CP932 and are compared as UTF-8.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    for (int r = 0; r < dlg->List()->GetItemCount(); ++r)
      texts.push_back(cp932::ToUtf8(dlg->List()->GetItemText(r, column)));
    return texts;
  }
  // An item view takes its mouse events on its viewport, and visualRect measures in the viewport's
  // co-ordinates, so both have to be used together here.
  void ClickRow(int row) {
    QTreeView* v = dlg->List()->GetView();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
  }
  // The section's position is relative to the header's viewport and follows its scrolling; the
  // click lands five pixels inside the section's left edge, halfway down.
  void ClickHeader(int column) {
    QHeaderView* header = dlg->List()->GetView()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  }
  std::string ReadMail() { return ReadFile(dir + "/readmail.tmp"); }

  std::string dir;
  std::unique_ptr<COldMailDlg> dlg;
  std::vector<MessageBoxCall> boxes;
};

// Covers two ways to an empty list. The titles and widths of the columns are checked on the second
// one, which shows that they do not depend on a mail being listed.
TEST_F(Viewer, EmptyWithoutProfilesOrWithoutOldMailFolders) {
  Open();
  EXPECT_EQ(dlg->List()->GetItemCount(), 0);
  EXPECT_EQ(cp932::ToUtf8(dlg->GetWindowText()), "Lumivera 既着メール表示");
  // Reset by hand because the assignment in Open would construct the new dialog while the old one
  // still lived.
  dlg.reset();
  AddProfile("nothing saved", false);
  Open();
  EXPECT_EQ(dlg->List()->GetItemCount(), 0);
  EXPECT_EQ(dlg->List()->GetColumnCount(), 5);
  const std::vector<std::pair<const char*, int>> columns = {
      {"受信時刻", 110}, {"送信元", 90}, {"宛先", 90}, {"題名", 200}, {"ﾌﾟﾛﾌｧｲﾙ", 80}};
  QHeaderView* header = dlg->List()->GetView()->header();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(header->model()->headerData(i, Qt::Horizontal).toString().toStdString(), columns[i].first);
    // The received time widens beyond its 110 pixels where the font needs it.
    if (i == 0)
      EXPECT_GE(dlg->List()->GetColumnWidth(i), columns[i].second);
    else
      EXPECT_EQ(dlg->List()->GetColumnWidth(i), columns[i].second);
  }
}

TEST_F(Viewer, TheReceivedTimeIsShownWholeAndThePreviewShowsAllSixLines) {
  const std::string folder = AddProfile("p");
  const std::string body = "b4\r\nb5 日本語の行\r\nb6\r\n\r\nb7\r\nb8\r\nb9\r\nb10 ist die letzte\r\nb11\r\n";
  WriteFile(folder + "/OldMail/one.txt", SavedMail("t", "f", "s", "2027/12/28 23:58", body));
  Open();
  QTreeView* view = dlg->List()->GetView();
  ASSERT_EQ(dlg->List()->GetItemCount(), 1);
  EXPECT_EQ(dlg->List()->GetItemText(0, 0), "2027/12/28 23:58");
  // The delegate's own measure of the row's time: no "…" in place of the minutes.
  EXPECT_GE(view->header()->sectionSize(0), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(0));

  ClickRow(0);
  // The preview does not have to be there when the click returns, so the case waits for the
  // placeholder text to give way.
  ASSERT_TRUE(WaitUntil([&] { return dlg->PreviewText() != "-- Preview --"; }));
  EXPECT_EQ(cp932::ToUtf8(dlg->PreviewText()), "b5 日本語の行\r\nb6\r\nb7\r\nb8\r\nb9\r\nb10 ist die letzte\r\n");
  auto* preview = dlg->GetDlgItemAs<QLabel>(COldMailDlg::IDC_PREVIEW);
  EXPECT_EQ(preview->textFormat(), Qt::PlainText);
  EXPECT_FALSE(preview->wordWrap());
  EXPECT_EQ(preview->height(), 70);
  // Six lines as the label lays them out fit inside its frame.
  const QRect needed = preview->fontMetrics().boundingRect(preview->contentsRect(), Qt::AlignLeft | Qt::AlignTop,
                                                           preview->text().trimmed());
  // Each of the six lines keeps its line end in the label's text, which makes six. The text
  // measured above is trimmed so that the last line end plays no part in the height.
  EXPECT_EQ(preview->text().count(u'\n'), 6);
  EXPECT_LE(needed.height(), preview->contentsRect().height());
}

// The mails of both profiles go into one list that is ordered by the received time, not by
// profile: 10 January, 2 January, then 31 December of the year before from the other profile.
TEST_F(Viewer, ListsTheSavedMailsOfEveryProfileNewestFirst) {
  const std::string home = AddProfile("自宅");
  const std::string work = AddProfile("work");
  WriteFile(home + "/OldMail/a.txt", SavedMail("me@home", "Alice <a@x>", "旅行の件", "2026/01/02 09:15", "hi\r\n"));
  // The extension counts in upper case too, and an empty body does not keep a mail out of the
  // list.
  WriteFile(home + "/OldMail/B.TXT", SavedMail("me@home", "bob@x", "second", "2026/01/10 18:00", ""));
  WriteFile(work + "/OldMail/c.txt", SavedMail("me@work", "carol@y", "report", "2025/12/31 23:59", ""));
  // This file has the latest time, so it would head the list if its extension let it in. The
  // folder made next has the right extension but is not a file.
  WriteFile(work + "/OldMail/notes.doc", SavedMail("me@work", "x", "not a saved mail", "2027/01/01 00:00", ""));
  fsys::CreateDirectory(work + "/OldMail/folder.txt");
  Open();
  EXPECT_EQ(Column(COldMailListCtrl::kReceived),
            (std::vector<std::string>{"2026/01/10 18:00", "2026/01/02 09:15", "2025/12/31 23:59"}));
  EXPECT_EQ(Column(COldMailListCtrl::kFrom), (std::vector<std::string>{"bob@x", "Alice <a@x>", "carol@y"}));
  EXPECT_EQ(Column(COldMailListCtrl::kTo), (std::vector<std::string>{"me@home", "me@home", "me@work"}));
  EXPECT_EQ(Column(COldMailListCtrl::kSubject), (std::vector<std::string>{"second", "旅行の件", "report"}));
  EXPECT_EQ(Column(COldMailListCtrl::kProfile), (std::vector<std::string>{"自宅", "自宅", "work"}));

  // The received-time header: oldest first, then newest first again.
  ClickHeader(COldMailListCtrl::kReceived);
  EXPECT_EQ(Column(COldMailListCtrl::kSubject), (std::vector<std::string>{"report", "旅行の件", "second"}));
  ClickHeader(COldMailListCtrl::kReceived);
  EXPECT_EQ(Column(COldMailListCtrl::kSubject), (std::vector<std::string>{"second", "旅行の件", "report"}));
  // Texts compare without regard to case.
  ClickHeader(COldMailListCtrl::kFrom);
  // The first click on another column sorts upwards, although the received time was last sorted
  // downwards.
  EXPECT_EQ(Column(COldMailListCtrl::kFrom), (std::vector<std::string>{"Alice <a@x>", "bob@x", "carol@y"}));
}

// Header lines are matched by position: the second line is compared with the sender label only,
// the third with the subject label, and so on. A line that does not match leaves its own field
// empty and the next line is still tried, so "From: other" costs the sender but not the subject.
// With the first two labels swapped, neither line matches.
TEST_F(Viewer, HeaderLinesAreEachMatchedWithTheirOwnLabel) {
  struct Case {
    const char* name;
    std::string text;
    // The first two members are left empty and not compared; after them come from, to, subject and
    // received.
    COldMailRecord expected;
  };
  // The lengths on both sides of the limit, without the line end: a line of 1021 bytes (1023 with
  // CR LF) is read and the next one follows, while one of 1022 bytes stops the reading and the
  // fields after it stay empty. The longest subject is therefore 1021 - 10 = 1011 bytes, as the
  // label takes 10.
  const std::string line1021(1021, 'x'), line1022(1022, 'x');
  const Case cases[] = {
      {"a second line without the sender label",
       cp932::FromUtf8("宛先    : to@x\r\nFrom: other\r\n題名    : s\r\n受信時刻: 2026/01/01 00:00\r\n"),
       {"", "", "", "to@x", "s", "2026/01/01 00:00"}},
      {"labels out of order match nothing",
       cp932::FromUtf8("送信元  : f\r\n宛先    : t\r\n受信時刻: r\r\n題名    : s\r\n"),
       {}},
      {"no line end at all", cp932::FromUtf8("宛先    : to@x"), {}},
      {"a last header line without its line end",
       cp932::FromUtf8("宛先    : t\r\n送信元  : f\r\n題名    : s\r\n受信時刻: 2026"),
       {"", "", "f", "t", "s", ""}},
      {"an empty file", "", {}},
      {"a first line of 1021 bytes is read whole, and matches nothing",
       line1021 + cp932::FromUtf8("\r\n送信元  : f\r\n"),
       {"", "", "f", "", "", ""}},
      {"a line of 1022 bytes ends the reading",
       cp932::FromUtf8("宛先    : t\r\n") + line1022 + cp932::FromUtf8("\r\n題名    : s\r\n"),
       {"", "", "", "t", "", ""}},
      {"a subject of 1011 bytes fills the window exactly",
       cp932::FromUtf8("宛先    : t\r\n送信元  : f\r\n題名    : ") + std::string(1011, 's') + "\r\n",
       {"", "", "f", "t", std::string(1011, 's'), ""}},
  };
  for (const Case& c : cases) {
    const std::string path = lumitest::MakeTempDir("mail") + "/m.txt";
    WriteFile(path, c.text);
    // The four header fields start as "x", so one that finds no match has to be emptied rather
    // than left as it was. "keep" shows that the path is not touched.
    COldMailRecord r{"keep", "keep", "x", "x", "x", "x"};
    // True means that the file could be opened, not that a label was found: the empty file passes
    // here with four empty fields.
    ASSERT_TRUE(saved_mail::ReadHeader(path, &r)) << c.name;
    EXPECT_EQ(r.from, c.expected.from) << c.name;
    EXPECT_EQ(r.to, c.expected.to) << c.name;
    EXPECT_EQ(r.subject, c.expected.subject) << c.name;
    EXPECT_EQ(r.received, c.expected.received) << c.name;
    EXPECT_EQ(r.path, "keep");
  }
  // When the file cannot be opened the result is false and the record keeps what it held.
  COldMailRecord untouched{"p", "q", "f", "t", "s", "r"};
  EXPECT_FALSE(saved_mail::ReadHeader(dir + "/missing.txt", &untouched));
  EXPECT_EQ(untouched.from, "f");
}

// A file is listed for its name and kind, not for its contents. half.txt lacks the sender label in
// its second line but still gives its subject, and odd.txt gives nothing at all.
TEST_F(Viewer, AMailWithoutHeaderLinesIsListedWithEmptyColumns) {
  const std::string folder = AddProfile("p");
  WriteFile(folder + "/OldMail/odd.txt", "just some text\r\nand more\r\n");
  WriteFile(folder + "/OldMail/half.txt", cp932::FromUtf8("宛先    : t\r\nFrom: x\r\n題名    : s\r\n"));
  Open();
  ASSERT_EQ(dlg->List()->GetItemCount(), 2);
  std::vector<std::string> subjects = Column(COldMailListCtrl::kSubject);
  // Neither mail has a received time to order it by, so the subjects are sorted here and the case
  // does not depend on which row comes first.
  std::sort(subjects.begin(), subjects.end());
  EXPECT_EQ(subjects, (std::vector<std::string>{"", "s"}));
  EXPECT_EQ(Column(COldMailListCtrl::kFrom), (std::vector<std::string>{"", ""}));
}

TEST_F(Viewer, CopiesCompleteLinesAndPreviewsNonEmptyLinesFiveToTen) {
  struct Case {
    const char* name;
    std::string body;
    std::string copied;   // the body as copied
    std::string preview;  // the preview (body lines only; the header holds lines 0 to 3)
  };
  const Case cases[] = {
      {"lines 5 to 10 of the non-empty lines", "b4\r\nb5\r\n\r\nb6\r\nb7\r\nb8\r\nb9\r\nb10\r\nb11\r\n",
       "b4\r\nb5\r\n\r\nb6\r\nb7\r\nb8\r\nb9\r\nb10\r\nb11\r\n", "b5\r\nb6\r\nb7\r\nb8\r\nb9\r\nb10\r\n"},
      {"a last line without its line end is left out", "b4\r\nb5\r\nunfinished", "b4\r\nb5\r\n", "b5\r\n"},
      {"a line of 1022 bytes ends the copy", "b4\r\n" + std::string(1022, 'L') + "\r\nb6\r\n", "b4\r\n", ""},
      {"a line of 1021 bytes is copied whole", "b4\r\n" + std::string(1021, 'L') + "\r\n",
       "b4\r\n" + std::string(1021, 'L') + "\r\n", std::string(1021, 'L') + "\r\n"},
  };
  const std::string header = cp932::FromUtf8("宛先    : t\r\n送信元  : f\r\n題名    : s\r\n受信時刻: r\r\n\r\n");
  for (const Case& c : cases) {
    const std::string path = lumitest::MakeTempDir("mail") + "/m.txt";
    WriteFile(path, header + c.body);
    // Filled beforehand so that a case with an empty preview shows that the text was really
    // replaced.
    std::string preview = "unchanged";
    ASSERT_EQ(saved_mail::CopyForReading(path, dir + "/readmail.tmp", &preview), saved_mail::CopyResult::kCopied)
        << c.name;
    // The cases share one target file, so this also shows that a copy replaces the longer one
    // before it. The header is part of the copy, byte for byte in CP932.
    EXPECT_EQ(ReadMail(), header + c.copied) << c.name;
    EXPECT_EQ(preview, c.preview) << c.name;
  }
  std::string preview = "unchanged";
  EXPECT_EQ(saved_mail::CopyForReading(dir + "/missing.txt", dir + "/readmail.tmp", &preview),
            saved_mail::CopyResult::kSourceUnreadable);
  // A folder in the target's place cannot be opened for writing, not even by root, so the failure
  // does not depend on who runs the tests.
  fsys::CreateDirectory(dir + "/blocked.tmp");
  const std::string path = lumitest::MakeTempDir("mail") + "/m.txt";
  WriteFile(path, header);
  EXPECT_EQ(saved_mail::CopyForReading(path, dir + "/blocked.tmp", &preview),
            saved_mail::CopyResult::kTargetUnwritable);
  // Neither failure touches the caller's preview text.
  EXPECT_EQ(preview, "unchanged");
}

// Follows one click all the way: the mail is copied to "readmail.tmp", its preview is shown, and a
// running calendar is told to read the copy. The first click shows that the first two steps do not
// need a calendar.
TEST_F(Viewer, AClickCopiesTheMailShowsItsPreviewAndHasTheRunningCalendarReadIt) {
  const std::string folder = AddProfile("p");
  const std::string mail = SavedMail("t", "f", "s", "2026/01/02 03:04", "b4\r\nb5\r\nb6\r\n");
  WriteFile(folder + "/OldMail/one.txt", mail);
  Open();
  ASSERT_EQ(dlg->List()->GetItemCount(), 1);
  auto* preview = dlg->GetDlgItemAs<QLabel>(COldMailDlg::IDC_PREVIEW);
  EXPECT_EQ(preview->text(), "-- Preview --");

  // Without a calendar: the copy and the preview only.
  ClickRow(0);
  ASSERT_TRUE(WaitUntil([&] { return dlg->PreviewText() != "-- Preview --"; }));
  EXPECT_EQ(dlg->List()->GetHotItem(), 0);
  EXPECT_EQ(ReadMail(), mail);
  EXPECT_EQ(dlg->PreviewText(), "b5\r\nb6\r\n");
  // The label gets plain line feeds, while PreviewText keeps the CR LF of the mail.
  EXPECT_EQ(preview->text(), "b5\nb6\n");

  // With a calendar running in another process, it is told to read the copy.
  traytest::CalendarPeer calendar("100", dir);
  ASSERT_NE(calendar.Window(), nullptr);
  // With the first click's copy removed, the calendar can only read what the second click wrote.
  // Had the message come before the copy, the log would show a size of 0.
  std::remove((dir + "/readmail.tmp").c_str());
  ClickRow(0);
  // The preview already holds this mail's text from the first click, so only the log tells that
  // the second one has been dealt with.
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(dir + "/read.log") != ""; }));
  // The other process logs the size of the file it read. The full size means that the copy was
  // complete when the message arrived, and a single line means a single message.
  EXPECT_EQ(ReadFile(dir + "/read.log"), "UM_READ_MAIL " + std::to_string(mail.size()) + "\n");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Viewer, AFileErrorWhileCopyingIsShownAndNothingIsPosted) {
  if (!fsys::Exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string folder = AddProfile("p");
  WriteFile(folder + "/OldMail/one.txt", SavedMail("t", "f", "s", "r", "b4\r\nb5\r\n"));
  // Every write to the copy fails: the disk is full.
  ASSERT_EQ(::symlink("/dev/full", (dir + "/readmail.tmp").c_str()), 0);
  // The calendar runs so that a message posted in spite of the failed copy would leave a line in
  // its log.
  traytest::CalendarPeer calendar("100", dir);
  ASSERT_NE(calendar.Window(), nullptr);
  Open();
  ClickRow(0);
  ASSERT_TRUE(WaitUntil([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONSTOP);
  EXPECT_FALSE(boxes[0].text.empty());
  // The text of the box is limited to 511 bytes.
  EXPECT_LE(boxes[0].text.size(), 511u);
  EXPECT_EQ(dlg->GetDlgItemAs<QLabel>(COldMailDlg::IDC_PREVIEW)->text(), "-- Preview --");
  // The condition is never met, so this waits out its whole limit and gives a wrongly posted
  // message time to reach the log. A log that was not written reads as an empty string below.
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(ReadFile(dir + "/read.log"), "");
}

// Whatever another process put into an OldMail folder, the listing never waits
// on it: a pipe named like a saved mail (nobody writes to it) and a folder are
// passed over, and the saved mail beside them is listed and read.
TEST_F(Viewer, APipeOrAFolderNamedLikeASavedMailIsPassedOver) {
  const std::string folder = AddProfile("p");
  ASSERT_EQ(::mkfifo((folder + "/OldMail/pipe.txt").c_str(), 0600), 0);
  fsys::CreateDirectory(folder + "/OldMail/folder.txt");
  const std::string mail = SavedMail("t", "f", "s", "2026/01/02 03:04", "b4\r\nb5\r\n");
  WriteFile(folder + "/OldMail/one.txt", mail);
  Open();
  // Getting here at all shows that the listing did not block on opening the pipe, which has no
  // writer.
  ASSERT_EQ(dlg->List()->GetItemCount(), 1);
  // Column 3 is the subject.
  EXPECT_EQ(Column(3), (std::vector<std::string>{"s"}));
  ClickRow(0);
  ASSERT_TRUE(WaitUntil([&] { return dlg->PreviewText() != "-- Preview --"; }));
  EXPECT_EQ(ReadMail(), mail);
  EXPECT_TRUE(boxes.empty());
}

// The preview message names its mail by an object of the viewer's own list: a post
// of that message number with any value, from this process or through the window's
// socket from another, changes nothing (and never reads memory at that value).
TEST_F(Viewer, APreviewMessageWithAValueForAPointerChangesNothing) {
  const std::string folder = AddProfile("p");
  WriteFile(folder + "/OldMail/one.txt", SavedMail("t", "f", "s", "r", "b4\r\nb5\r\n"));
  traytest::CalendarPeer calendar("100", dir);
  ASSERT_NE(calendar.Window(), nullptr);
  Open();
  // The viewer's socket, as another process finds it.
  const std::string caption = dlg->GetWindowText();
  std::string socket;
  // The folder is read afresh on each try until a name begins with the prefix for this window's
  // caption; the socket need not be there yet when Create returns.
  ASSERT_TRUE(WaitUntil([&] {
    if (DIR* d = ::opendir(RuntimeDir().c_str())) {
      while (dirent* e = ::readdir(d))
        if (std::string(e->d_name).rfind(remote_window::SocketPrefix(caption), 0) == 0)
          socket = RuntimeDir() + "/" + e->d_name;
      ::closedir(d);
    }
    return !socket.empty();
  }));
  // A handle made from the socket sends the post by the way that another process would use, though
  // the window belongs to this one.
  const HWND remote = remote_window::HandleForSocket(socket);
  // An arbitrary value, the smallest one that is not zero, and one with every bit set; each is
  // posted through the socket and directly. A true result says only that the post was accepted,
  // not that the viewer acted on it.
  for (const WPARAM bogus : {WPARAM(0xdeadbeef), WPARAM(1), ~WPARAM(0)}) {
    EXPECT_TRUE(::PostMessage(remote, UM_OLDMAIL_PREVIEW, bogus, 0));
    EXPECT_TRUE(dlg->PostMessage(UM_OLDMAIL_PREVIEW, bogus, 0));
  }
  dlg->SendMessage(UM_OLDMAIL_PREVIEW, 0xdeadbeef, 0);
  WaitUntil([] { return false; }, 300);
  // The three traces a preview would leave are each checked: the copy, the label's text and the
  // calendar's log.
  EXPECT_FALSE(fsys::Exists(dir + "/readmail.tmp"));
  EXPECT_EQ(dlg->GetDlgItemAs<QLabel>(COldMailDlg::IDC_PREVIEW)->text(), "-- Preview --");
  EXPECT_EQ(ReadFile(dir + "/read.log"), "");
  // A click still previews its row.
  ClickRow(0);
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(dir + "/read.log") != ""; }));
  EXPECT_EQ(dlg->PreviewText(), "b5\r\n");
}

// The opener is replaced by one that records the path, so no outside program starts. Without a
// selected row the command does not reach the opener; after a click it gets the full path of the
// file in the profile's OldMail folder.
TEST_F(Viewer, OpenHandsTheSelectedFileToTheViewer) {
  const std::string folder = AddProfile("p");
  WriteFile(folder + "/OldMail/one.txt", SavedMail("t", "f", "s", "r", ""));
  std::vector<std::string> opened;
  COldMailDlg::SetOpenerForTesting([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  Open();
  SendCommand(dlg.get(), COldMailDlg::IDC_OPEN);  // nothing selected
  EXPECT_TRUE(opened.empty());
  ClickRow(0);
  SendCommand(dlg.get(), COldMailDlg::IDC_OPEN);
  EXPECT_EQ(opened, (std::vector<std::string>{folder + "/OldMail/one.txt"}));
}

// Two runs of the dialog, each closed in a different way. The first starts without a stored
// rectangle and stores one on closing; the second has to open at it and store its own.
TEST_F(Viewer, ReopensAtTheRectangleItClosedAt) {
  CTraymateProfileNames names;
  RECT stored;
  ASSERT_FALSE(names.LoadWindowRect(COldMailDlg::IDD, &stored));
  RECT first{}, moved{};
  dlg = std::make_unique<COldMailDlg>();
  // DoModal returns only when the dialog is closed, so the steps are queued beforehand and run
  // inside its event loop.
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(dlg->GetPlacement(&first));
    // Without a stored rectangle it opens on the screen, though its owner is off it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(QRect(first.left, first.top, first.Width(), first.Height())));
    dlg->SetPlacement(120, 80, 640, 400);
    ASSERT_TRUE(dlg->GetPlacement(&moved));
    // The controls follow the size, placed from the window's bottom edge in client
    // co-ordinates (the frame's lower border included).
    const QRect outer = dlg->frameGeometry();
    // QRect's bottom is the last row inside, hence the + 1. Subtracting the client area's top
    // turns the screen position into a client one: with an outer height of 400 and no frame the
    // result is 400, and the OK button starts at 360.
    const int bottom = outer.bottom() + 1 - dlg->geometry().top();
    EXPECT_EQ(dlg->GetDlgItem(IDOK)->geometry(), QRect(10, bottom - 40, 120, 30));
    EXPECT_EQ(dlg->GetDlgItem(COldMailDlg::IDC_OPEN)->geometry(), QRect(10, bottom - 80, 120, 30));
    // For an outer size of 640 x 400 this is a list of 620 x 280.
    EXPECT_EQ(dlg->List()->geometry(), QRect(5, 5, outer.width() - 20, outer.height() - 120));
    EXPECT_EQ(dlg->GetDlgItem(COldMailDlg::IDC_PREVIEW)->geometry(),
              QRect(140, bottom - 80, outer.width() - 160, 70));
    SendCommand(dlg.get(), IDOK);  // "閉じる"
  });
  EXPECT_EQ(dlg->DoModal(), IDOK);
  // SetPlacement takes a width and a height, the RECT holds edges: 120 + 640 = 760 and 80 + 400 =
  // 480.
  EXPECT_EQ(moved, (RECT{120, 80, 760, 480}));
  // If the opening rectangle happened to equal the moved one, the checks that follow would prove
  // nothing.
  EXPECT_NE(first, moved);
  ASSERT_TRUE(names.LoadWindowRect(COldMailDlg::IDD, &stored));
  EXPECT_EQ(stored, moved);

  // The next run opens there; closing by the close box stores the rectangle too.
  dlg = std::make_unique<COldMailDlg>();
  RECT reopened{};
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(dlg->GetPlacement(&reopened));
    dlg->SetPlacement(30, 40, 500, 300);
    dlg->SendMessage(WM_CLOSE, 0, 0);
  });
  // The close box ends the dialog with IDCANCEL, yet the rectangle is stored as it is after IDOK.
  EXPECT_EQ(dlg->DoModal(), IDCANCEL);
  EXPECT_EQ(reopened, moved);
  ASSERT_TRUE(names.LoadWindowRect(COldMailDlg::IDD, &stored));
  // 30 + 500 = 530 and 40 + 300 = 340; the rectangle of the first run has been replaced.
  EXPECT_EQ(stored, (RECT{30, 40, 530, 340}));
}

}  // namespace
