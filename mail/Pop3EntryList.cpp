#include "mail/Pop3EntryList.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "mail/StoreSteps.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "shared/account/InvertedFile.h"

namespace {

std::string ListPath(int kind, const std::string& folder) {
  const char* name = CPop3EntryList::ListFileName(kind);
  return name ? folder + "/" + name : std::string();
}

}  // namespace

const char* CPop3EntryList::ListFileName(int kind) {
  switch (kind) {
    case kUidlList:
      return "uidl.lst";
    case kMessageIdList:
      return "msgid.lst";
    default:
      return nullptr;
  }
}

int CPop3EntryList::LoadList(int kind, const std::string& folder) {
  if (folder.empty() || !ListFileName(kind) || !m_entries.empty()) return 0;
  std::string data;
  try {
    CInvertedFile file;
    CFileException error;
    if (!file.Open(ListPath(kind, folder), CFile::modeRead, &error))
      return error.m_cause == CFileException::fileNotFound ? 0 : kLoadReadError;
    data = file.ReadToEnd();
  } catch (const CFileException&) {
    return kLoadReadError;
  }
  // Ids are cut at CR LF only, whatever their length or bytes: an id that stopped
  // the reading would make every later mail look new at every check.
  for (std::size_t at = 0;;) {
    const std::size_t crlf = data.find("\r\n", at);
    if (crlf == std::string::npos) break;
    CPop3Entry e;
    e.id = data.substr(at, crlf - at);
    m_entries.push_back(std::move(e));
    at = crlf + 2;
  }
  return 1;
}

int CPop3EntryList::SaveList(int kind, const std::string& folder) const {
  if (folder.empty() || !ListFileName(kind)) return 0;
  std::string content;
  for (const auto& e : m_entries) {
    content += e.id;
    content += "\r\n";
  }
  CInvertedFile::Invert(content.data(), content.size());
  // Never truncated in place: a crash would leave a list that makes old mail new.
  if (!fsys::AtomicReplaceFile(ListPath(kind, folder), content)) return 0;
  return fsys::SyncFolder(folder) ? 1 : 0;
}

int CPop3EntryList::NextMessageNumber(const std::string& counterPath) {
  CFile file;
  if (file.Open(counterPath, CFile::modeReadWrite)) {
    try {
      unsigned char bytes[4] = {0, 0, 0, 0};  // a short file leaves the rest 0
      file.Read(bytes, 4);
      auto value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                   static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
      const auto next = static_cast<std::int32_t>(value + 1);
      for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(next) >> (8 * i));
      file.SeekToBegin();
      file.Write(bytes, 4);
      file.Close();
      return next;
    } catch (const CFileException&) {
      file.Abort();
      return -2;
    }
  }
  if (!file.Open(counterPath, CFile::modeCreate | CFile::modeWrite)) return -1;
  try {
    const unsigned char zero[4] = {0, 0, 0, 0};
    file.Write(zero, 4);
    file.Close();
  } catch (const CFileException&) {
    file.Abort();
    return -2;
  }
  return 0;
}

int CPop3EntryList::StoreMails(const std::string& folder) {
  if (folder.empty()) return 0;
  CFile index;
  if (!index.Open(folder + "/newmessage.txt", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite))
    return 0;
  std::uint64_t before = 0;
  try {
    before = index.SeekToEnd();
    for (auto& e : m_entries) {
      const int number = NextMessageNumber(folder + "/msgcount.dat");
      if (number < 0) throw CFileException(CFileException::generic, 0, folder + "/msgcount.dat");
      char name[32];
      std::snprintf(name, sizeof name, "/msg%08d.mdt", number);
      const std::string mailPath = folder + name;
      CFile::Rename(e.tempPath, mailPath);  // never over an existing mail
      e.mailPath = mailPath;
      e.tempPath.clear();
      store_steps::Reached("mail renamed");
      const std::string line = mailPath + "\r\n";
      index.Write(line.data(), static_cast<UINT>(line.size()));
      store_steps::Reached("mail stored");
    }
    index.Close();
    // Every mail, the index and the folder entries that name them reach the disk
    // before anything marks these mails as received: in one flush of the file
    // system, since a flush of each mail would cost a disk flush each.
    if (!fsys::SyncFileSystem(folder)) throw CFileException(CFileException::generic, 0, folder);
    store_steps::Reached("mails flushed");
    return 1;
  } catch (const CFileException&) {
    try {
      index.SetLength(before);
    } catch (const CFileException&) {
    }
    index.Abort();
    return 0;
  }
}

void CPop3EntryList::DeleteFiles() const {
  for (const auto& e : m_entries) {
    if (!e.tempPath.empty()) fsys::RemoveFile(e.tempPath);
    if (!e.mailPath.empty()) fsys::RemoveFile(e.mailPath);
  }
}
