#pragma once
// The rows of one query, read forward from the first: IsEOF() tells whether a
// current row exists, MoveNext() steps on, MoveFirst() starts again. Fields are
// found by name without regard to case. Text is returned as CP932; Yes/No fields
// read as 0 or 1.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DaoDatabase.h"

class CDaoRecordset {
 public:
  explicit CDaoRecordset(CDaoDatabase* db) : m_db(db) {}
  ~CDaoRecordset();
  CDaoRecordset(const CDaoRecordset&) = delete;
  CDaoRecordset& operator=(const CDaoRecordset&) = delete;

  // Runs the query and moves to its first row (throws CDaoException).
  void Open(const std::string& sql, std::span<const DbValue> params);
  void Open(const std::string& sql, std::initializer_list<DbValue> params = {}) {
    Open(sql, std::span<const DbValue>(params.begin(), params.size()));
  }
  void Close();  // never throws
  bool IsOpen() const { return m_stmt != nullptr; }

  bool IsEOF() const { return m_eof; }
  void MoveNext();
  void MoveFirst();

  // Fields of the current row; without one, or for a name the query does not
  // have, CDaoException.
  long long GetFieldInt64(const char* name) const;
  int GetFieldInt(const char* name) const { return static_cast<int>(GetFieldInt64(name)); }
  int GetFieldBool(const char* name) const { return GetFieldInt64(name) != 0 ? 1 : 0; }
  std::string GetFieldText(const char* name) const;
  // A text field as the file keeps it (dbtext), valid until the row changes: for
  // filters that can look at the stored text and convert only what they keep.
  std::string_view GetFieldStored(const char* name) const;

 private:
  void Step();
  int Column(const char* name) const;

  CDaoDatabase* m_db;
  sqlite3_stmt* m_stmt = nullptr;
  bool m_eof = true;
  std::vector<std::string> m_names;
};
