/*
 * Turns a line-based holiday source into rule rows. Parse sorts the lines into a Source; standing
 * rules become one row each, while one-offs, equinoxes and derived days become rows for a single
 * date. Derived days depend on the order of work: the holidays proper are complete before
 * substitutes are sought, and citizens' holidays come last because they must avoid both. DayMap
 * guards each stage against two entries on one day, and errors in the source leave as SourceError.
 */
#include "tools/holidays/HolidaySource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "caldb/CalendarMath.h"

namespace holidays {
namespace {

using calmath::Date;
using calmath::DateOfDayNumber;
using calmath::DayNumber;

// Both ends are included; 9999 as the last year stands for an open end in YearsText.
struct YearRange {
  int from = 0;
  int to = 0;
};

struct DateRange {
  long long from = 0;  // day numbers
  long long to = 0;
};

// A rule that repeats every year of its range, either on a fixed day or on the nth weekday of a
// month.
struct Standing {
  YearRange years;
  calmath::RuleForm form;
  std::string name;
};

struct Equinox {
  bool vernal = true;
  YearRange years;
  std::string name;
};

struct Derived {  // substitute or citizens' holidays
  DateRange dates;
  bool strict = false;  // substitute: next day only; citizens: not on a Sunday
  std::string name;
};

// The parsed lines by kind, each list in the order of the text.
struct Source {
  std::vector<Standing> standing;
  std::vector<std::pair<Date, std::string>> once;
  std::vector<Equinox> equinoxes;
  std::vector<Derived> substitutes;
  std::vector<Derived> citizens;
};

[[noreturn]] void Fail(int line, const std::string& what) {
  throw SourceError("line " + std::to_string(line) + ": " + what);
}

// Takes digits only, so signs, blanks and an empty text are refused before the conversion.
int ParseNumber(const std::string& text, int line) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) Fail(line, "not a number: " + text);
  return std::stoi(text);
}

YearRange ParseYears(const std::string& text, int line) {
  YearRange r;
  // Without a dash find gives npos, and substr then takes the whole text as a single year. An open
  // end must be spelled out: "2000-9999" is accepted, "2000-" fails on the empty second number.
  std::size_t dash = text.find('-');
  r.from = ParseNumber(text.substr(0, dash), line);
  r.to = dash == std::string::npos ? r.from : ParseNumber(text.substr(dash + 1), line);
  if (r.from < 1 || r.to > 9999 || r.to < r.from) Fail(line, "bad years: " + text);
  return r;
}

Date ParseDate(const std::string& text, int line) {
  Date d;
  char slash1 = 0, slash2 = 0, extra = 0;
  // The sixth conversion exists to catch trailing text: "2024/05/031" fills extra with the last 1,
  // the count becomes 6 and the date is refused.
  if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d%c", &d.year, &slash1, &d.month, &slash2, &d.day, &extra) != 5 ||
      slash1 != '/' || slash2 != '/' || !calmath::IsValidDate(d.year, d.month, d.day))
    Fail(line, "bad date: " + text);
  return d;
}

DateRange ParseDateRange(const std::string& text, int line) {
  // Dates are written with slashes, so the first dash separates the two.
  std::size_t dash = text.find('-');
  if (dash == std::string::npos) Fail(line, "bad date range: " + text);
  Date from = ParseDate(text.substr(0, dash), line);
  Date to = ParseDate(text.substr(dash + 1), line);
  DateRange r{DayNumber(from.year, from.month, from.day), DayNumber(to.year, to.month, to.day)};
  if (r.to < r.from) Fail(line, "bad date range: " + text);
  return r;
}

int ParseWeekday(const std::string& text, int line) {
  static const char* const kNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < 7; ++i)
    if (text == kNames[i]) return i + 1;
  Fail(line, "bad weekday: " + text);
}

Source Parse(const std::string& text) {
  Source src;
  std::istringstream in(text);
  std::string rawLine;
  int lineNo = 0;
  while (std::getline(in, rawLine)) {
    ++lineNo;
    // Everything from # on is a comment; without one, npos keeps the whole line.
    std::string line = rawLine.substr(0, rawLine.find('#'));
    std::istringstream fields(line);
    std::vector<std::string> f;
    // Fields are split at blanks, so a name cannot contain any: a second word would raise the
    // field count and fail in need.
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.empty()) continue;
    const std::string& kind = f[0];
    // n includes the kind itself, hence n - 1 in the message.
    auto need = [&](std::size_t n) {
      if (f.size() != n) Fail(lineNo, kind + " takes " + std::to_string(n - 1) + " fields");
    };
    if (kind == "fixed") {
      need(4);
      Standing s;
      s.years = ParseYears(f[1], lineNo);
      Date md = ParseDate("2000/" + f[2], lineNo);  // a leap year accepts 02/29
      s.form.fixedDay = true;
      s.form.month = md.month;
      s.form.day = md.day;
      s.name = f[3];
      src.standing.push_back(s);
    } else if (kind == "weekday") {
      need(6);
      Standing s;
      s.years = ParseYears(f[1], lineNo);
      s.form.month = ParseNumber(f[2], lineNo);
      s.form.week = ParseNumber(f[3], lineNo);
      s.form.weekday = ParseWeekday(f[4], lineNo);
      if (s.form.month < 1 || s.form.month > 12 || s.form.week < 1 || s.form.week > 5)
        Fail(lineNo, "bad month or week number");
      s.name = f[5];
      src.standing.push_back(s);
    } else if (kind == "once") {
      need(3);
      src.once.emplace_back(ParseDate(f[1], lineNo), f[2]);
    } else if (kind == "equinox") {
      need(4);
      if (f[1] != "vernal" && f[1] != "autumnal") Fail(lineNo, "vernal or autumnal: " + f[1]);
      Equinox e{f[1] == "vernal", ParseYears(f[2], lineNo), f[3]};
      if (e.years.from < 1900 || e.years.to > 2099) Fail(lineNo, "the formula holds for 1900-2099");
      src.equinoxes.push_back(e);
    } else if (kind == "substitute" || kind == "citizens") {
      need(4);
      // Each derived kind has one strict and one loose mode word; only the strict flag is stored,
      // and its meaning depends on the list the rule goes into.
      const char* strictWord = kind == "substitute" ? "next" : "except-sunday";
      const char* looseWord = kind == "substitute" ? "nearest" : "any";
      if (f[2] != strictWord && f[2] != looseWord) Fail(lineNo, "bad mode: " + f[2]);
      Derived d{ParseDateRange(f[1], lineNo), f[2] == strictWord, f[3]};
      (kind == "substitute" ? src.substitutes : src.citizens).push_back(d);
    } else {
      Fail(lineNo, "unknown kind: " + kind);
    }
  }
  return src;
}

std::string YearsText(const YearRange& r) {
  if (r.to == 9999) return std::to_string(r.from) + "-";
  if (r.to == r.from) return std::to_string(r.from);
  return std::to_string(r.from) + "-" + std::to_string(r.to);
}

std::string DateText(const Date& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", d.year, d.month, d.day);
  return buf;
}

RuleRow SingleDayRow(const Date& d, const std::string& name) {
  RuleRow row;
  // The date in ruleName tells the rows of one holiday apart, while dispName stays the same for
  // each.
  row.ruleName = name + " " + DateText(d);
  row.dispName = name;
  row.yearFrom = row.yearTo = d.year;
  row.month = d.month;
  row.day = d.day;
  row.fixedDay = true;
  return row;
}

// The days of a kind, by day number; a day given twice is an error of the source.
class DayMap {
 public:
  void Add(long long dayNumber, const std::string& name) {
    // emplace leaves an existing entry alone, so the message can name both the earlier holiday and
    // the new one.
    if (!m_days.emplace(dayNumber, name).second) {
      throw SourceError("two holidays on " + DateText(DateOfDayNumber(dayNumber)) + ": " + m_days[dayNumber] + ", " +
                        name);
    }
  }
  bool Has(long long dayNumber) const { return m_days.count(dayNumber) != 0; }
  const std::map<long long, std::string>& Days() const { return m_days; }

 private:
  std::map<long long, std::string> m_days;
};

bool IsSunday(long long dayNumber) {
  Date d = DateOfDayNumber(dayNumber);
  return calmath::DayOfWeek(d.year, d.month, d.day) == 1;
}

}  // namespace

// The standard approximation: the day of the equinox in Japan Standard Time, from
// the mean length of the tropical year and the leap-year cycle.
int VernalEquinoxDay(int year) {
  double base = year < 1980 ? 20.8357 : 20.8431;
  // For years before 1980 the numerator is negative: 1979 gives -4 / 4 = -1.
  int leaps = year < 1980 ? (year - 1983) / 4 : (year - 1980) / 4;  // truncates, as the formula does
  // For 2024: 20.8431 + 0.242194 * 44 - 11 = 20.4996, so 20 March.
  return static_cast<int>(std::floor(base + 0.242194 * (year - 1980) - leaps));
}

int AutumnalEquinoxDay(int year) {
  double base = year < 1980 ? 23.2588 : 23.2488;
  int leaps = year < 1980 ? (year - 1983) / 4 : (year - 1980) / 4;
  // For 1979: 23.2588 - 0.242194 + 1 = 24.0166, so 24 September.
  return static_cast<int>(std::floor(base + 0.242194 * (year - 1980) - leaps));
}

std::vector<RuleRow> MakeRuleRows(const std::string& sourceText) {
  Source src = Parse(sourceText);
  std::vector<RuleRow> rows;

  // These rows keep the rule itself and cover their whole range of years, so standing holidays
  // need no single-day rows.
  for (const Standing& s : src.standing) {
    RuleRow row;
    row.ruleName = s.name + " " + YearsText(s.years);
    row.dispName = s.name;
    row.yearFrom = s.years.from;
    row.yearTo = s.years.to;
    row.month = s.form.month;
    row.day = s.form.day;
    row.week = s.form.week;
    row.weekday = s.form.weekday;
    row.fixedDay = s.form.fixedDay;
    rows.push_back(row);
  }

  // The holidays proper, over the years that the computed days need.
  int firstYear = 9999, lastYear = 0;
  for (const auto& list : {src.substitutes, src.citizens}) {
    for (const Derived& d : list) {
      firstYear = std::min(firstYear, DateOfDayNumber(d.dates.from).year);
      // One year more, because the day after 31 December must be known as a holiday or not when a
      // range ends there.
      lastYear = std::max(lastYear, DateOfDayNumber(d.dates.to).year + 1);
    }
  }
  for (const Equinox& e : src.equinoxes) {
    firstYear = std::min(firstYear, e.years.from);
    lastYear = std::max(lastYear, e.years.to);
  }
  // Holds every holiday proper within the span, standing ones included, for the neighbour tests
  // below. With neither derived rules nor equinoxes the span is empty and no standing rule is
  // expanded.
  DayMap holidays;
  DayMap singles;  // the single-day rows, one-offs and equinoxes among them
  for (int year = firstYear; year <= lastYear; ++year) {
    for (const Standing& s : src.standing) {
      if (year < s.years.from || year > s.years.to) continue;
      std::optional<int> day = calmath::DayOfRule(s.form, year);
      // A rule may have no day in some year, such as 02/29 outside leap years, and is then passed
      // over for that year.
      if (day && calmath::IsValidDate(year, s.form.month, *day))
        holidays.Add(DayNumber(year, s.form.month, *day), s.name);
    }
  }
  for (const auto& [date, name] : src.once) {
    holidays.Add(DayNumber(date.year, date.month, date.day), name);
    singles.Add(DayNumber(date.year, date.month, date.day), name);
  }
  for (const Equinox& e : src.equinoxes) {
    for (int year = e.years.from; year <= e.years.to; ++year) {
      int month = e.vernal ? 3 : 9;
      int day = e.vernal ? VernalEquinoxDay(year) : AutumnalEquinoxDay(year);
      holidays.Add(DayNumber(year, month, day), e.name);
      singles.Add(DayNumber(year, month, day), e.name);
    }
  }

  // Kept apart from holidays: the loop below walks that map, and a substitute must not count as a
  // neighbour that makes a citizens' holiday.
  DayMap substitutes;
  for (const Derived& rule : src.substitutes) {
    for (const auto& [dayNumber, name] : holidays.Days()) {
      // The range limits the Sunday holiday, not the substitute, which may fall after its end.
      if (dayNumber < rule.dates.from || dayNumber > rule.dates.to || !IsSunday(dayNumber)) continue;
      long long next = dayNumber + 1;
      // With holidays from Sunday the 3rd to Tuesday the 5th, strict mode gives that Sunday no
      // substitute, while loose mode moves on to Wednesday the 6th.
      if (rule.strict) {
        if (holidays.Has(next)) continue;
      } else {
        while (holidays.Has(next)) ++next;
      }
      substitutes.Add(next, rule.name);
      singles.Add(next, rule.name);
    }
  }
  for (const Derived& rule : src.citizens) {
    for (long long day = rule.dates.from; day <= rule.dates.to; ++day) {
      if (holidays.Has(day) || substitutes.Has(day)) continue;
      // The day must lie between two holidays proper: the 21st and the 23rd make the 22nd one.
      if (!holidays.Has(day - 1) || !holidays.Has(day + 1)) continue;
      if (rule.strict && IsSunday(day)) continue;
      singles.Add(day, rule.name);
    }
  }

  // The map is ordered by day number, so these rows follow the standing ones in date order.
  for (const auto& [dayNumber, name] : singles.Days()) rows.push_back(SingleDayRow(DateOfDayNumber(dayNumber), name));
  return rows;
}

}  // namespace holidays
