/*
 * Lists calendar rules by category and lets the user add, edit or delete them in the database.
 * Selecting a row copies the rule into the fields, which stay closed until New or Edit opens them
 * and disables the list. Register then builds a rule from the fields, has CheckRule decide its
 * form, and adds or updates it according to m_editing. Register and Cancel both return the page to
 * browsing. The fields are the only copy of a rule being edited, so whatever clears or fills them
 * changes what gets stored.
 */
#include "settings/CalRulePage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>
#include <cstdlib>

#include "caldb/CalendarDB.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"

namespace {

constexpr UINT IDS_BAD_YEARS = 3016;
constexpr UINT IDS_NO_FIRST_YEAR = 3017;
constexpr UINT IDS_BAD_FORM = 3018;

// Runs parallel to kNumberLimits and m_numEdits: entry i of each belongs to the same edit. Keep
// the order the same in both tables.
constexpr int kNumberEdits[] = {CCalRulePage::IDC_YEAR_FROM, CCalRulePage::IDC_YEAR_TO,    CCalRulePage::IDC_MONTH,
                                CCalRulePage::IDC_DAY,       CCalRulePage::IDC_WEEK_MONTH, CCalRulePage::IDC_WEEK};
constexpr int kNumberLimits[] = {4, 4, 2, 2, 2, 1};
constexpr int kTextEdits[] = {CCalRulePage::IDC_RULE_NAME, CCalRulePage::IDC_DISP_NAME};

// Not owned; null selects the real calendar database.
CCalendarDB* g_testDb = nullptr;

// Sixteen bytes hold any int, since the longest, -2147483648, takes 11 characters and the NUL.
QString Number(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return QString::fromLatin1(text);
}

}  // namespace

// Zero means a field left blank. A rule must fill exactly one group: month 5 and day 3 with the
// rest 0 is kFixed; week month 1, week 2 and weekday 2 with the rest 0 is kWeekday. A half-filled
// group, or values in both, is kBadForm. The years are tested first, so a missing first year is
// reported before anything else. A last year of 0 skips the comparison; 2000 to 2000 passes, while
// 2000 to 1999 is kBadYears.
RuleCheck CheckRule(const CalRule& r) {
  if (r.yearFrom == 0) return RuleCheck::kNoFirstYear;
  if (r.yearTo != 0 && r.yearTo < r.yearFrom) return RuleCheck::kBadYears;
  if (r.fixedMonth != 0 && r.day != 0 && r.weekMonth == 0 && r.week == 0 && r.weekday == 0) return RuleCheck::kFixed;
  if (r.fixedMonth == 0 && r.day == 0 && r.weekMonth != 0 && r.week != 0 && r.weekday != 0) return RuleCheck::kWeekday;
  return RuleCheck::kBadForm;
}

CCalRulePage::CCalRulePage() : CPropertyPage(IDD, CP932("ﾙｰﾙ")) {}

void CCalRulePage::SetDatabaseForTesting(CCalendarDB* db) { g_testDb = db; }
CCalendarDB& CCalRulePage::Db() { return g_testDb ? *g_testDb : GetCalendarDB(); }

void CCalRulePage::BuildPage() {
  m_category = AddCombo(IDC_CATEGORY, DluRect(8, 6, 88, 14), false);
  // FillList casts the index of these entries to RuleKind and OnNew tests it, so their order
  // matters.
  for (const char* c : {"すべて表示する", "国民の休日のみ", "記念日のみ", "その他のみ"})
    m_category->addItem(Utf8Text(c));
  m_list = AddList(IDC_RULES, DluRect(8, 24, 88, 160), false);
  AddButton(IDC_NEW, "新規", DluRect(8, 188, 28, 14));
  AddButton(IDC_EDIT, "編集", DluRect(38, 188, 28, 14));
  AddButton(IDC_DELETE, "削除", DluRect(68, 188, 28, 14));

  AddLabel(0, "ﾙｰﾙ名称", DluRect(104, 8, 50, 10));
  AddEdit(IDC_RULE_NAME, DluRect(156, 6, 96, 13));
  AddLabel(0, "画面表示名称", DluRect(104, 24, 50, 10));
  AddEdit(IDC_DISP_NAME, DluRect(156, 22, 96, 13));
  AddLabel(0, "西暦", DluRect(104, 42, 20, 10));
  AddEdit(IDC_YEAR_FROM, DluRect(126, 40, 30, 13));
  AddLabel(0, "年から", DluRect(158, 42, 26, 10));
  AddEdit(IDC_YEAR_TO, DluRect(186, 40, 30, 13));
  AddLabel(0, "年まで", DluRect(218, 42, 30, 10));
  AddGroup("日付で指定", DluRect(102, 58, 152, 30));
  AddEdit(IDC_MONTH, DluRect(110, 70, 20, 13));
  AddLabel(0, "月", DluRect(132, 72, 12, 10));
  AddEdit(IDC_DAY, DluRect(146, 70, 20, 13));
  AddLabel(0, "日", DluRect(168, 72, 12, 10));
  AddGroup("曜日で指定", DluRect(102, 92, 152, 30));
  AddEdit(IDC_WEEK_MONTH, DluRect(110, 104, 20, 13));
  AddLabel(0, "月第", DluRect(132, 106, 18, 10));
  AddEdit(IDC_WEEK, DluRect(150, 104, 14, 13));
  AddLabel(0, "週", DluRect(166, 106, 12, 10));
  m_weekday = AddCombo(IDC_WEEKDAY, DluRect(180, 104, 66, 14), false);
  // The blank entry makes index 0 mean no weekday, with Sunday as 1 and Saturday as 7. The index
  // is stored as the rule's weekday unchanged.
  m_weekday->addItem(QString());
  for (const char* d : {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"})
    m_weekday->addItem(Utf8Text(d));
  AddCheck(IDC_HOLIDAY, "国民の休日である。", DluRect(104, 128, 140, 12));
  AddCheck(IDC_MYDAY, "自分の記念日である。", DluRect(104, 142, 140, 12));
  AddButton(IDC_REGISTER, "ﾃﾞｰﾀﾍﾞｰｽに登録", DluRect(126, 188, 64, 14));
  AddButton(IDC_CANCEL, "登録ｷｬﾝｾﾙ", DluRect(192, 188, 60, 14));

  OnCommandId(IDC_NEW, [this] { OnNew(); });
  OnCommandId(IDC_EDIT, [this] { OnEdit(); });
  OnCommandId(IDC_DELETE, [this] { OnDelete(); });
  OnCommandId(IDC_REGISTER, [this] { OnRegister(); });
  OnCommandId(IDC_CANCEL, [this] { OnCancelRule(); });
  connect(m_category, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnCategory(i); });
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnRuleSelected(); });
}

BOOL CCalRulePage::OnInitDialog() {
  for (int i = 0; i < 6; ++i) {
    // Attaches to edits that BuildPage has already made, so the controls must exist by now.
    m_numEdits[i].SubclassDlgItem(static_cast<UINT>(kNumberEdits[i]), this);
    m_numEdits[i].LimitText(kNumberLimits[i]);
  }
  for (int id : kTextEdits) GetDlgItemAs<QLineEdit>(id)->setMaxLength(30);
  EnableGroup(false);
  const std::pair<int, UINT> tips[] = {
      {IDC_RULES, 3000},     {IDC_NEW, 3001},       {IDC_EDIT, 3002},    {IDC_DELETE, 3003},     {IDC_RULE_NAME, 3004},
      {IDC_YEAR_FROM, 3005}, {IDC_YEAR_TO, 3006},   {IDC_MONTH, 3007},   {IDC_WEEK_MONTH, 3008}, {IDC_DAY, 3009},
      {IDC_WEEKDAY, 3010},   {IDC_DISP_NAME, 3011}, {IDC_HOLIDAY, 3012}, {IDC_REGISTER, 3013},   {IDC_CANCEL, 3014},
      {IDC_WEEK, 3015},      {IDC_MYDAY, 3023}};
  for (const auto& [control, text] : tips) SetTip(control, text);
  m_category->setCurrentIndex(0);
  // Set before FillList, which asks the database for this category.
  m_categoryShown = 0;
  FillList();
  m_ruleId = -1;
  return TRUE;
}

void CCalRulePage::FillList() {
  CIdNameList rules;
  Db().GetRuleList(rules, static_cast<CCalendarDB::RuleKind>(m_categoryShown));
  // Emptying the list can change the selection; blocked signals keep a refill from being taken for
  // a choice by the user.
  const QSignalBlocker quiet(m_list);
  m_list->clear();
  for (const RuleListItem& item : rules) {
    auto* row = new QListWidgetItem(cp932::ToQString(item.ruleName), m_list);
    // The row carries the rule's id, so selecting and deleting do not depend on its name or
    // position.
    row->setData(Qt::UserRole, item.ruleId);
  }
}

// Leaves the two check boxes alone; callers set those themselves.
void CCalRulePage::ClearFields() {
  for (int id : kNumberEdits) SetDlgItemText(id, "");
  for (int id : kTextEdits) SetDlgItemText(id, "");
  m_weekday->setCurrentIndex(0);
}

// Covers only the fields of the rule with Register and Cancel. The list and the buttons under it
// are switched by the callers, the opposite way.
void CCalRulePage::EnableGroup(bool open) {
  for (int id : kNumberEdits) EnableDlgItem(id, open);
  for (int id : kTextEdits) EnableDlgItem(id, open);
  for (int id : {IDC_WEEKDAY, IDC_HOLIDAY, IDC_MYDAY, IDC_REGISTER, IDC_CANCEL}) EnableDlgItem(id, open);
}

void CCalRulePage::OnCategory(int index) {
  // Choosing the category already shown keeps the fields and the selection.
  if (index < 0 || index == m_categoryShown) return;
  m_categoryShown = index;
  FillList();
  ClearFields();
}

void CCalRulePage::OnRuleSelected() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  if (selected.isEmpty()) return;
  m_ruleId = selected.front()->data(Qt::UserRole).toInt();
  CalRule rule;
  Db().GetRule(m_ruleId, rule);
  SetDlgItemText(IDC_RULE_NAME, rule.ruleName);
  SetDlgItemText(IDC_DISP_NAME, rule.dispName);
  GetDlgItemAs<QLineEdit>(IDC_YEAR_FROM)->setText(Number("%04d", rule.yearFrom));
  // A last year of 0 shows as 0000, which NumberOf reads back as 0, so it survives an edit.
  GetDlgItemAs<QLineEdit>(IDC_YEAR_TO)->setText(Number("%04d", rule.yearTo));
  // Fills the group the rule uses and blanks the other. Numbers left in both groups would make
  // CheckRule answer kBadForm when the rule is registered.
  if (rule.isFixedDay) {
    GetDlgItemAs<QLineEdit>(IDC_MONTH)->setText(Number("%02d", rule.fixedMonth));
    GetDlgItemAs<QLineEdit>(IDC_DAY)->setText(Number("%02d", rule.day));
    m_weekday->setCurrentIndex(0);
    SetDlgItemText(IDC_WEEK_MONTH, "");
    SetDlgItemText(IDC_WEEK, "");
  } else {
    GetDlgItemAs<QLineEdit>(IDC_WEEK_MONTH)->setText(Number("%02d", rule.weekMonth));
    // One digit: a two-digit text would be cut by the edit's limit.
    GetDlgItemAs<QLineEdit>(IDC_WEEK)->setText(Number("%d", rule.week));
    // A weekday outside 0 to 7 falls back to the blank entry.
    m_weekday->setCurrentIndex(rule.weekday >= 0 && rule.weekday <= 7 ? rule.weekday : 0);
    SetDlgItemText(IDC_MONTH, "");
    SetDlgItemText(IDC_DAY, "");
  }
  CheckDlgButton(IDC_HOLIDAY, rule.isNationalHoliday);
  CheckDlgButton(IDC_MYDAY, rule.isMyAniversary);
}

void CCalRulePage::OnNew() {
  for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE, IDC_CATEGORY}) EnableDlgItem(id, false);
  ClearFields();
  EnableGroup(true);
  // A rule begun under national holidays (1) or anniversaries (2) starts with that box ticked, so
  // it fits the category on show.
  if (m_categoryShown == 1)
    CheckDlgButton(IDC_HOLIDAY, TRUE);
  else if (m_categoryShown == 2)
    CheckDlgButton(IDC_MYDAY, TRUE);
  else {
    CheckDlgButton(IDC_HOLIDAY, FALSE);
    CheckDlgButton(IDC_MYDAY, FALSE);
  }
  m_editing = false;
  // A disabled list cannot be clicked, so no selection overwrites what is being typed.
  m_list->setEnabled(false);
}

void CCalRulePage::OnEdit() {
  // No rule has been selected yet, or the last one was deleted.
  if (m_ruleId == -1) return;
  for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE}) EnableDlgItem(id, false);
  // Makes OnRegister update the rule m_ruleId instead of adding one. The fields already hold it
  // from OnRuleSelected.
  m_editing = true;
  m_list->setEnabled(false);
  EnableGroup(true);
}

// atoi gives 0 for an empty text, which CheckRule takes as blank, and reads 08 as decimal 8.
int CCalRulePage::NumberOf(int id) const { return std::atoi(GetDlgItemText(id).c_str()); }

// Leaves isFixedDay for OnRegister to set, once CheckRule has told which form the fields have.
std::unique_ptr<CalRule> CCalRulePage::RuleFromFields() const {
  auto rule = std::make_unique<CalRule>();
  rule->ruleName = GetDlgItemText(IDC_RULE_NAME);
  rule->dispName = GetDlgItemText(IDC_DISP_NAME);
  rule->yearFrom = NumberOf(IDC_YEAR_FROM);
  rule->yearTo = NumberOf(IDC_YEAR_TO);
  rule->fixedMonth = NumberOf(IDC_MONTH);
  rule->day = NumberOf(IDC_DAY);
  rule->weekMonth = NumberOf(IDC_WEEK_MONTH);
  rule->week = NumberOf(IDC_WEEK);
  // A combo without a selection reports -1, which becomes 0, no weekday.
  rule->weekday = std::max(0, m_weekday->currentIndex());
  rule->isNationalHoliday = IsDlgButtonChecked(IDC_HOLIDAY);
  rule->isMyAniversary = IsDlgButtonChecked(IDC_MYDAY);
  return rule;
}

void CCalRulePage::OnRegister() {
  std::unique_ptr<CalRule> rule = RuleFromFields();
  // Each refusal returns before anything is written or closed, so the user can correct the fields
  // and register again.
  switch (CheckRule(*rule)) {
    case RuleCheck::kNoFirstYear:
      AfxMessageBox(IDS_NO_FIRST_YEAR, MB_ICONWARNING);
      return;
    case RuleCheck::kBadYears:
      AfxMessageBox(IDS_BAD_YEARS, MB_ICONWARNING);
      return;
    case RuleCheck::kBadForm:
      AfxMessageBox(IDS_BAD_FORM, MB_ICONWARNING);
      return;
    case RuleCheck::kFixed:
      rule->isFixedDay = TRUE;
      break;
    case RuleCheck::kWeekday:
      rule->isFixedDay = FALSE;
      break;
  }
  // The database object reports its own errors; the page goes on either way.
  if (m_editing)
    Db().UpdateRule(std::move(rule), m_ruleId);
  else
    Db().AddRule(std::move(rule));
  // Read after the write, so the list shows the database as it now is. The rule was moved away
  // above and must not be used here.
  FillList();
  m_list->setEnabled(true);
  ClearFields();
  CheckDlgButton(IDC_HOLIDAY, FALSE);
  EnableGroup(false);
  for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE, IDC_CATEGORY}) EnableDlgItem(id, true);
}

// Nothing has been written by this point, so cancelling only drops the typed fields and turns the
// browsing controls on again.
void CCalRulePage::OnCancelRule() {
  m_list->setEnabled(true);
  ClearFields();
  CheckDlgButton(IDC_HOLIDAY, FALSE);
  EnableGroup(false);
  // Turns on all that OnNew or OnEdit turned off.
  for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE, IDC_CATEGORY}) EnableDlgItem(id, true);
}

void CCalRulePage::OnDelete() {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  // Works on the selected row, not on m_ruleId, and does nothing without one.
  if (selected.isEmpty()) return;
  if (AfxMessageBox(CP932("本当に削除してよろしいですか？"), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  Db().DeleteRule(selected.front()->data(Qt::UserRole).toInt());
  FillList();
  ClearFields();
  // The deleted id must not reach UpdateRule; -1 makes OnEdit do nothing until another rule is
  // selected.
  m_ruleId = -1;
}
