/*
 * Keeps the entries in order of insertion, loads and saves them through the profile settings by
 * kind, and answers whether an address matches.
 */
#include "mail/read/MailFilterList.h"

#include <algorithm>

#include "core/ProfileNames.h"

bool CMailFilterList::IsMatch(const std::string& address) const {
  const auto at = address.find('@');
  const std::string host = at == std::string::npos ? std::string() : address.substr(at + 1);
  for (const std::string& e : m_entries)
    if (e == address || e == host) return true;
  return false;
}

bool CMailFilterList::Add(const std::string& entry) {
  if (std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end()) return false;
  m_entries.push_back(entry);
  return true;
}

bool CMailFilterList::Remove(const std::string& entry) {
  const auto it = std::find(m_entries.begin(), m_entries.end(), entry);
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

bool CMailFilterList::Load() {
  RemoveAll();
  // Going through Add drops duplicates in the stored list.
  TheProfileNames().LoadAddressList([this](const std::string& e) { return Add(e); }, m_kind);
  return true;
}

bool CMailFilterList::Save() const {
  TheProfileNames().SaveAddressList(m_entries, m_kind);
  return true;
}

bool IsListedSender(int dispMode, const CMailFilterList& filter, const std::string& address) {
  const bool match = filter.IsMatch(address);
  // Any mode other than 0 and 1 lists nobody. The caller has to pass the list that belongs to the
  // mode.
  return dispMode == 1 ? !match : (dispMode == 0 && match);
}
