#pragma once
// The mail connection page: the mail profiles of the account store (every change
// is written to the store at once) and the automatic mail-check schedule, which is
// written when the page saves and then reloaded by the tray manager.
#include <string>

#include "core/NumEdit.h"
#include "core/ProfileNames.h"
#include "settings/PropertyPage.h"
#include "shared/account/AccountList.h"

class CSpinButtonCtrl;
class QListWidget;

class CEmailPage : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 191,
    IDC_PROFILES = 1085,
    IDC_NEW = 1003,
    IDC_EDIT = 1004,
    IDC_DELETE = 1005,
    IDC_NAME = 1002,
    IDC_SERVER = 1033,
    IDC_USER = 1034,
    IDC_PASSWORD = 1035,
    IDC_APOP = 1086,
    IDC_REGISTER = 1007,
    IDC_CANCEL = 1008,
    IDC_MODE_OFF = 1089,
    IDC_MODE_TIMES = 1088,
    IDC_MODE_INTERVAL = 1087,
    IDC_INTERVAL = 1093,
    IDC_INTERVAL_SPIN = 1092,
    IDC_INTERVAL_LABEL = 1131,
    IDC_TIME = 1096,
    IDC_ADD_TIME = 1031,
    IDC_DELETE_TIME = 1036,
    IDC_TIMES = 1095,
    IDC_SHOW_DIALOG = 1090,
  };
  CEmailPage();
  void Save() override;

  const EmailScheduleSettings& GetSchedule() const { return m_schedule; }

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;

 private:
  void FillProfiles();
  void EnableGroup(bool open);
  void ClearFields();
  void OnProfileSelected();
  void OnNew();
  void OnEdit();
  void OnRegister();
  void OnCancelProfile();
  void OnDelete();
  void SetMode(int mode);
  void OnIntervalChanged();
  void OnAddTime();
  void OnDeleteTime();
  void FillTimes();
  std::string SelectedProfile() const;
  // Saves the store after a change; when it is refused, the list goes back to
  // before (no stray mail folder either) and the user is told.
  bool SaveOrUndo(const CAccountList::Snapshot& before);

  CAccountList m_accounts;
  EmailScheduleSettings m_schedule;
  bool m_editing = false;  // the group is open for an edit (else for a new profile)
  std::string m_editedName;
  QListWidget* m_profiles = nullptr;
  QListWidget* m_times = nullptr;
  CSpinButtonCtrl* m_spin = nullptr;
  CNumEdit m_intervalEdit;
};
