#include "mail/read/OldMailCleaner.h"

#include <QCoreApplication>

#include <filesystem>
#include <system_error>
#include <vector>

#include "mail/read/SavedMailName.h"
#include "mail/read/SavedMailText.h"
#include "mail/read/StoredMailReader.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Wnd.h"
#include "shared/UserMessages.h"

namespace {

using SysTime = std::chrono::system_clock::time_point;

constexpr std::size_t kDeleteBatch = 5000;

bool LastWriteTime(const std::string& path, SysTime* out) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(std::filesystem::path(fsys::ToFsPath(path)), ec);
  if (ec) return false;
  *out = std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t));
  return true;
}

void ShowFileError(const CFileException& e) { AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONSTOP); }

}  // namespace

COldMailCleaner::COldMailCleaner(CWnd* progressWindow)
    : m_progress(progressWindow ? progressWindow->GetSafeHwnd() : nullptr),
      m_clock([] { return std::chrono::system_clock::now(); }) {}

void COldMailCleaner::Load() {
  m_accounts.SetPaths();
  m_accounts.Load();
  m_dataFolder = m_accounts.GetDataFolder();
}

void COldMailCleaner::CleanAll(int days, bool saveAsText) {
  for (auto pos = m_accounts.GetHeadPosition(); pos;) {
    const std::string folder = m_accounts.GetNext(pos).Folder();
    CleanFolder(folder, days, saveAsText);
  }
}

void COldMailCleaner::CleanFolder(const std::string& mailFolder, int days, bool saveAsText) {
  const SysTime now = m_clock();
  const std::string oldMail = mailFolder + "/OldMail";
  if (saveAsText) fsys::CreateDirectory(oldMail);

  const std::string pattern = mailFolder + "/*.mdt";
  int total = 0;
  {
    CFileFind find;
    for (BOOL more = find.FindFile(pattern); more;) {
      more = find.FindNextFile();
      if (!find.IsDirectory()) ++total;
    }
  }
  // Mails saved as text are deleted once their texts are on disk: one sync of the
  // file system per folder (or per large batch) instead of a wait for every file.
  // A crash before they are deleted leaves mails that are converted again, never
  // a mail whose text was lost.
  std::vector<std::string> converted;
  auto deleteConverted = [&] {
    if (converted.empty()) return;
    if (fsys::SyncFileSystem(oldMail)) {
      for (const std::string& done : converted) {
        try {
          CFile::Remove(done);
        } catch (const CFileException& e) {
          ShowFileError(e);
        }
      }
    }
    converted.clear();
  };
  CFileFind find;
  int taken = 0;
  for (BOOL more = find.FindFile(pattern); more;) {
    if (m_progress) ::PostMessage(m_progress, UM_OLDMAIL_PROGRESS, static_cast<WPARAM>(taken + 1), total);
    // Other windows of the thread (and the progress window itself) stay alive.
    QCoreApplication::processEvents();
    more = find.FindNextFile();
    if (find.IsDirectory()) continue;
    ++taken;
    const std::string path = find.GetFilePath();
    SysTime written;
    if (!LastWriteTime(path, &written)) continue;  // gone meanwhile
    if (!(written + std::chrono::seconds(static_cast<long long>(days) * 86400) < now)) continue;
    try {
      if (saveAsText) {
        if (SaveMailAsText(oldMail, path)) converted.push_back(path);
        if (converted.size() >= kDeleteBatch) deleteConverted();
      } else {
        CFile::Remove(path);
      }
    } catch (const CFileException& e) {
      ShowFileError(e);
    }
  }
  deleteConverted();
}

bool COldMailCleaner::SaveMailAsText(const std::string& oldMailFolder, const std::string& mailPath) {
  CStoredMailReader in;
  try {
    if (!in.Open(mailPath)) return false;
  } catch (const CFileException&) {
    return false;
  }
  const std::string temp = oldMailFolder + "/mail.tmp";
  CFile out;
  if (!out.Open(temp, CFile::modeCreate | CFile::modeWrite)) {
    in.Abort();
    return false;
  }
  SavedMailHeader header;
  bool complete = false;
  try {
    complete = WriteSavedMailText(in, out, CMailBodyDecoder::Parts::kAll, nullptr, &header);
    in.Close();
    out.Close();
  } catch (const CFileException& e) {
    ShowFileError(e);
    in.Abort();
    out.Abort();
    return false;
  }
  // A text that ended early is no copy of the mail: the mail stays, and the next
  // save overwrites "mail.tmp".
  if (!complete) return false;
  const std::time_t now = std::chrono::system_clock::to_time_t(m_clock());
  const std::string target = SavedMailTarget(oldMailFolder, SavedMailBaseName(header.subject, now));
  try {
    CFile::Rename(temp, target);
  } catch (const CFileException& e) {
    ShowFileError(e);
    return false;
  }
  return true;
}
