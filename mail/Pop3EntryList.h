#pragma once
// The mail store of a profile's mail folder and the lists through which the POP3
// client and the receive dialog fill it:
//   "uidl.lst"       complemented; one UIDL a line (CR LF), as the server listed them
//   "msgid.lst"      complemented; one Message-ID a line (CR LF)
//   "msgcount.dat"   plain; one signed 32-bit little-endian number: the mail stored last
//   "msg%08d.mdt"    complemented; a mail as the server sent it after RETR's status
//                    line, dot-stuffing and the closing ".\r\n" included
//   "newmessage.txt" plain; the full path of each stored mail not yet read, CR LF
// Folders are given without a trailing "/"; an empty folder makes every operation
// return 0.
#include <string>
#include <vector>

#include "mail/Pop3Entry.h"

class CPop3EntryList {
 public:
  enum ListKind { kUidlList = 0, kMessageIdList = 1 };

  CPop3EntryList() = default;
  CPop3EntryList(const CPop3EntryList&) = delete;
  CPop3EntryList& operator=(const CPop3EntryList&) = delete;

  // Appends one entry per line of the id list to an empty list: 1 when the file was
  // read, 0 when it does not exist or the list is not empty, kLoadReadError when it
  // exists but cannot be read whole (the list is then left empty: taken as an empty
  // list, it would make every mail on the server new again).
  static constexpr int kLoadReadError = -1;
  int LoadList(int kind, const std::string& folder);
  // Replaces the id list whole with the entries' ids (a temporary file, flushed,
  // renamed over it, the folder flushed): 1, or 0 on a file error, which leaves the
  // old list as it was.
  int SaveList(int kind, const std::string& folder) const;
  void DeleteAll() { m_entries.clear(); }
  // Renames every retrieved mail into the folder under the next mail number (never
  // over an existing file) and lists it in "newmessage.txt"; returns 1 once the
  // mails, the index and the folder are flushed to disk. On failure 0, and
  // "newmessage.txt" is cut back to what it held before; the mails moved so far
  // keep their mail path, so DeleteFiles removes them.
  int StoreMails(const std::string& folder);
  // The number of the next stored mail from the counter file: -1 when the counter
  // cannot be made, -2 on a file error.
  static int NextMessageNumber(const std::string& counterPath);
  // Deletes the temporary file and the stored mail named by every entry.
  void DeleteFiles() const;

  static const char* ListFileName(int kind);

  void Add(CPop3Entry entry) { m_entries.push_back(std::move(entry)); }
  bool IsEmpty() const { return m_entries.empty(); }
  std::size_t GetCount() const { return m_entries.size(); }
  CPop3Entry& operator[](std::size_t i) { return m_entries[i]; }
  const CPop3Entry& operator[](std::size_t i) const { return m_entries[i]; }
  auto begin() { return m_entries.begin(); }
  auto end() { return m_entries.end(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

 private:
  std::vector<CPop3Entry> m_entries;
};
