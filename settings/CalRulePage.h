#pragma once
// The calendar rule page: the named days (national holidays, own anniversaries and
// others) as rows of the calendar database. Nothing is saved on leaving: each rule
// goes to the database with the page's register and delete buttons.
#include <memory>

#include "caldb/CalRule.h"
#include "core/NumEdit.h"
#include "settings/PropertyPage.h"

class CCalendarDB;
class QComboBox;
class QListWidget;

// The outcome of checking a rule as the page fills it in.
enum class RuleCheck { kFixed, kWeekday, kNoFirstYear, kBadYears, kBadForm };
// Which form the fields make (and the string of a refusal: 3017, 3016, 3018).
RuleCheck CheckRule(const CalRule& rule);

class CCalRulePage : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 161,
    IDC_RULE_NAME = 1032,
    IDC_DISP_NAME = 1035,
    IDC_YEAR_FROM = 1033,
    IDC_YEAR_TO = 1034,
    IDC_MONTH = 1023,
    IDC_DAY = 1024,
    IDC_WEEK_MONTH = 1027,
    IDC_WEEK = 1025,
    IDC_WEEKDAY = 1038,
    IDC_HOLIDAY = 1037,
    IDC_MYDAY = 1039,
    IDC_RULES = 1036,
    IDC_CATEGORY = 1081,
    IDC_NEW = 1003,
    IDC_EDIT = 1004,
    IDC_DELETE = 1005,
    IDC_REGISTER = 1007,
    IDC_CANCEL = 1008,
  };
  CCalRulePage();

  // The database the page works on: the program's one unless a test gives another.
  static void SetDatabaseForTesting(CCalendarDB* db);
  int GetSelectedRuleId() const { return m_ruleId; }

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;

 private:
  static CCalendarDB& Db();
  void FillList();
  void ClearFields();
  void EnableGroup(bool open);
  void OnCategory(int index);
  void OnRuleSelected();
  void OnNew();
  void OnEdit();
  void OnRegister();
  void OnCancelRule();
  void OnDelete();
  std::unique_ptr<CalRule> RuleFromFields() const;
  int NumberOf(int id) const;

  CNumEdit m_numEdits[6];
  QListWidget* m_list = nullptr;
  QComboBox* m_category = nullptr;
  QComboBox* m_weekday = nullptr;
  int m_categoryShown = 0;
  int m_ruleId = -1;
  bool m_editing = false;
};
