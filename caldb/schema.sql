-- The calendar database: memos per date and the day rules (national holidays and
-- the user's own anniversaries). The programs never create these tables; the
-- shipped pristine copy "lumivera.org" is built from this file.
--
-- Numbers are NOT NULL DEFAULT 0, so a rule written in one form leaves the columns
-- of the other form at 0. Yes/No columns hold 0 or 1. Ids are never reused, so the
-- order of the ids is the order in which rows were added.

CREATE TABLE tblMemo (
  fMemoId INTEGER PRIMARY KEY AUTOINCREMENT,
  fYear   INTEGER NOT NULL DEFAULT 0,
  fMonth  INTEGER NOT NULL DEFAULT 0,
  fDay    INTEGER NOT NULL DEFAULT 0,
  -- Line breaks are stored as the two characters backslash and n.
  fMemo   TEXT    NOT NULL DEFAULT ''
) STRICT;

-- The memos of a date, a month or a range of years in date and id order, read
-- from the index alone: the lists read every memo of their range, and fetching
-- each text from the table row by row costs several times the index walk.
CREATE INDEX ixMemoDate ON tblMemo (fYear, fMonth, fDay, fMemoId, fMemo);

CREATE TABLE tblRule (
  fRuleId            INTEGER PRIMARY KEY AUTOINCREMENT,
  fRuleName          TEXT    NOT NULL DEFAULT '',
  fDispName          TEXT    NOT NULL DEFAULT '',
  fYearFrom          INTEGER NOT NULL DEFAULT 0,
  fYearTo            INTEGER NOT NULL DEFAULT 0,
  -- Both forms: the month. Fixed-day form: fDay. Weekday form: the fWeek-th
  -- fWeekOfDay (1 Sunday .. 7 Saturday) of the month.
  fMonth             INTEGER NOT NULL DEFAULT 0,
  fDay               INTEGER NOT NULL DEFAULT 0,
  fWeek              INTEGER NOT NULL DEFAULT 0,
  fWeekOfDay         INTEGER NOT NULL DEFAULT 0,
  fIsFixedDay        INTEGER NOT NULL DEFAULT 0 CHECK (fIsFixedDay IN (0, 1)),
  fIsNationalHoliday INTEGER NOT NULL DEFAULT 0 CHECK (fIsNationalHoliday IN (0, 1)),
  fIsMyAniversary    INTEGER NOT NULL DEFAULT 0 CHECK (fIsMyAniversary IN (0, 1))
) STRICT;

CREATE INDEX ixRuleMonth ON tblRule (fMonth, fYearFrom);
