/*
 * Looks up which anniversaries fall in a given month, on a worker thread, and answers the asking
 * window by message. GetAnivDayList packs the window, year and month into a request and names
 * UM_MARQUEE_READY as the reply; ReadAnivDays does the reading with a connection of its own,
 * opened from the path.
 */
#include "caldb/CalendarDB.h"

#include "caldb/CalendarMath.h"
#include "platform/db/DaoRecordset.h"
#include "shared/ModulePath.h"

CIdNameList::~CIdNameList() = default;

CCalendarDB::CCalendarDB() : m_dbPath(CModulePath().GetModuleDir() + "/" + kFileName), m_semaphore(kSemaphoreName) {}

// Waits for the workers before the members are destroyed.
CCalendarDB::~CCalendarDB() { m_workers.StopAndJoin(); }

bool CCalendarDB::StartWorker(std::function<void()> body) { return m_workers.Start(std::move(body)); }

BOOL CCalendarDB::GetAnivDayList(HWND hWnd, int year, int month) {
  auto request = std::make_unique<AnivDayRequest>();
  request->hWnd = hWnd;
  request->year = year;
  request->month = month;
  return StartListRequest<CMarqueeItemList, AnivDayRequest>(std::move(request), UM_MARQUEE_READY,
                                                            &CCalendarDB::Thread_GetAnivDayList);
}

void CCalendarDB::Thread_GetAnivDayList(AnivDayRequest& request, CMarqueeItemList& list) {
  ReadAnivDays(request.dbPath, request.year, request.month, list);
}

void CCalendarDB::ReadAnivDays(const std::string& dbPath, int year, int month, CMarqueeItemList& list) {
  CDaoDatabase db;
  db.Open(dbPath);
  CDaoRecordset rs(&db);
  // The year is bound twice, once for each end of the range. A last year of 0 fails the second
  // test, so such a rule is never listed.
  rs.Open("SELECT * FROM tblRule WHERE fYearFrom <= ? AND ? <= fYearTo AND fMonth = ? ORDER BY fRuleId",
          {year, year, month});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    calmath::RuleForm form;
    form.fixedDay = rs.GetFieldBool("fIsFixedDay") != 0;
    form.month = rs.GetFieldInt("fMonth");
    if (form.fixedDay) {
      form.day = rs.GetFieldInt("fDay");
    } else {
      form.week = rs.GetFieldInt("fWeek");
      form.weekday = rs.GetFieldInt("fWeekOfDay");
    }
    std::optional<int> day = calmath::DayOfRule(form, year);
    if (!day) continue;  // a weekday rule that names no day this year
    auto item = std::make_unique<AnivDayItem>();
    item->month = form.month;
    item->day = *day;
    item->dispName = rs.GetFieldText("fDispName");
    item->isNationalHoliday = rs.GetFieldBool("fIsNationalHoliday");
    item->isMyAniversary = rs.GetFieldBool("fIsMyAniversary");
    list.AddTail(std::move(item));
  }
}

CCalendarDB& GetCalendarDB() {
  // Built on the first call and destroyed at program exit, which joins the workers.
  static CCalendarDB db;
  return db;
}
