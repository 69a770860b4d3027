/*
 * Keeps the state of a mail store in the name of one journal file. Begin writes what is needed to
 * undo the store and the id lists to put in place; Commit only renames that file, so the switch
 * from undo to redo is a single step. Both succeed only once the folder is synced. RollBack and
 * Recover get the contents back through Read, which must take the items in the order Begin writes
 * them.
 */
#include "mail/MailStoreJournal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "mail/StoreSteps.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "shared/account/InvertedFile.h"

namespace {

constexpr const char* kCounterName = "/msgcount.dat";
constexpr const char* kIndexName = "/newmessage.txt";

// The mail number stored last, -1 without a counter; nothing on a read error.
std::optional<long long> ReadCounter(const std::string& path) {
  if (!fsys::Exists(path)) return -1;
  const std::optional<std::string> bytes = fsys::ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  std::uint32_t v = 0;
  // Lowest byte first: 2A 01 00 00 gives 42 + 256 = 298, and FF FF FF FF becomes -1 through the
  // signed cast below. Missing bytes count as zero.
  for (std::size_t i = 0; i < 4 && i < bytes->size(); ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}

// The file's length, -1 when it does not exist; nothing when it cannot be read.
std::optional<long long> LengthOf(const std::string& path) {
  if (!fsys::Exists(path)) return -1;
  return fsys::FileSize(path);
}

std::string MailPath(const std::string& folder, long long number) {
  char name[32];
  // Pads to eight digits, so 42 gives "/msg00000042.mdt"; a longer number is written in full and
  // still fits the 32 bytes.
  std::snprintf(name, sizeof name, "/msg%08lld.mdt", number);
  return folder + name;
}

void AppendList(std::string* out, const CPop3EntryList& list) {
  *out += std::to_string(list.GetCount()) + "\r\n";
  for (const CPop3Entry& e : list) *out += e.id + "\r\n";
}

// Splits logical journal text into its CR LF lines.
class Lines {
 public:
  explicit Lines(std::string_view text) : m_text(text) {}
  bool Next(std::string* line) {
    const std::size_t crlf = m_text.find("\r\n", m_at);
    // A last line without CR LF is refused, so a journal cut short does not pass for a whole one.
    if (crlf == std::string_view::npos) return false;
    line->assign(m_text.substr(m_at, crlf - m_at));
    m_at = crlf + 2;
    return true;
  }
  bool NextNumber(long long* value) {
    std::string line;
    if (!Next(&line) || line.empty()) return false;
    char* end = nullptr;
    *value = std::strtoll(line.c_str(), &end, 10);
    // Anything after the digits spoils the line: "-1" is accepted, "12x" is not.
    return *end == '\0';
  }
  bool NextList(CPop3EntryList* list) {
    long long count;
    // The count is what ends the list; 0 gives an empty list and still succeeds.
    if (!NextNumber(&count) || count < 0) return false;
    for (long long i = 0; i < count; ++i) {
      CPop3Entry e;
      if (!Next(&e.id)) return false;
      list->Add(std::move(e));
    }
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_at = 0;
};

}  // namespace

bool CMailStoreJournal::Begin(std::size_t mailCount, const CPop3EntryList& newUidls,
                              const CPop3EntryList& newMessageIds) {
  const std::optional<long long> counter = ReadCounter(m_folder + kCounterName);
  const std::optional<long long> index = LengthOf(m_folder + kIndexName);
  if (!counter || !index) return false;
  std::vector<long long> kept;
  // With counter 10 and 3 mails the numbers 11 to 13 are looked up; without a counter (-1) they
  // start at 0.
  for (long long n = *counter + 1; n <= *counter + static_cast<long long>(mailCount); ++n)
    if (fsys::Exists(MailPath(m_folder, n))) kept.push_back(n);
  std::string content = std::to_string(*counter) + "\r\n" + std::to_string(mailCount) + "\r\n" +
                        std::to_string(*index) + "\r\n" + std::to_string(kept.size()) + "\r\n";
  for (long long n : kept) content += std::to_string(n) + "\r\n";
  AppendList(&content, newUidls);
  AppendList(&content, newMessageIds);
  CInvertedFile::Invert(content.data(), content.size());
  if (!fsys::AtomicReplaceFile(Path(kPendingName), content) || !fsys::SyncFolder(m_folder)) {
    // A journal left behind here would make the next Recover undo a store that never began.
    fsys::RemoveFile(Path(kPendingName));
    return false;
  }
  store_steps::Reached("journal written");
  return true;
}

bool CMailStoreJournal::Commit() {
  if (!fsys::RenameNoReplace(Path(kPendingName), Path(kCommittedName)) || !fsys::SyncFolder(m_folder)) return false;
  store_steps::Reached("committed");
  return true;
}

void CMailStoreJournal::Finish() {
  // Should the removal be lost in a crash, Recover saves the same lists once more.
  fsys::RemoveFile(Path(kCommittedName));
  fsys::SyncFolder(m_folder);
  store_steps::Reached("journal removed");
}

bool CMailStoreJournal::RollBack() {
  Record r;
  if (!Read(Path(kPendingName), &r) || !Undo(r)) return false;
  // Dropped only after the undo succeeded; otherwise it stays for the next Recover to try again.
  fsys::RemoveFile(Path(kPendingName));
  return fsys::SyncFolder(m_folder);
}

bool CMailStoreJournal::Recover() {
  // Temporary mail files of a check that never finished: their mails were not
  // marked as received and come again.
  CFileFind temps;
  for (BOOL more = temps.FindFile(m_folder + "/pop*.tmp"); more;) {
    // As in MFC, FindNextFile must run before the path can be asked for; its result tells whether
    // another file follows.
    more = temps.FindNextFile();
    if (!temps.IsDirectory()) fsys::RemoveFile(temps.GetFilePath());
  }
  if (fsys::Exists(Path(kCommittedName))) {
    Record r;
    if (!Read(Path(kCommittedName), &r)) return false;
    // On failure the journal stays, so the lists can be saved at the next check.
    if (!r.uidls.SaveList(CPop3EntryList::kUidlList, m_folder) ||
        !r.messageIds.SaveList(CPop3EntryList::kMessageIdList, m_folder))
      return false;
    Finish();
    return true;
  }
  if (fsys::Exists(Path(kPendingName))) return RollBack();
  return true;
}

bool CMailStoreJournal::Read(const std::string& path, Record* out) const {
  std::string text;
  try {
    CInvertedFile file;
    if (!file.Open(path, CFile::modeRead)) return false;
    text = file.ReadToEnd();
  } catch (const CFileException&) {
    return false;
  }
  Lines lines(text);
  long long keptCount;
  if (!lines.NextNumber(&out->counterBefore) || !lines.NextNumber(&out->mailCount) ||
      !lines.NextNumber(&out->indexLengthBefore) || !lines.NextNumber(&keptCount) || keptCount < 0)
    return false;
  for (long long i = 0; i < keptCount; ++i) {
    long long n;
    if (!lines.NextNumber(&n)) return false;
    out->kept.push_back(n);
  }
  return lines.NextList(&out->uidls) && lines.NextList(&out->messageIds);
}

bool CMailStoreJournal::Undo(const Record& r) const {
  const std::optional<long long> counter = ReadCounter(m_folder + kCounterName);
  if (!counter) return false;
  // The numbers this store took: those after the one stored last before it, at most
  // one per mail; a file that had one of them before the store is not its own.
  const long long last = std::min(*counter, r.counterBefore + r.mailCount);
  // With counterBefore 10, 3 mails and a counter now at 12, last is 12: 11 and 12 go, 13 was never
  // taken. The counter is not set back, so a repeated undo finds the same range.
  for (long long n = r.counterBefore + 1; n <= last; ++n)
    if (std::find(r.kept.begin(), r.kept.end(), n) == r.kept.end()) fsys::RemoveFile(MailPath(m_folder, n));
  const std::string index = m_folder + kIndexName;
  const std::optional<long long> length = LengthOf(index);
  if (!length) return false;
  // An index the store created is cut to length 0, not deleted.
  const long long keep = r.indexLengthBefore < 0 ? 0 : r.indexLengthBefore;
  // Only ever shortened: SetLength on a shorter file would make it longer.
  if (*length > keep) {
    try {
      CFile file;
      if (!file.Open(index, CFile::modeReadWrite)) return false;
      file.SetLength(static_cast<std::uint64_t>(keep));
      file.Flush();
      file.Close();
    } catch (const CFileException&) {
      return false;
    }
  }
  return fsys::SyncFolder(m_folder);
}
