#pragma once
// One of the two lists of sender entries in the settings: kind 1 the senders whose
// new mails are shown (section DispAddress), kind 0 those whose mails are not
// (NotDispAddress). An entry is a whole mail address or a host name; entries are
// unique and compared exactly, with regard to case.
#include <string>
#include <vector>

class CMailFilterList {
 public:
  explicit CMailFilterList(int kind) : m_kind(kind) {}
  virtual ~CMailFilterList() = default;

  int GetKind() const { return m_kind; }
  // An entry equals the whole address, or the part after its first "@".
  bool IsMatch(const std::string& address) const;
  bool Add(const std::string& entry);
  bool Remove(const std::string& entry);
  void RemoveAll() { m_entries.clear(); }
  bool Load();
  bool Save() const;
  const std::vector<std::string>& Entries() const { return m_entries; }

 private:
  int m_kind;
  std::vector<std::string> m_entries;
};

// Whether the new-mail list shows a mail from `address`: with display mode 1 when
// no entry of the kind-0 list matches, with 0 when an entry of the kind-1 list does.
bool IsListedSender(int dispMode, const CMailFilterList& filter, const std::string& address);
