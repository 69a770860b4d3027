/*
 * Steps a statement borrowed from CDaoDatabase and reads the columns of its current row. Open()
 * prepares, notes the column names and steps once, so m_eof tells at once whether there is a row.
 * Close() hands the statement back through the same database object, which must outlive an open
 * recordset.
 */
#include "platform/db/DaoRecordset.h"

#include <sqlite3.h>
#include <strings.h>

#include "platform/db/DbText.h"

CDaoRecordset::~CDaoRecordset() { Close(); }

void CDaoRecordset::Open(const std::string& sql, std::span<const DbValue> params) {
  Close();
  m_stmt = m_db->Prepare(sql, params);
  int count = sqlite3_column_count(m_stmt);
  m_names.reserve(count);
  for (int i = 0; i < count; ++i) {
    const char* name = sqlite3_column_name(m_stmt, i);
    m_names.emplace_back(name ? name : "");
  }
  Step();
}

void CDaoRecordset::Close() {
  if (m_stmt) m_db->Finish(m_stmt);
  m_stmt = nullptr;
  m_eof = true;
  m_names.clear();
}

void CDaoRecordset::Step() {
  int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) {
    m_eof = false;
  } else {
    m_eof = true;
    if (rc != SQLITE_DONE) {
      // m_stmt stays set for Close() to hand back; m_eof is already true, so field reads throw.
      sqlite3_reset(m_stmt);
      m_db->ThrowError(rc);
    }
  }
}

void CDaoRecordset::MoveNext() {
  // Stepping a finished statement again would start the query over, so the end is refused here.
  if (!m_stmt || m_eof) throw CDaoException(CDaoException::kNoCurrentRecord);
  Step();
}

void CDaoRecordset::MoveFirst() {
  if (!m_stmt) throw CDaoException(CDaoException::kNoCurrentRecord);
  // Reset keeps the bound values, so the query runs again with the same parameters.
  sqlite3_reset(m_stmt);
  Step();
}

int CDaoRecordset::Column(const char* name) const {
  if (!m_stmt || m_eof) throw CDaoException(CDaoException::kNoCurrentRecord);
  for (std::size_t i = 0; i < m_names.size(); ++i)
    if (strcasecmp(m_names[i].c_str(), name) == 0) return static_cast<int>(i);
  throw CDaoException(CDaoException::kItemNotFound,
                      CDaoException(CDaoException::kItemNotFound).GetErrorMessage() + " (" + name + ")");
}

long long CDaoRecordset::GetFieldInt64(const char* name) const { return sqlite3_column_int64(m_stmt, Column(name)); }

std::string CDaoRecordset::GetFieldText(const char* name) const { return dbtext::FromStored(GetFieldStored(name)); }

std::string_view CDaoRecordset::GetFieldStored(const char* name) const {
  int col = Column(name);
  // Text before bytes: fetching the text may convert the value and change its length. NULL gives
  // an empty view.
  const unsigned char* text = sqlite3_column_text(m_stmt, col);
  int bytes = sqlite3_column_bytes(m_stmt, col);
  return text ? std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes))
              : std::string_view();
}
