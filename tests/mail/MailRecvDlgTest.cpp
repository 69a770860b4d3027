/*
 * Runs the mail-receive dialog from opening to closing and checks what it leaves behind: result
 * rows, the day's log, message boxes, stored mails, id lists and the window placement. A test
 * writes profiles to the account store under a temporary program folder, opens the dialog, and
 * usually pumps events until the owner window has counted the closing message. The fixture
 * replaces the clock, the message boxes, the client and the closing delay, so expected texts can
 * be compared exactly. A profile's server name selects the fake client's script, and that client
 * reports to the dialog through posted messages. The last test instead runs the real POP3 client
 * against a scripted server.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ProfileNames.h"
#include "mail/MailMessages.h"
#include "mail/MailRecvDlg.h"
#include "mail/Pop3.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Timing.h"
#include "shared/ModulePath.h"
#include "shared/account/AccountList.h"
#include "shared/account/InvertedFile.h"
#include "tests/mail/ScriptedPop3Server.h"
#include "tests/platform/net/LoopbackPeer.h"
#include "tests/support/TestEnv.h"

namespace {

using lumitest::RunEventsUntil;

// Takes its argument by value, so the caller's text stays as it was. The same call works both
// ways: the tests use it to produce file contents and to read stored files back as plain text.
std::string Invert(std::string bytes) {
  CInvertedFile::Invert(bytes.data(), bytes.size());
  return bytes;
}

// A client that plays a script chosen by the profile's server name: posts as the
// POP3 client does, and leaves retrieved mails as it does.
class FakeClient : public IMailCheckClient {
 public:
  // The whole script runs before this returns. The messages are only queued for the dialog, so the
  // files and list entries are already in place when it handles the finishing message.
  int Start(const MailCheckRequest& request) override {
    HWND dialog = request.dialog;
    const std::string& server = request.server;
    CPop3EntryList* serverUidls = request.serverUidls;
    CPop3EntryList* retrieved = request.retrieved;
    const UINT port = request.port;
    const std::string& tempFolder = request.tempFolder;
    m_dialog = dialog;
    // One entry per started client, so the size of this list also shows whether a profile was
    // skipped.
    ports.push_back(port);
    auto post = [dialog](UINT msg, WPARAM w, LPARAM l) { ::PostMessage(dialog, msg, w, l); };
    if (server == "ok") {
      // Each code becomes one line in the log. 0 to 5 run from connecting to trying UIDL, 7 is the
      // retrieval; 6 is not posted here, and the expected log has no line for it.
      for (int code : {0, 1, 2, 3, 4, 5, 7}) post(UM_POP3_PROGRESS, code, 0);
      // The first value is the number of mails fetched so far, the second the total. The 12 is
      // what the progress bar's maximum is checked against later.
      post(UM_POP3_RETRIEVING, 0, 12);
      for (int i = 1; i <= 2; ++i) {
        CPop3Entry e;
        e.messageNumber = i;
        e.tempPath = tempFolder + "/pop" + std::to_string(i) + ".tmp";
        lumitest::WriteFile(e.tempPath, Invert("Subject: " + std::to_string(i) + "\r\n\r\n.\r\n"));
        retrieved->Add(e);
        post(UM_POP3_PROGRESS, 7, 0);
        post(UM_POP3_RETRIEVING, static_cast<WPARAM>(i), 12);
      }
      // One id for two mails is enough here: uidl.lst is written from this list and not from the
      // retrieved mails, so the test expects it to hold just u1.
      serverUidls->Add(CPop3Entry{1, "u1", {}, {}});
      for (int code : {8, 10}) post(UM_POP3_PROGRESS, code, 0);
      // Packs 2 new mails of 12 in all, which the dialog shows as 新着(2)/合計(12).
      post(UM_POP3_FINISHED, MakePop3Counts(2, 12), CPop3::kResultDone);
    } else if (server == "fail") {
      post(UM_POP3_PROGRESS, 0, 0);
      post(UM_POP3_PROGRESS, 10, 0);
      post(UM_POP3_FINISHED, 0, CPop3::kResultFailed);
    } else {
      post(UM_POP3_PROGRESS, 0, 0);  // then silence, until stopped
    }
    return 1;
  }
  void OnDnsReply(WPARAM, LPARAM) override {}
  // Ends the silent script with the closing progress code and then the finishing message, so the
  // dialog can go on to its next profile. It posts to the window remembered by Start, which must
  // therefore have run first.
  void Abort() override {
    ::PostMessage(m_dialog, UM_POP3_PROGRESS, 10, 0);
    ::PostMessage(m_dialog, UM_POP3_FINISHED, 0, CPop3::kResultAborted);
  }
  // Static because the dialog owns the clients and the tests read the ports after the run. SetUp
  // empties it, or counts would carry over between tests.
  static std::vector<UINT> ports;

 private:
  HWND m_dialog = nullptr;
};
std::vector<UINT> FakeClient::ports;

// The owner of the dialog: records the closing message.
class Owner : public CWnd {
 public:
  // Counts the closing messages instead of setting a flag, so that a second one would show up.
  Owner() {
    CreateHandle();
    OnMessage(UM_MAILRECV_CLOSED, [this](WPARAM, LPARAM) {
      ++closed;
      return LRESULT{0};
    });
  }
  int closed = 0;
};

// The dialogs are locals of the test bodies, so they are destroyed before TearDown lifts the
// replacements and before the owner window goes.
class MailRecvDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programDir = lumitest::MakeTempDir("prog");
    CModulePath::OverrideForTesting(programDir);
    lumitest::WriteFile(programDir + "/.keep", "");
    ::mkdir((programDir + "/tmp").c_str(), 0755);
    // This one moment gives every expected time text: 03/04 05:06:07 in the result rows, 05:06:07
    // in the log lines, and 20260304.txt as the log's name.
    const std::time_t fixed = lumitest::LocalTime(2026, 3, 4, 5, 6, 7);
    SetCurrentTimeSourceForTesting([fixed] { return fixed; });
    // Answers each box with OK at once, so a run does not wait for a user, and keeps the call for
    // the test to inspect.
    SetMessageBoxHook([this](const MessageBoxCall& c) {
      boxes.push_back(c);
      return IDOK;
    });
    FakeClient::ports.clear();
  }
  // The replacements outlast the fixture object, and the message box hook captures it. Left in
  // place, that hook would write to a destroyed fixture.
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetCurrentTimeSourceForTesting(nullptr);
    CModulePath::OverrideForTesting("");
  }

  // Adds profiles {name, server} to the account store; returns their folders.
  std::map<std::string, std::string> AddProfiles(const std::vector<std::pair<std::string, std::string>>& profiles) {
    // Loads before adding, so profiles already stored are kept. The folders are not set here but
    // read back from the list after saving, since the tests need the paths the store chose.
    CAccountList list;
    list.SetPaths();
    list.Load();
    for (const auto& [name, server] : profiles) {
      MailProfile p;
      p.field[MailProfile::kName] = name;
      p.field[MailProfile::kServer] = server;
      p.field[MailProfile::kUser] = "taro";
      p.field[MailProfile::kPassword] = "secret";
      EXPECT_EQ(list.Add(p), 1);
    }
    EXPECT_GE(list.Save(), 0);
    std::map<std::string, std::string> folders;
    for (auto pos = list.GetHeadPosition(); pos;) {
      const MailProfile& p = list.GetNext(pos);
      folders[p.Name()] = p.Folder();
    }
    return folders;
  }

  // Everything is set before Create, because Create already starts the work: with no profiles the
  // dialog is closed by the time it returns. 198 is also the key under which the window placement
  // is stored.
  std::unique_ptr<CMailRecvDlg> Open(bool quiet, CMailRecvDlg::ClientFactory factory = nullptr) {
    auto dlg = std::make_unique<CMailRecvDlg>();
    dlg->SetQuiet(quiet ? 1 : 0);
    dlg->SetClientFactoryForTesting(factory ? std::move(factory) : [] { return std::make_unique<FakeClient>(); });
    dlg->SetCloseDelayForTesting(30);
    dlg->Create(198, &owner);
    return dlg;
  }

  // Lists the rows from top to bottom, newest result first, in CP932 like the expected texts. It
  // also works after the dialog has closed, as the test still holds the object and its widgets.
  std::vector<std::string> ResultLines(CMailRecvDlg& dlg) {
    std::vector<std::string> lines;
    auto* list = dlg.GetDlgItemAs<QListWidget>(CMailRecvDlg::IDC_RESULTS);
    for (int i = 0; i < list->count(); ++i) lines.push_back(cp932::FromQString(list->item(i)->text()));
    return lines;
  }

  std::string Log() { return lumitest::ReadFile(programDir + "/tmp/20260304.txt"); }
  std::string LogLine(const std::string& utf8) { return "05:06:07 " + cp932::FromUtf8(utf8) + "\r\n"; }

  std::string programDir;
  std::vector<MessageBoxCall> boxes;
  Owner owner;
};

TEST_F(MailRecvDlgTest, ChecksEveryProfileInTurnAndLogsEachStep) {
  const auto folders = AddProfiles({{"first", "ok"}, {"second", "fail"}});
  auto dlg = Open(false);
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  // Keeps pumping after the first closing message, so that an extra one would still arrive and
  // break the count of 1.
  lumitest::RunEventsFor(50);
  EXPECT_EQ(owner.closed, 1);
  EXPECT_FALSE(dlg->IsAlive());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(FakeClient::ports, (std::vector<UINT>{110, 110}));

  EXPECT_EQ(ResultLines(*dlg), (std::vector<std::string>{
                                   cp932::FromUtf8("03/04 05:06:07 second アクセスできません"),
                                   cp932::FromUtf8("03/04 05:06:07 first ダウンロード完了 新着(2)/合計(12)"),
                               }));
  // Builds the log from the script: codes 0, 1, 2, 3, 4, 5, 7, 7, 7, 8 and 10 give eleven lines.
  // The retrieval line comes three times, once before the mails and once for each of the two.
  std::string expected = LogLine("[first] ダウンロード開始");
  for (const char* p :
       {"ﾒｰﾙｻｰﾊﾞに接続しています.....", "ｸﾞﾘｰﾃｨﾝｸﾞﾒｯｾｰｼﾞを待っています.....", "ﾕｰｻﾞｱｶｳﾝﾄを送信しています.....",
        "ﾊﾟｽﾜｰﾄﾞを送信しています.....", "ﾒｯｾｰｼﾞｽﾃｰﾀｽを取得しています.....", "UIDL拡張ｺﾏﾝﾄﾞを試しています.....",
        "新着ﾒｰﾙを取得しています.....", "新着ﾒｰﾙを取得しています.....", "新着ﾒｰﾙを取得しています.....",
        "ﾒｰﾙｻｰﾊﾞから接続解除しています.....", "完了しました....."})
    expected += LogLine(p);
  expected += LogLine(" ダウンロード完了 新着(2)/合計(12)");  // two blanks after the time
  expected += LogLine("[second] ダウンロード開始") + LogLine("ﾒｰﾙｻｰﾊﾞに接続しています.....") +
              LogLine("完了しました.....") + LogLine(" アクセスできません");
  EXPECT_EQ(Log(), expected);

  // The first profile's mails are stored, its id lists saved.
  const std::string& f = folders.at("first");
  EXPECT_EQ(lumitest::ReadFile(f + "/newmessage.txt"), f + "/msg00000000.mdt\r\n" + f + "/msg00000001.mdt\r\n");
  EXPECT_EQ(Invert(lumitest::ReadFile(f + "/uidl.lst")), "u1\r\n");
  EXPECT_FALSE(lumitest::FileExists(folders.at("second") + "/uidl.lst"));

  // The bar followed the retrieval; stop is off once the queue is done.
  auto* bar = dlg->GetDlgItemAs<QProgressBar>(CMailRecvDlg::IDC_PROGRESS);
  // Still the first profile's total, as the failing second profile posts no retrieval message.
  EXPECT_EQ(bar->maximum(), 12);
  EXPECT_FALSE(dlg->GetDlgItemAs<QPushButton>(CMailRecvDlg::IDC_STOP)->isEnabled());
  // The placement is kept for the next opening.
  SavedWindowRect placement;
  EXPECT_TRUE(TheProfileNames().LoadWindowRect(&placement, 198));
}

TEST_F(MailRecvDlgTest, StopEndsTheCurrentProfileAndTheNextOneStillRuns) {
  AddProfiles({{"slow", "hang"}, {"next", "fail"}});
  auto dlg = Open(false);
  // A log entry shows that the first check has begun, so the click reaches a running client. The
  // name "hang" matches no script, so without the click that check would not end.
  ASSERT_TRUE(RunEventsUntil([&] { return !Log().empty(); }));
  dlg->GetDlgItemAs<QPushButton>(CMailRecvDlg::IDC_STOP)->click();
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  const auto lines = ResultLines(*dlg);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], cp932::FromUtf8("03/04 05:06:07 slow ユーザ操作による中断"));
  EXPECT_EQ(lines[0], cp932::FromUtf8("03/04 05:06:07 next アクセスできません"));
}

TEST_F(MailRecvDlgTest, QuietFormStaysHiddenButADamagedFolderIsStillReported) {
  EmailScheduleSettings schedule;
  schedule.displayDialog = 0;
  TheProfileNames().SetEmailSchedule(schedule);
  const auto folders = AddProfiles({{"gone", "ok"}});
  // Removed only after the profile was saved, so the store still names a folder that is gone.
  std::filesystem::remove_all(folders.at("gone"));
  bool everShown = false;
  auto dlg = Open(true);
  ASSERT_TRUE(RunEventsUntil([&] {
    // Sampled each time the condition is evaluated, not just at the end, when a closed dialog
    // would be hidden anyway.
    everShown = everShown || dlg->isVisible();
    return owner.closed > 0;
  }));
  EXPECT_FALSE(everShown);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, cp932::FromUtf8("プロファイル gone のメールディレクトリ\n") + folders.at("gone") +
                               cp932::FromUtf8(" が破損しています。"));
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(ResultLines(*dlg), (std::vector<std::string>{cp932::FromUtf8("03/04 05:06:07 gone アクセスできません")}));
  EXPECT_TRUE(FakeClient::ports.empty()) << "no client for a damaged folder";
}

// A quiet run that stays hidden never had a place on the screen: it stores none, so
// the next shown dialog does not open in the screen's corner.
TEST_F(MailRecvDlgTest, AHiddenRunStoresNoPlacement) {
  EmailScheduleSettings schedule;
  schedule.displayDialog = 0;
  TheProfileNames().SetEmailSchedule(schedule);
  AddProfiles({{"a", "ok"}});
  // An empty rectangle makes LoadWindowRect answer false. This clears what another test may have
  // stored under 198, so the final check speaks for this run alone.
  TheProfileNames().SaveWindowRect(SavedWindowRect{}, 198);  // none stored
  auto dlg = Open(true);
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  SavedWindowRect saved;
  EXPECT_FALSE(TheProfileNames().LoadWindowRect(&saved, 198));
}

TEST_F(MailRecvDlgTest, ShownWhenNotQuietOrWhenTheScheduleSaysSo) {
  EmailScheduleSettings schedule;
  schedule.displayDialog = 1;
  TheProfileNames().SetEmailSchedule(schedule);
  AddProfiles({{"a", "hang"}});
  // With the schedule asking for display, both cases must be shown. The hanging script keeps the
  // dialog open while it is looked at, and DestroyWindow then ends a check that would not finish
  // by itself.
  for (bool quiet : {false, true}) {
    auto dlg = Open(quiet);
    EXPECT_TRUE(dlg->isVisible()) << quiet;
    dlg->DestroyWindow();
  }
}

TEST_F(MailRecvDlgTest, WithoutProfilesItClosesAtOnceAndLogsNothing) {
  auto dlg = Open(false);
  // Checked before any event is pumped: with nothing to do, the dialog closes within Create.
  EXPECT_FALSE(dlg->IsAlive());
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  EXPECT_FALSE(lumitest::FileExists(programDir + "/tmp/20260304.txt"));
}

TEST_F(MailRecvDlgTest, WithoutTheTmpFolderTheChecksRunUnlogged) {
  std::filesystem::remove_all(programDir + "/tmp");
  AddProfiles({{"a", "ok"}});
  auto dlg = Open(false);
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  EXPECT_EQ(ResultLines(*dlg).size(), 1u);
  EXPECT_FALSE(lumitest::FileExists(programDir + "/tmp"));
}

TEST_F(MailRecvDlgTest, FailedStoreIsReportedAndUndone) {
  const auto folders = AddProfiles({{"a", "ok"}});
  const std::string& f = folders.at("a");
  // A new profile numbers its mails from 0, so this file occupies the first name the store wants
  // and makes it fail.
  lumitest::WriteFile(f + "/msg00000000.mdt", "older");
  lumitest::WriteFile(f + "/newmessage.txt", "before\r\n");
  auto dlg = Open(false);
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            cp932::FromUtf8("メールの保存に失敗しました。メールディレクトリが破損している可能性があります。"));
  // The row still reports success, because it tells how the download went; the failed store is
  // reported by the box alone.
  EXPECT_EQ(ResultLines(*dlg),
            (std::vector<std::string>{cp932::FromUtf8("03/04 05:06:07 a ダウンロード完了 新着(2)/合計(12)")}));
  EXPECT_EQ(lumitest::ReadFile(f + "/msg00000000.mdt"), "older");
  EXPECT_EQ(lumitest::ReadFile(f + "/newmessage.txt"), "before\r\n");
  // Without a saved id list the two mails do not count as received, so a later check can fetch
  // them again.
  EXPECT_FALSE(lumitest::FileExists(f + "/uidl.lst"));
  EXPECT_FALSE(lumitest::FileExists(f + "/pop1.tmp"));
  EXPECT_FALSE(lumitest::FileExists(f + "/pop2.tmp"));
}

TEST_F(MailRecvDlgTest, AnIdListThatCannotBeReadIsReportedAndThatProfileIsNotChecked) {
  const auto folders = AddProfiles({{"damaged", "ok"}, {"fine", "ok"}});
  const std::string& f = folders.at("damaged");
  // A directory under the list's name exists but cannot be read as a file, which is a different
  // case from a new profile that has no list yet.
  ASSERT_EQ(::mkdir((f + "/uidl.lst").c_str(), 0700), 0);  // there, but no list to read
  auto dlg = Open(false);
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, cp932::FromUtf8("プロファイル damaged の受信済みメールの記録を\n") + f +
                               cp932::FromUtf8(" から読めません。\nこのプロファイルのメールは受信しません。"));
  EXPECT_EQ(FakeClient::ports.size(), 1u) << "only the readable profile is checked";
  EXPECT_FALSE(lumitest::FileExists(f + "/newmessage.txt"));
  EXPECT_FALSE(lumitest::FileExists(f + "/msg00000000.mdt"));
  EXPECT_TRUE(lumitest::FileExists(folders.at("fine") + "/newmessage.txt"));
}

TEST_F(MailRecvDlgTest, OpensAtItsSavedPlace) {
  TheProfileNames().SaveWindowRect(SavedWindowRect{123, 77, 400, 300}, 198);
  AddProfiles({{"a", "hang"}});
  auto dlg = Open(false);
  RECT r{};
  ASSERT_TRUE(dlg->GetPlacement(&r));
  EXPECT_EQ(r.left, 123);
  EXPECT_EQ(r.top, 77);
  dlg->DestroyWindow();
}

// The POP3 client with the port of a scripted server in place of 110.
class RedirectedPop3 : public CPop3 {
 public:
  explicit RedirectedPop3(int port) : m_port(port) {}
  int Start(const MailCheckRequest& request) override {
    // The request is const, so a copy carries the changed port. Its list pointers still lead to
    // the dialog's own lists, which the real client fills as usual.
    MailCheckRequest redirected = request;
    redirected.port = static_cast<UINT>(m_port);
    return CPop3::Start(redirected);
  }

 private:
  int m_port;
};

TEST_F(MailRecvDlgTest, RealClientAgainstAServer) {
  lumitest::Pop3Script script;
  script.user = "taro";
  script.password = "secret";
  script.mails.push_back({"Subject: hello\r\n\r\nbody\r\n", "id-1"});
  lumitest::ScriptedPop3Server server(script);
  const auto folders = AddProfiles({{"real", "127.0.0.1"}});
  // The factory refers to the server, which is declared before the dialog and therefore outlives
  // it.
  auto dlg = Open(false, [&] { return std::make_unique<RedirectedPop3>(server.Port()); });
  ASSERT_TRUE(RunEventsUntil([&] { return owner.closed > 0; }));
  EXPECT_EQ(ResultLines(*dlg),
            (std::vector<std::string>{cp932::FromUtf8("03/04 05:06:07 real ダウンロード完了 新着(1)/合計(1)")}));
  const std::string& f = folders.at("real");
  // The script's mail has no closing dot line, but the stored file does: the client keeps the line
  // that ends the transfer.
  EXPECT_EQ(Invert(lumitest::ReadFile(f + "/msg00000000.mdt")), "Subject: hello\r\n\r\nbody\r\n.\r\n");
  EXPECT_EQ(server.Commands()[1], "PASS secret");  // the stored password, unprotected
}

}  // namespace
