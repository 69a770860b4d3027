// Stored mails turned into saved-mail text: fixture mails against expected texts
// written by hand, long lines, a damaged mail, file names from the Subject, and
// the old-mail cleaner over real profiles with an injected clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>
#include <string>
#include <vector>

#include "mail/read/MailBodyDecoder.h"
#include "mail/read/OldMailCleaner.h"
#include "mail/read/SavedMailName.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Wnd.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "shared/account/AccountList.h"
#include "tests/mail/read/MailTestFiles.h"
#include "tests/support/TestEnv.h"

namespace {

using mailtest::ExpectedText;
using mailtest::Fixture;
using mailtest::WriteStoredMail;

// Checks how stored mails become text files, from the decoder and the naming of files up to
// cleaning whole profiles. Tests write complemented mails into temporary folders, run the cleaner
// or decoder directly, and compare the files left behind. Message boxes are caught by a hook, so a
// test can also demand that a failure stays silent. Names and expected bytes are in CP932, which
// Cp() makes from the UTF-8 literals. Where age or the time of saving matters, SetClock() fixes
// the clock.
std::string Cp(const std::string& utf8) { return cp932::FromUtf8(utf8); }

class SavedMailTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = lumitest::MakeTempDir("mbox");
    m_oldMail = m_folder + "/OldMail";
    // The tests that call SaveMailAsText() directly pass this folder as the target, so it is made
    // here beforehand.
    fsys::CreateDirectory(m_oldMail);
    SetMessageBoxHook([this](const MessageBoxCall& call) {
      // Keeps the whole call and not just its text, because one test checks the icon in `type`.
      m_boxes.push_back(call);
      return IDOK;
    });
  }
  void TearDown() override { SetMessageBoxHook(nullptr); }

  // Uses number 0 unless told otherwise, so a second call overwrites the first mail. Tests that
  // need several mails side by side pass distinct numbers.
  std::string Store(const std::string& bytes, int number = 0) {
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", number);
    const std::string path = m_folder + name;
    WriteStoredMail(path, bytes);
    return path;
  }

  std::string m_folder, m_oldMail;
  std::vector<MessageBoxCall> m_boxes;
};

TEST_F(SavedMailTextTest, FixtureMailsGiveTheExpectedTexts) {
  struct Case {
    const char* mail;
    const char* expected;
    std::string savedName;
  };
  const std::vector<Case> cases = {
      {"jis.eml", "jis.expected.txt", "日本語の件名テスト.txt"},
      {"utf8-base64.eml", "utf8-base64.expected.txt", "件名〓です.txt"},
      {"qp-utf8.eml", "qp-utf8.expected.txt", "お知らせ  news 2024.txt"},
      {"header-only.eml", "header-only.expected.txt", "only a header.txt"},
  };
  COldMailCleaner cleaner(nullptr);
  for (const Case& c : cases) {
    const std::string path = Store(Fixture(c.mail));
    ASSERT_TRUE(cleaner.SaveMailAsText(m_oldMail, path)) << c.mail;
    const std::string saved = m_oldMail + "/" + Cp(c.savedName);
    ASSERT_TRUE(fsys::Exists(saved)) << c.savedName;
    // Compared as UTF-8 first, so that a failure prints readable text, and then byte by byte,
    // which is the real requirement.
    EXPECT_EQ(cp932::ToUtf8(lumitest::ReadFile(fsys::ToFsPath(saved))), cp932::ToUtf8(ExpectedText(c.expected)))
        << c.mail;
    EXPECT_EQ(lumitest::ReadFile(fsys::ToFsPath(saved)), ExpectedText(c.expected)) << c.mail;
    // Saving does not delete: the caller does, once the save worked.
    EXPECT_TRUE(fsys::Exists(path));
  }
  EXPECT_TRUE(m_boxes.empty());
}

// The body of a multipart mail as the decoder writes it, line by line (the
// header's ending empty line first, the final "." last).
TEST(MultipartBodyTest, TheTextPartIsFoundAndDecodedByItsOwnHeader) {
  struct Case {
    const char* name;
    std::string contentType;  // of the top-level header
    std::string body;         // lines ended by CR LF, without the final "."
    std::string text;         // what is written between the two empty lines
  };
  // The line end before a boundary belongs to the boundary, and a last line left open is then
  // ended. So "one" with three line ends before "--x" gives "one" and one empty line, while
  // "plain" with one gives just "plain" and its line end. A boundary line may have trailing
  // blanks, but "--xy" and "--x --" are ordinary text.
  const std::vector<Case> cases = {
      {"a boundary without quotes, a part without a header, a closing line with blanks", "multipart/mixed; boundary=x",
       "pre\r\n--x\r\n\r\nplain\r\n--x-- \t\r\nafter\r\n", "plain\r\n"},
      {"the first text/plain part only", "multipart/mixed; boundary=\"x\"",
       "--x\r\nContent-Type: text/plain\r\n\r\none\r\n\r\n\r\n--x\r\nContent-Type: text/plain\r\n\r\ntwo\r\n--x--\r\n",
       "one\r\n\r\n"},
      {"a Base64 text whose last line has no line end", "multipart/alternative; boundary=b",
       "--b\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n44GC\r\n--b--\r\n",
       "\x82\xA0\r\n"},
      {"a line that only begins like a boundary is text", "multipart/mixed; boundary=x",
       "--x\r\n\r\n--xy\r\n--x --\r\n--x\r\n", "--xy\r\n--x --\r\n"},
      {"an attachment before the text", "multipart/mixed; boundary=x",
       "--x\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw0KGgo=\r\n"
       "--x\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nhello\r\n--x--\r\n",
       "hello\r\n"},
      {"multipart without a boundary is one part", "multipart/mixed", "--x\r\nline\r\n", "--x\r\nline\r\n"},
  };
  for (const Case& c : cases) {
    CMailBodyDecoder decoder;
    std::string out;
    const auto sink = [&](std::string_view piece) { out.append(piece); };
    const std::string mail = "Content-Type: " + c.contentType + "\r\n\r\n" + c.body + ".\r\n";
    // Feeds the mail line by line without the CR LF, as AddLine() expects. Text after the last CR
    // LF would not be fed; the mail ends with one, so nothing is left out.
    for (std::size_t start = 0, end; (end = mail.find("\r\n", start)) != std::string::npos; start = end + 2)
      decoder.AddLine(std::string_view(mail).substr(start, end - start), sink);
    decoder.Finish(sink);
    // The first line end is the empty line that closes the header, the last one stands for the
    // final ".".
    EXPECT_EQ(out, "\r\n" + c.text + "\r\n") << c.name;
  }
}

TEST_F(SavedMailTextTest, LongLinesAreKeptWhole) {
  // Far longer than a usual mail line; it must come out in one piece, with no line end put in.
  const std::string longLine(5000, 'x');
  const std::string path = Store("Subject: long\r\n\r\n" + longLine + "\r\nend\r\n.\r\n");
  COldMailCleaner cleaner(nullptr);
  ASSERT_TRUE(cleaner.SaveMailAsText(m_oldMail, path));
  const std::string text = lumitest::ReadFile(m_oldMail + "/long.txt");
  EXPECT_NE(text.find("\r\n\r\n" + longLine + "\r\nend\r\n\r\n"), std::string::npos);
}

TEST_F(SavedMailTextTest, AMailEndingWithoutLineEndIsNotSaved) {
  const std::string path = Store("Subject: cut\r\n\r\nfirst line\r\nsecond without end");
  COldMailCleaner cleaner(nullptr);
  EXPECT_FALSE(cleaner.SaveMailAsText(m_oldMail, path));
  EXPECT_FALSE(fsys::Exists(m_oldMail + "/cut.txt"));
  // The text is written to "mail.tmp" and gets its final name only when the mail was complete.
  // After this failure the working file stays and no "cut.txt" appears. The caller learns of it
  // from the return value alone, without a message box.
  EXPECT_TRUE(fsys::Exists(m_oldMail + "/mail.tmp"));
  EXPECT_FALSE(cleaner.SaveMailAsText(m_oldMail, m_folder + "/missing.mdt"));
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SavedMailTextTest, NamesFromTheSubject) {
  const std::time_t when = 1700000000;  // the local fields come from the machine's zone
  const QDateTime local = QDateTime::fromSecsSinceEpoch(when);
  char fallback[40];
  // The name used when the subject leaves nothing: "Mail", the date, "_" and the time. It is built
  // from local time, so the expected value is computed here in the same zone instead of being
  // written out.
  std::snprintf(fallback, sizeof fallback, "Mail%04d%02d%02d_%02d%02d%02d", local.date().year(), local.date().month(),
                local.date().day(), local.time().hour(), local.time().minute(), local.time().second());
  struct Case {
    std::string subject;
    std::string name;
  };
  // Characters unfit for names are dropped, not replaced, and dots are among them. That leaves
  // ".." and "/" empty, so they get the fallback name just as an empty subject does. The last
  // subject needs its length given, since it contains a zero byte.
  const std::vector<Case> cases = {
      {"a\\b/c:d,e.f;g*h?i\"j<k>l|m", "abcdefghijklm"},
      // ソ and 表 end in the byte of "\": they stay whole.
      {Cp("ソフト表示"), Cp("ソフト表示")},
      {"", fallback},
      {"..", fallback},
      {"/", fallback},
      {std::string("a\0b", 3), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(SavedMailBaseName(c.subject, when), c.name) << cp932::ToUtf8(c.subject);

  // Too long for a file name: cut on a character boundary, room kept for "_999.txt".
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += Cp("漢");
  const std::string cut = SavedMailBaseName("x" + kanji, when);
  // An even size would mean that the cut went through a two-byte character.
  EXPECT_EQ(cut.size() % 2, 1u);  // "x" and whole two-byte characters
  EXPECT_LE(fsys::ToFsPath(cut).size() + 8, 255u);
  // The two bounds leave one length. In UTF-8 漢 takes three bytes, so 82 of them give 1 + 246 + 8
  // = 255, which just fits. With 81 the sum is 252, cut earlier than needed, and fails here.
  EXPECT_GT(fsys::ToFsPath(cut).size() + 8, 252u);
}

TEST_F(SavedMailTextTest, TakenNamesAreNumberedAndNeverReplaced) {
  // The first mail takes the plain name and numbering starts at _2, so three equal subjects give
  // same, same_2 and same_3.
  COldMailCleaner cleaner(nullptr);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(
        cleaner.SaveMailAsText(m_oldMail, Store("Subject: same\r\n\r\nbody" + std::to_string(i) + "\r\n.\r\n", i)));
  EXPECT_NE(lumitest::ReadFile(m_oldMail + "/same.txt").find("body0"), std::string::npos);
  EXPECT_NE(lumitest::ReadFile(m_oldMail + "/same_2.txt").find("body1"), std::string::npos);
  EXPECT_NE(lumitest::ReadFile(m_oldMail + "/same_3.txt").find("body2"), std::string::npos);

  // Two mails without a subject saved in the same second.
  COldMailCleaner fixed(nullptr);
  fixed.SetClock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); });
  // An empty Subject and a missing one both lead to the name made from the clock. With the clock
  // fixed the names collide, and the second gets _2.
  ASSERT_TRUE(fixed.SaveMailAsText(m_oldMail, Store("Subject: \r\n\r\na\r\n.\r\n", 5)));
  ASSERT_TRUE(fixed.SaveMailAsText(m_oldMail, Store("From: x\r\n\r\nb\r\n.\r\n", 6)));
  const std::string base = SavedMailBaseName("", 1700000000);
  EXPECT_TRUE(fsys::Exists(m_oldMail + "/" + base + ".txt"));
  EXPECT_TRUE(fsys::Exists(m_oldMail + "/" + base + "_2.txt"));

  // Every numbered name taken: the last rename fails with a message and keeps both files.
  lumitest::WriteFile(m_oldMail + "/full.txt", "old");
  // Takes full_2 to full_999, which together with full.txt uses up each name the cleaner may try.
  for (int n = 2; n < 1000; ++n) lumitest::WriteFile(m_oldMail + "/full_" + std::to_string(n) + ".txt", "old");
  const std::string path = Store("Subject: full\r\n\r\nnew\r\n.\r\n", 7);
  EXPECT_FALSE(cleaner.SaveMailAsText(m_oldMail, path));
  EXPECT_EQ(lumitest::ReadFile(m_oldMail + "/full_999.txt"), "old");
  ASSERT_EQ(m_boxes.size(), 1u);
  // The mask removes the button bits from `type`, leaving the icon to compare.
  EXPECT_EQ(m_boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

// Records the cleaner's progress messages.
class ProgressWindow : public CWnd {
 public:
  ProgressWindow() {
    // The window needs a handle before it can receive the cleaner's messages. Each one is stored
    // as a pair of position and total.
    CreateHandle();
    OnMessage(UM_OLDMAIL_PROGRESS, [this](WPARAM w, LPARAM l) {
      progress.push_back({static_cast<int>(w), static_cast<int>(l)});
      return LRESULT(0);
    });
  }
  std::vector<std::pair<int, int>> progress;
};

class OldMailCleanerTest : public SavedMailTextTest {
 protected:
  void SetUp() override {
    // The base runs first here and last in TearDown(), so the box hook is in place for the whole
    // life of the profiles.
    SavedMailTextTest::SetUp();
    m_program = lumitest::MakeTempDir("program");
    CModulePath::OverrideForTesting(m_program);
    CAccountList accounts;
    accounts.SetPaths();
    accounts.Load();
    for (const char* name : {"first", "second"}) {
      MailProfile p;
      p.field[MailProfile::kName] = name;
      ASSERT_EQ(accounts.Add(p), 1);
    }
    ASSERT_GT(accounts.Save(), 0);
    for (auto pos = accounts.GetHeadPosition(); pos;) m_folders.push_back(accounts.GetNext(pos).Folder());
  }
  void TearDown() override {
    CModulePath::OverrideForTesting("");
    SavedMailTextTest::TearDown();
  }

  std::string m_program;
  std::vector<std::string> m_folders;
};

// The fixed "now" of the cleaner tests. File times are set relative to it, so ages are exact to
// the second whatever the real date is.
constexpr long long kNow = 1750000000;

TEST_F(OldMailCleanerTest, OlderMailsBecomeTextNewerStayAFailedOneIsKept) {
  const std::string old1 = m_folders[0] + "/msg00000000.mdt";
  const std::string young = m_folders[0] + "/msg00000001.mdt";
  const std::string damaged = m_folders[0] + "/msg00000002.mdt";
  const std::string old2 = m_folders[1] + "/msg00000000.mdt";
  WriteStoredMail(old1, "Subject: old one\r\n\r\nx\r\n.\r\n");
  WriteStoredMail(young, "Subject: young\r\n\r\ny\r\n.\r\n");
  WriteStoredMail(damaged, "Subject: damaged\r\n\r\nno line end");
  WriteStoredMail(old2, "Subject: old two\r\n\r\nz\r\n.\r\n");
  // Three days are 259200 seconds. This mail is one second older than that and is converted; the
  // next one is ten seconds younger and stays.
  mailtest::SetModificationTime(old1, kNow - 3 * 86400 - 1);
  mailtest::SetModificationTime(young, kNow - 3 * 86400 + 10);
  // Old enough to be converted but without a final line end, so saving fails. The cleaner deletes
  // a mail only after its text was saved, and this one therefore stays.
  mailtest::SetModificationTime(damaged, kNow - 10 * 86400);
  mailtest::SetModificationTime(old2, kNow - 4 * 86400);

  ProgressWindow progress;
  COldMailCleaner cleaner(&progress);
  cleaner.SetClock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); });
  cleaner.Load();
  EXPECT_EQ(cleaner.GetDataFolder(), m_program + "/mbox/data");
  cleaner.CleanAll(3, true);
  // The progress messages are queued, so they have to be delivered before the list is compared.
  QCoreApplication::processEvents();

  EXPECT_FALSE(fsys::Exists(old1));
  EXPECT_TRUE(fsys::Exists(m_folders[0] + "/OldMail/old one.txt"));
  EXPECT_TRUE(fsys::Exists(young));
  EXPECT_FALSE(fsys::Exists(m_folders[0] + "/OldMail/young.txt"));
  EXPECT_TRUE(fsys::Exists(damaged));
  EXPECT_FALSE(fsys::Exists(old2));
  EXPECT_TRUE(fsys::Exists(m_folders[1] + "/OldMail/old two.txt"));
  // Counting starts again in each folder. The first has three mails, and the young and the damaged
  // one count as well; the second has one.
  const std::vector<std::pair<int, int>> expected = {{1, 3}, {2, 3}, {3, 3}, {1, 1}};
  EXPECT_EQ(progress.progress, expected);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OldMailCleanerTest, ZeroDaysTakesEveryMailWrittenBeforeTheRunAndDeletingSkipsTheText) {
  const std::string a = m_folders[1] + "/msg00000000.mdt";
  const std::string b = m_folders[1] + "/msg00000001.mdt";
  WriteStoredMail(a, "Subject: a\r\n\r\n.\r\n");
  WriteStoredMail(b, "Subject: b\r\n\r\n.\r\n");
  fsys::CreateDirectory(m_folders[1] + "/folder.mdt");  // a folder is skipped
  mailtest::SetModificationTime(a, kNow - 1);
  // With zero days the limit is the moment of the run itself, and a mail must be older than that:
  // one second before goes, the same second stays.
  mailtest::SetModificationTime(b, kNow);

  COldMailCleaner cleaner(nullptr);
  cleaner.SetClock([] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); });
  // With the last argument false the mails are deleted without being saved, so OldMail is not
  // created either.
  cleaner.CleanFolder(m_folders[1], 0, false);
  EXPECT_FALSE(fsys::Exists(a));
  EXPECT_TRUE(fsys::Exists(b));
  EXPECT_FALSE(fsys::Exists(m_folders[1] + "/OldMail"));
  // A folder that does not exist has nothing to clean.
  cleaner.CleanFolder(m_folders[1] + "/none", 0, true);
  EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
