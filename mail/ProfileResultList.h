#pragma once
// The profile queue of the receive dialog: {profile name, result} in order, with a
// read cursor.
#include <string>
#include <vector>

struct ProfileResult {
  std::string name;
  int result = 0;
};

class CProfileResultList {
 public:
  void RemoveAll() {
    m_entries.clear();
    m_cursor = 0;
  }
  void Add(const std::string& name) { m_entries.push_back({name, 0}); }
  // Stores the result in the first entry with that name; 0 when there is none.
  int SetResult(const std::string& name, int result) {
    for (auto& e : m_entries) {
      if (e.name == name) {
        e.result = result;
        return 1;
      }
    }
    return 0;
  }
  // The first entry; the cursor moves on to the second. 0 when empty.
  int GetFirst(ProfileResult* out) {
    m_cursor = 0;
    return GetNext(out);
  }
  // The entry under the cursor, which moves on; 0 at the end.
  int GetNext(ProfileResult* out) {
    if (m_cursor >= m_entries.size()) return 0;
    *out = m_entries[m_cursor++];
    return 1;
  }
  std::size_t GetCount() const { return m_entries.size(); }

 private:
  std::vector<ProfileResult> m_entries;
  std::size_t m_cursor = 0;
};
