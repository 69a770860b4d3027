// Mail reading: the new-mail list made from the headers of 10,000 stored mails in
// two profiles (until the list is filled and sorted), and 1,000 stored mails of
// 10 KB converted to saved-mail text (reading and decoding alone, and the whole
// conversion of the old-mail cleaner: texts written, renamed, synced to disk,
// stored mails deleted). Five runs each; medians.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ProfileNames.h"
#include "mail/read/MailBodyDecoder.h"
#include "mail/read/NewMailDlg.h"
#include "mail/read/OldMailCleaner.h"
#include "mail/read/SavedMailText.h"
#include "mail/read/StoredMailReader.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "shared/ModulePath.h"
#include "shared/account/AccountList.h"
#include "shared/account/InvertedFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Needs at least one value. It sorts its own copy and takes the middle: of five runs, index 2, the
// third smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Closes the file before returning, so that a mail is complete on disk before the dialog, the
// reader or the cleaner opens it. The same names are written again by later calls of `storeAll`.
void WriteStored(const std::string& path, const std::string& bytes) {
  CInvertedFile f(path, CFile::modeCreate | CFile::modeWrite);
  f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  f.Close();
}

// A Japanese mail as mailers send it: encoded words in the header, an
// ISO-2022-JP body of `bodyBytes`.
std::string JapaneseMail(int i, std::size_t bodyBytes) {
  // The number varies the header within valid ranges: days 1 to 28, hours 0 to 23, minutes 10 to
  // 59, which always have two digits. Mail 100 is dated 17 Jan, 4:10, and comes from taro3, as the
  // senders repeat after 97 mails. The weekday stays "Mon" throughout.
  std::string mail =
      "Return-Path: <taro@example.jp>\r\n"
      "Received: from mx.example.jp by pop.example.jp with ESMTP id " +
      std::to_string(i) +
      ";\r\n"
      "\tMon, 1 Jan 2024 10:00:00 +0900\r\n"
      "Date: Mon, " +
      std::to_string(1 + i % 28) + " Jan 2024 " + std::to_string(i % 24) + ":" + std::to_string(10 + i % 50) +
      ":00 +0900\r\n"
      "From: =?ISO-2022-JP?B?GyRCOzNFREJATzobKEI=?= <taro" +
      std::to_string(i % 97) +
      "@example.jp>\r\n"
      "To: hanako@example.com\r\n"
      "Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsJE43b0w+GyhC?= " +
      std::to_string(i) +
      "\r\n"
      "Message-ID: <" +
      std::to_string(i) +
      "@example.jp>\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=ISO-2022-JP\r\n"
      "Content-Transfer-Encoding: 7bit\r\n\r\n";
  // ESC $ B switches to the two-byte Japanese set and ESC ( B back to ASCII. Each line returns to
  // ASCII before it ends, so the line can be repeated and followed by plain x's.
  const std::string line = "\x1B$B$3$l$O%Y%s%A%^!<%/$NK\\J8$G$9!#F|K\\8l$N9T$,B3$-$^$9!#\x1B(B 0123456789\r\n";
  // `bodyBytes` counts everything after the header, the closing dot line included.
  const std::size_t target = mail.size() + bodyBytes;
  while (mail.size() + line.size() + 3 <= target) mail += line;
  // Stops five bytes short of the target, the length of the closing CRLF, dot, CRLF. With 2,048
  // body bytes, 28 lines of 71 bytes make 1,988, then come 55 x's and the five closing bytes.
  mail.append(target - mail.size() - 5, 'x');
  return mail + "\r\n.\r\n";
}

struct Profiles {
  std::vector<std::string> folders;
};

// Sets up two mail profiles below `program` and gives their folders in list order. The module
// folder is redirected before the account list sets its paths and loads, and it stays redirected
// after the return, until the next call or the end of main.
Profiles MakeProfiles(const std::string& program) {
  CModulePath::OverrideForTesting(program);
  CAccountList accounts;
  accounts.SetPaths();
  accounts.Load();
  for (const char* name : {"home", "work"}) {
    MailProfile p;
    p.field[MailProfile::kName] = name;
    accounts.Add(p);
  }
  accounts.Save();
  Profiles out;
  for (auto pos = accounts.GetHeadPosition(); pos;) out.folders.push_back(accounts.GetNext(pos).Folder());
  return out;
}

void BenchNewMailList(const std::string& root) {
  constexpr int kMails = 10000;
  const Profiles profiles = MakeProfiles(root + "/list");
  std::string index[2];
  for (int i = 0; i < kMails; ++i) {
    // Even numbers go to the first profile and odd ones to the second, 5,000 mails each; `index`
    // collects the full paths per profile, one to a CRLF line.
    const std::string& folder = profiles.folders[i % 2];
    char name[32];
    std::snprintf(name, sizeof name, "/msg%08d.mdt", i);
    WriteStored(folder + name, JapaneseMail(i, 2048));
    index[i % 2] += folder + name + "\r\n";
  }
  // Written once per profile after all its mails, so every path in the list already has its file
  // when the dialog opens.
  for (int p = 0; p < 2; ++p) fsys::AtomicReplaceFile(profiles.folders[p] + "/newmessage.txt", index[p]);
  TheProfileNames().SetEmailDisplay(0, 0, 1);
  // No generated mail uses this domain.
  TheProfileNames().SaveAddressList({"spam.example"}, 0);

  std::vector<double> ms;
  int rows = 0;
  for (int run = 0; run < 5; ++run) {
    // A new dialog for each run, since the list is made while the window is created. Constructing
    // and destroying it stay outside the timed part.
    auto dlg = std::make_unique<CNewMailDlg>();
    const auto t = Clock::now();
    dlg->Create(CNewMailDlg::kTemplateId);
    ms.push_back(MsSince(t));
    // Read straight after Create, when the list must already be filled; the count of the last run
    // is printed beside the time.
    rows = dlg->GetList().GetItemCount();
    dlg->DestroyWindow();
  }
  std::printf("newmail_list_rows: %d rows\n", rows);
  std::printf("newmail_list_10000_mails: %.1f ms\n", Median(ms));
}

void BenchConversion(const std::string& root) {
  constexpr int kMails = 1000;
  const Profiles profiles = MakeProfiles(root + "/convert");
  const std::string& folder = profiles.folders[0];
  std::vector<std::string> mails;
  long long bytes = 0;
  for (int i = 0; i < kMails; ++i) {
    // The 700 bytes taken off allow for the header. That is only an estimate, so the real mean
    // size is printed below.
    mails.push_back(JapaneseMail(i, 10 * 1024 - 700));
    bytes += static_cast<long long>(mails.back().size());
  }
  // Rates count a megabyte as 1,000,000 bytes, while the mail size above is in KB of 1,024.
  const double mb = static_cast<double>(bytes) / 1e6;
  std::printf("convert_mail_size: %.1f KB\n", static_cast<double>(bytes) / kMails / 1024);
  // Writes all the mails under the same names each time. The cleaner deletes them, so its runs
  // call this again and ignore the returned paths.
  auto storeAll = [&] {
    std::vector<std::string> paths;
    for (int i = 0; i < kMails; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/msg%08d.mdt", i);
      WriteStored(folder + name, mails[static_cast<std::size_t>(i)]);
      paths.push_back(folder + name);
    }
    return paths;
  };

  // Reading and decoding alone, into memory.
  const std::vector<std::string> paths = storeAll();
  std::vector<double> decode;
  std::size_t text = 0;
  for (int run = 0; run < 5; ++run) {
    const auto t = Clock::now();
    for (const std::string& p : paths) {
      // Reader and decoder are new for each mail, so no decoding state passes from one to the
      // next. The sink only adds up lengths, which keeps writing out of this figure.
      CStoredMailReader in;
      in.Open(p);
      CMailBodyDecoder body;
      const CMailBodyDecoder::Sink sink = [&](std::string_view piece) { text += piece.size(); };
      std::string_view line;
      while (in.ReadLine(&line)) body.AddLine(line, sink);
      // Called after the last line with the same sink, so that text the decoder gives out only at
      // the end is counted too.
      body.Finish(sink);
    }
    // Megabytes over seconds: 10 MB in 250 ms is 40 MB/s. The median is thus taken over rates, not
    // times.
    decode.push_back(mb / (MsSince(t) / 1000));
  }
  std::printf("convert_1000_mails_decode_only: %.1f MB/s\n", Median(decode));

  // Saving each as text: the text written to "mail.tmp" and renamed into OldMail.
  std::vector<double> save;
  for (int run = 0; run < 5; ++run) {
    // Each run saves into an empty folder of its own, so no run meets the texts of an earlier one.
    // The stored mails must stay in place, as all five runs read the same paths.
    const std::string oldMail = folder + "/OldMail" + std::to_string(run);
    fsys::CreateDirectory(oldMail);
    COldMailCleaner cleaner(nullptr);
    const auto t = Clock::now();
    for (const std::string& p : paths) cleaner.SaveMailAsText(oldMail, p);
    save.push_back(mb / (MsSince(t) / 1000));
  }
  std::printf("convert_1000_mails_save_as_text: %.1f MB/s\n", Median(save));

  // The whole conversion of the cleaner: texts written and renamed into OldMail,
  // synced to disk, stored mails deleted.
  std::vector<double> clean;
  for (int run = 0; run < 5; ++run) {
    storeAll();
    // Flushes the mails just stored before the clock starts; otherwise the cleaner's own sync
    // would also pay for writing them.
    fsys::SyncFileSystem(folder);
    COldMailCleaner cleaner(nullptr);
    // Puts the cleaner's present an hour ahead, so that mails stored a moment ago are clearly in
    // its past.
    cleaner.SetClock([] { return std::chrono::system_clock::now() + std::chrono::hours(1); });
    const auto t = Clock::now();
    cleaner.CleanFolder(folder, 0, true);
    clean.push_back(mb / (MsSince(t) / 1000));
  }
  std::printf("convert_1000_mails_clean_folder: %.1f MB/s\n", Median(clean));
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir root;
  // These variables and the runtime folder come before the application object, so Qt and the code
  // under test find them from the start.
  setenv("XDG_CONFIG_HOME", (root.path() + "/config").toUtf8().constData(), 1);
  setenv("XDG_RUNTIME_DIR", (root.path() + "/runtime").toUtf8().constData(), 1);
  fsys::CreateDirectory(root.path().toStdString() + "/runtime");
  // The XDG rules ask for a runtime folder that only its owner can enter, read and write.
  QFile::setPermissions(root.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QApplication app(argc, argv);
  // Nobody can click a box in an unattended run: its text goes to stderr and it is answered with
  // OK.
  SetMessageBoxHook([](const MessageBoxCall& call) {
    std::fprintf(stderr, "message box: %s\n", call.text.c_str());
    return IDOK;
  });
  BenchNewMailList(root.path().toStdString());
  BenchConversion(root.path().toStdString());
  CModulePath::OverrideForTesting("");
  return 0;
}
