// The rule operations of the calendar rule page: synchronous, on the caller's
// thread, without the database semaphore.
#include <string>
#include <utility>
#include <vector>

#include "caldb/CalendarDB.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/db/DaoRecordset.h"

namespace {

// The engine's text as the user sees it: at most what a 500-byte buffer holds.
void ShowDbError(const CDaoException& e) {
  AfxMessageBox(std::string(cp932::CutAtCharBoundary(e.GetErrorMessage(), 499)), MB_OK | MB_ICONEXCLAMATION);
}

// The columns a rule writes: the names, the flags and the fields of its own form;
// the other form's columns are not written (a new row keeps the defaults, an
// updated row its earlier values).
std::vector<std::pair<const char*, DbValue>> ColumnsOf(const CalRule& r) {
  std::vector<std::pair<const char*, DbValue>> c = {
      {"fRuleName", r.ruleName},
      {"fDispName", r.dispName},
      {"fIsFixedDay", DbValue::Bool(r.isFixedDay)},
      {"fIsNationalHoliday", DbValue::Bool(r.isNationalHoliday)},
      {"fIsMyAniversary", DbValue::Bool(r.isMyAniversary)},
      {"fYearFrom", r.yearFrom},
      {"fYearTo", r.yearTo},
  };
  if (r.isFixedDay) {
    c.insert(c.end(), {{"fMonth", r.fixedMonth}, {"fDay", r.day}});
  } else {
    c.insert(c.end(), {{"fMonth", r.weekMonth}, {"fWeek", r.week}, {"fWeekOfDay", r.weekday}});
  }
  return c;
}

}  // namespace

BOOL CCalendarDB::AddRule(std::unique_ptr<CalRule> rule) {
  try {
    std::string names, marks;
    std::vector<DbValue> values;
    for (auto& [name, value] : ColumnsOf(*rule)) {
      names += std::string(names.empty() ? "" : ", ") + name;
      marks += marks.empty() ? "?" : ", ?";
      values.push_back(std::move(value));
    }
    CDaoDatabase db;
    db.Open(m_dbPath);
    CDaoTransaction trans(db);
    db.Execute("INSERT INTO tblRule (" + names + ") VALUES (" + marks + ")", values);
    trans.Commit();
    return TRUE;
  } catch (const CDaoException& e) {
    ShowDbError(e);
    return FALSE;
  }
}

BOOL CCalendarDB::UpdateRule(std::unique_ptr<CalRule> rule, int ruleId) {
  try {
    std::string sets;
    std::vector<DbValue> values;
    for (auto& [name, value] : ColumnsOf(*rule)) {
      sets += std::string(sets.empty() ? "" : ", ") + name + " = ?";
      values.push_back(std::move(value));
    }
    values.emplace_back(ruleId);
    CDaoDatabase db;
    db.Open(m_dbPath);
    CDaoTransaction trans(db);
    if (db.Execute("UPDATE tblRule SET " + sets + " WHERE fRuleId = ?", values) == 0) {
      throw CDaoException(CDaoException::kNoCurrentRecord);  // rolled back by trans
    }
    trans.Commit();
    return TRUE;
  } catch (const CDaoException& e) {
    ShowDbError(e);
    return FALSE;
  }
}

void CCalendarDB::GetRuleList(CIdNameList& list, RuleKind kind) {
  std::string sql = "SELECT fRuleId, fRuleName FROM tblRule";
  switch (kind) {
    case RuleKind::kNationalHolidays:
      sql += " WHERE fIsNationalHoliday <> 0";
      break;
    case RuleKind::kOwnAnniversaries:
      sql += " WHERE fIsMyAniversary <> 0";
      break;
    case RuleKind::kOthers:
      sql += " WHERE (fIsNationalHoliday = 0) AND (fIsMyAniversary = 0)";
      break;
    case RuleKind::kAll:
      break;
    default:
      break;  // a number outside the kinds lists all
  }
  sql += " ORDER BY fRuleId";
  try {
    CDaoDatabase db;
    db.Open(m_dbPath);
    CDaoRecordset rs(&db);
    for (rs.Open(sql); !rs.IsEOF(); rs.MoveNext()) {
      auto item = std::make_unique<RuleListItem>();
      item->ruleId = rs.GetFieldInt("fRuleId");
      item->ruleName = rs.GetFieldText("fRuleName");
      list.AddTail(std::move(item));
    }
  } catch (const CDaoException& e) {
    // The list keeps what was appended before the error.
    OutputDebugString(std::string("GetRuleList: ") + e.what() + "\n");
  }
}

void CCalendarDB::DeleteRule(int ruleId) {
  try {
    CDaoDatabase db;
    db.Open(m_dbPath);
    CDaoTransaction trans(db);
    if (db.Execute("DELETE FROM tblRule WHERE fRuleId = ?", {ruleId}) == 0) return;  // rolled back
    trans.Commit();
  } catch (const CDaoException& e) {
    OutputDebugString(std::string("DeleteRule: ") + e.what() + "\n");
  }
}

BOOL CCalendarDB::GetRule(int ruleId, CalRule& rule) {
  try {
    CDaoDatabase db;
    db.Open(m_dbPath);
    CDaoRecordset rs(&db);
    rs.Open("SELECT * FROM tblRule WHERE fRuleId = ?", {ruleId});
    if (rs.IsEOF()) return FALSE;
    CalRule read = rule;  // the caller's record changes only when the whole row was read
    read.ruleName = rs.GetFieldText("fRuleName");
    read.dispName = rs.GetFieldText("fDispName");
    read.isFixedDay = rs.GetFieldBool("fIsFixedDay");
    read.isNationalHoliday = rs.GetFieldBool("fIsNationalHoliday");
    read.isMyAniversary = rs.GetFieldBool("fIsMyAniversary");
    read.yearFrom = rs.GetFieldInt("fYearFrom");
    read.yearTo = rs.GetFieldInt("fYearTo");
    if (read.isFixedDay) {
      read.fixedMonth = rs.GetFieldInt("fMonth");
      read.day = rs.GetFieldInt("fDay");
    } else {
      read.weekMonth = rs.GetFieldInt("fMonth");
      read.week = rs.GetFieldInt("fWeek");
      read.weekday = rs.GetFieldInt("fWeekOfDay");
    }
    rule = std::move(read);
    return TRUE;
  } catch (const CDaoException& e) {
    OutputDebugString(std::string("GetRule: ") + e.what() + "\n");
    return FALSE;
  }
}
