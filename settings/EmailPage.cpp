/*
 * Edits two separate things: the mail accounts and the schedule of automatic downloads. Account
 * changes are made in m_accounts and saved within the register and delete handlers, while schedule
 * changes gather in m_schedule and the controls until Save writes them. The account fields stay
 * locked until OnNew or OnEdit opens them; these also set m_editing, by which OnRegister chooses
 * between adding and updating. OnRegister, OnCancelProfile and OnDelete end with the fields
 * cleared.
 */
#include "settings/EmailPage.h"

#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

#include "core/CodePageCheck.h"
#include "core/SpinButtonCtrl.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/WindowFind.h"
#include "settings/ProfileFields.h"
#include "settings/ScheduleTimes.h"
#include "shared/UserMessages.h"

namespace {

constexpr UINT IDS_MISSING_FIELD = 5708;
constexpr UINT IDS_ADD_FAILED = 5709;
constexpr UINT IDS_UPDATE_FAILED = 5710;
constexpr UINT IDS_BAD_TIME = 5711;
constexpr UINT IDS_TOO_MANY_TIMES = 5712;
constexpr UINT IDS_MANAGER_CAPTION = 1500;
constexpr UINT IDS_FIELD_TOO_LONG = 5790;  // "%s" field label, "%d" bytes

// The controls that are usable only while a profile is being entered. EnableGroup gives the new,
// edit and delete buttons the opposite state.
constexpr int kGroup[] = {CEmailPage::IDC_NAME,     CEmailPage::IDC_SERVER, CEmailPage::IDC_USER,
                          CEmailPage::IDC_PASSWORD, CEmailPage::IDC_APOP,   CEmailPage::IDC_REGISTER,
                          CEmailPage::IDC_CANCEL};
constexpr int kLabelBase = 2000;  // the four labels of the group, by edit id + this

// The literals are UTF-8, so callers convert the label to CP932 before it goes into a message. The
// default case serves the password.
const char* FieldLabel(int field) {
  switch (field) {
    case MailProfile::kName:
      return "ﾌﾟﾛﾌｧｲﾙ名称";
    case MailProfile::kServer:
      return "POP3ｻｰﾊﾞ名";
    case MailProfile::kUser:
      return "ﾛｸﾞｲﾝｱｶｳﾝﾄ";
    default:
      return "ﾛｸﾞｲﾝﾊﾟｽﾜｰﾄﾞ";
  }
}

// Replaces %s and %d in one pass and copies everything else, so a percent sign inside s is never
// taken for a format. "%s: %d" with "ab" and 5 gives "ab: 5". Looking at single bytes is sound in
// CP932, where the second byte of a double-byte character is 0x40 or higher and cannot be '%'
// (0x25).
std::string FormatText(const std::string& format, const std::string& s, long n) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      out += s;
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
      out += std::to_string(n);
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

CEmailPage::CEmailPage() : CPropertyPage(IDD, CP932("Eﾒｰﾙ接続")) {}

void CEmailPage::BuildPage() {
  AddGroup("ﾌﾟﾛﾌｧｲﾙ", DluRect(6, 2, 248, 106));
  m_profiles = AddList(IDC_PROFILES, DluRect(12, 14, 80, 72), false);
  AddButton(IDC_NEW, "新規", DluRect(12, 88, 26, 14));
  AddButton(IDC_EDIT, "編集", DluRect(39, 88, 26, 14));
  AddButton(IDC_DELETE, "削除", DluRect(66, 88, 26, 14));
  const struct {
    int id;
    const char* label;
    int y;
  } edits[] = {{IDC_NAME, "ﾌﾟﾛﾌｧｲﾙ名称", 14},
               {IDC_SERVER, "POP3ｻｰﾊﾞ名", 30},
               {IDC_USER, "ﾛｸﾞｲﾝｱｶｳﾝﾄ", 46},
               {IDC_PASSWORD, "ﾛｸﾞｲﾝﾊﾟｽﾜｰﾄﾞ", 62}};
  for (const auto& e : edits) {
    AddLabel(e.id + kLabelBase, e.label, DluRect(98, e.y + 2, 58, 10));
    AddEdit(e.id, DluRect(158, e.y, 90, 13));
  }
  GetDlgItemAs<QLineEdit>(IDC_PASSWORD)->setEchoMode(QLineEdit::Password);
  AddCheck(IDC_APOP, "ﾛｸﾞｲﾝ時に APOP を使う (暗号化)", DluRect(98, 77, 150, 11));
  AddButton(IDC_REGISTER, "ﾃﾞｰﾀﾍﾞｰｽ登録", DluRect(130, 89, 60, 14));
  AddButton(IDC_CANCEL, "ｷｬﾝｾﾙ", DluRect(192, 89, 56, 14));

  AddGroup("自動ダウンロード", DluRect(6, 110, 248, 96));
  AddRadio(IDC_MODE_OFF, "ダウンロードしない", DluRect(12, 122, 100, 12));
  AddRadio(IDC_MODE_TIMES, "ダウンロード時刻を指定する", DluRect(12, 136, 110, 12));
  AddRadio(IDC_MODE_INTERVAL, "一定周期でダウンロードする", DluRect(12, 150, 110, 12));
  QLineEdit* interval = AddEdit(IDC_INTERVAL, DluRect(24, 166, 40, 13));
  m_spin = new CSpinButtonCtrl(this);
  m_spin->SetBuddy(interval);
  SetDlgItem(IDC_INTERVAL_SPIN, m_spin);
  AddLabel(IDC_INTERVAL_LABEL, "分ごと", DluRect(68, 168, 40, 10));
  AddCheck(IDC_SHOW_DIALOG, "アクセス中ダイアログを表示する", DluRect(12, 188, 120, 12));
  QLineEdit* time = AddEdit(IDC_TIME, DluRect(130, 122, 40, 13));
  time->setAlignment(Qt::AlignCenter);
  time->setMaxLength(5);
  AddButton(IDC_ADD_TIME, "<- 追加", DluRect(130, 140, 40, 14));
  AddButton(IDC_DELETE_TIME, "削除 ->", DluRect(130, 158, 40, 14));
  m_times = AddList(IDC_TIMES, DluRect(176, 122, 70, 78), true);

  OnCommandId(IDC_NEW, [this] { OnNew(); });
  OnCommandId(IDC_EDIT, [this] { OnEdit(); });
  OnCommandId(IDC_DELETE, [this] { OnDelete(); });
  OnCommandId(IDC_REGISTER, [this] { OnRegister(); });
  OnCommandId(IDC_CANCEL, [this] { OnCancelProfile(); });
  OnCommandId(IDC_MODE_OFF, [this] { SetMode(0); });
  OnCommandId(IDC_MODE_TIMES, [this] { SetMode(1); });
  OnCommandId(IDC_MODE_INTERVAL, [this] { SetMode(2); });
  OnCommandId(IDC_ADD_TIME, [this] { OnAddTime(); });
  OnCommandId(IDC_DELETE_TIME, [this] { OnDeleteTime(); });
  // This signal also comes when code moves the row, which is why FillProfiles blocks it.
  connect(m_profiles, &QListWidget::currentRowChanged, this, [this](int) { OnProfileSelected(); });
}

BOOL CEmailPage::OnInitDialog() {
  m_accounts.SetPaths();
  m_accounts.Load();
  FillProfiles();
  EnableGroup(false);

  TheProfileNames().GetEmailSchedule(&m_schedule);
  switch (m_schedule.accessMode) {
    case 0:
      SetMode(0);
      break;
    case 1:
      SetMode(1);
      break;
    case 2:
      SetMode(2);
      break;
    default:
      break;
  }
  m_intervalEdit.Attach(GetDlgItemAs<QLineEdit>(IDC_INTERVAL));
  m_intervalEdit.LimitText(3);
  m_spin->SetRange32(schedule_times::kMinInterval, schedule_times::kMaxInterval);
  // The range is set before the position, and textChanged is connected only afterwards, so filling
  // in the stored interval does not run OnIntervalChanged.
  m_spin->SetPos32(m_schedule.intervalMinutes);
  connect(GetDlgItemAs<QLineEdit>(IDC_INTERVAL), &QLineEdit::textChanged, this, [this] { OnIntervalChanged(); });
  FillTimes();
  CheckDlgButton(IDC_SHOW_DIALOG, m_schedule.displayDialog != 0);
  return TRUE;
}

void CEmailPage::FillProfiles() {
  // Clearing and filling can move the current row; without the blocker each move could run
  // OnProfileSelected and overwrite the fields.
  const QSignalBlocker quiet(m_profiles);
  m_profiles->clear();
  CAccountList::Position pos = m_accounts.GetHeadPosition();
  while (pos) m_profiles->addItem(cp932::ToQString(m_accounts.GetNext(pos).Name()));
  // Leaves no row current, so edit and delete do nothing until the user picks a profile.
  m_profiles->setCurrentRow(-1);
}

// Either the fields with register and cancel are enabled, or new, edit and delete, never both: a
// second entry cannot start before the first is registered or cancelled.
void CEmailPage::EnableGroup(bool open) {
  for (int id : kGroup) EnableDlgItem(id, open);
  for (int id : {IDC_NAME, IDC_SERVER, IDC_USER, IDC_PASSWORD}) EnableDlgItem(id + kLabelBase, open);
  for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE}) EnableDlgItem(id, !open);
}

void CEmailPage::ClearFields() {
  for (int id : {IDC_NAME, IDC_SERVER, IDC_USER, IDC_PASSWORD}) SetDlgItemText(id, "");
}

// A list can have a current item that is not selected. Only an item that is both counts; otherwise
// the result is empty, which callers take as nothing to do.
std::string CEmailPage::SelectedProfile() const {
  const QListWidgetItem* item = m_profiles->currentItem();
  return item && item->isSelected() ? cp932::FromQString(item->text()) : std::string();
}

void CEmailPage::OnProfileSelected() {
  const std::string name = SelectedProfile();
  MailProfile profile;
  // The fields are filled from a local profile, so typing in them changes nothing in m_accounts
  // before OnRegister.
  if (name.empty() || !m_accounts.FindCopy(name, &profile)) return;
  SetDlgItemText(IDC_NAME, profile.Name());
  SetDlgItemText(IDC_SERVER, profile.Server());
  SetDlgItemText(IDC_USER, profile.User());
  SetDlgItemText(IDC_PASSWORD, profile.Password());
  // The APOP setting is kept as text: any non-empty string means on. OnRegister writes "yes" or an
  // empty string.
  CheckDlgButton(IDC_APOP, !profile.field[MailProfile::kApop].empty());
}

void CEmailPage::OnNew() {
  EnableGroup(true);
  ClearFields();
  // With the list disabled, no selection can overwrite the new profile while it is typed.
  m_profiles->setEnabled(false);
  m_editing = false;
}

void CEmailPage::OnEdit() {
  const std::string name = SelectedProfile();
  if (name.empty()) return;
  // The stored name is kept apart from the name field, where the user may type a new one.
  // OnRegister finds the profile by this old name.
  m_editedName = name;
  EnableGroup(true);
  m_profiles->setEnabled(true);
  m_editing = true;
}

// Builds a profile from the fields, checks it, then adds or updates it. Each refusal returns
// before the store is saved and leaves the fields open with their text, so that the user can
// correct it and register again.
void CEmailPage::OnRegister() {
  MailProfile profile;
  profile.field[MailProfile::kName] = GetDlgItemText(IDC_NAME);
  profile.field[MailProfile::kServer] = GetDlgItemText(IDC_SERVER);
  profile.field[MailProfile::kUser] = GetDlgItemText(IDC_USER);
  profile.field[MailProfile::kPassword] = GetDlgItemText(IDC_PASSWORD);
  profile.field[MailProfile::kApop] = IsDlgButtonChecked(IDC_APOP) ? "yes" : "";
  for (int f : {MailProfile::kName, MailProfile::kServer, MailProfile::kUser, MailProfile::kPassword})
    if (profile.field[f].empty()) {
      AfxMessageBox(IDS_MISSING_FIELD, MB_ICONWARNING);
      return;
    }
  // The store and the server take CP932 only: a character outside it is refused
  // here, never replaced (the password's characters are not shown).
  for (int f : {MailProfile::kName, MailProfile::kServer, MailProfile::kUser, MailProfile::kPassword})
    if (RefuseOutsideCodePage(cp932::FromUtf8(FieldLabel(f)), profile.field[f], f == MailProfile::kPassword)) return;
  // The store holds fields of a limited length: a longer one is refused here,
  // never cut.
  if (const int f = profile_fields::FirstTooLong(profile); f >= 0) {
    AfxMessageBox(FormatText(LoadString(IDS_FIELD_TOO_LONG), cp932::FromUtf8(FieldLabel(f)),
                             static_cast<long>(profile_fields::MaxLength(f))),
                  MB_ICONWARNING);
    return;
  }
  if (m_editing) {
    // A new name that another profile has is refused; the profile keeps its own.
    CAccountList::Position self = 0;
    for (CAccountList::Position p = m_accounts.GetHeadPosition(); p;) {
      // GetNext moves p on to the following entry, so the position of the one it returns has to be
      // noted first.
      const CAccountList::Position here = p;
      if (m_accounts.GetNext(p).Name() == m_editedName) {
        self = here;
        break;
      }
    }
    // The order counts, since || stops at the first failure: Update runs only when the edited
    // profile was found and the new name is free. Renaming "home" to "work" finds the position of
    // "home", checks "work" against the others, then updates the entry known as "home".
    if (!self || m_accounts.NameExists(self, profile.Name()) || !m_accounts.Update(m_editedName, profile)) {
      AfxMessageBox(IDS_UPDATE_FAILED, MB_ICONWARNING);
      return;
    }
  } else if (!m_accounts.Add(profile)) {
    AfxMessageBox(IDS_ADD_FAILED, MB_ICONWARNING);
    return;
  }
  // Reached only after the add or update succeeded. The list is then built anew, as a name may
  // have changed.
  m_accounts.Save();
  FillProfiles();
  ClearFields();
  EnableGroup(false);
  m_profiles->setEnabled(true);
}

// Nothing has to be undone in m_accounts, which is changed only on register and delete. m_editing
// may keep its value, because OnNew and OnEdit both set it anew.
void CEmailPage::OnCancelProfile() {
  ClearFields();
  EnableGroup(false);
  m_profiles->setEnabled(true);
}

void CEmailPage::OnDelete() {
  const std::string name = SelectedProfile();
  if (name.empty()) return;
  // The question holds no %d, so the 0 is not used.
  const std::string question = FormatText(CP932("プロファイル %s を削除します。"), name, 0);
  if (AfxMessageBox(question, MB_YESNO | MB_ICONWARNING) != IDYES) return;
  m_accounts.Remove(name);  // its mail folder stays on disk
  m_accounts.Save();
  FillProfiles();
  ClearFields();
}

// Shows the controls of one mode: 0 no download, 1 at given times, 2 at an interval. It leaves
// m_schedule alone; Save reads the mode back from the radio buttons. Hidden controls keep their
// contents, so switching modes back and forth loses nothing.
void CEmailPage::SetMode(int mode) {
  CheckDlgButton(IDC_MODE_OFF, mode == 0);
  CheckDlgButton(IDC_MODE_TIMES, mode == 1);
  CheckDlgButton(IDC_MODE_INTERVAL, mode == 2);
  for (int id : {IDC_TIMES, IDC_TIME, IDC_ADD_TIME, IDC_DELETE_TIME}) ShowDlgItem(id, mode == 1);
  for (int id : {IDC_INTERVAL, IDC_INTERVAL_SPIN, IDC_INTERVAL_LABEL}) ShowDlgItem(id, mode == 2);
}

void CEmailPage::OnIntervalChanged() {
  auto* edit = GetDlgItemAs<QLineEdit>(IDC_INTERVAL);
  const std::string text = cp932::FromQString(edit->text());
  const int value = schedule_times::IntervalFromText(text);
  // Sets the spin control only when the text is not the plain decimal form of the value read from
  // it. Text that already agrees is left alone, which also ends the round when a corrected text
  // comes back through textChanged.
  if (std::to_string(value) != text) m_spin->SetPos32(value);
}

void CEmailPage::OnAddTime() {
  const std::string text = GetDlgItemText(IDC_TIME);
  int value = 0;
  // AddTime works on m_schedule itself; the list gets a row only when it reports kAdded, so the
  // two stay in step. Results without a case of their own change nothing on the page and show no
  // message.
  switch (schedule_times::AddTime(m_schedule, text, &value)) {
    case schedule_times::AddResult::kBadFormat:
      AfxMessageBox(IDS_BAD_TIME, MB_ICONWARNING);
      break;
    case schedule_times::AddResult::kFull:
      AfxMessageBox(IDS_TOO_MANY_TIMES, MB_ICONWARNING);
      break;
    case schedule_times::AddResult::kAdded:
      m_times->addItem(QString::fromStdString(schedule_times::FormatTime(value)));
      break;
    default:
      break;
  }
}

void CEmailPage::OnDeleteTime() {
  const QListWidgetItem* item = m_times->currentItem();
  if (!item || !item->isSelected()) return;
  // The time is removed by its shown text, so the rows must keep the form that FormatTime gives
  // them. The list is then rebuilt from the schedule.
  schedule_times::RemoveTime(m_schedule, item->text().toStdString());
  FillTimes();
}

void CEmailPage::FillTimes() {
  m_times->clear();
  // A negative slot is empty and gets no row, so a row number is not a slot number: with slots -1
  // and 90, the time in the second slot is row 0.
  for (int slot : m_schedule.times)
    if (slot >= 0) m_times->addItem(QString::fromStdString(schedule_times::FormatTime(slot)));
}

void CEmailPage::Save() {
  // The interval mode is what remains when neither of the other two buttons is checked.
  m_schedule.accessMode = IsDlgButtonChecked(IDC_MODE_OFF) ? 0 : IsDlgButtonChecked(IDC_MODE_TIMES) ? 1 : 2;
  m_schedule.displayDialog = IsDlgButtonChecked(IDC_SHOW_DIALOG);
  // The position is in the low word, as with the Windows up-down control; the high word is not
  // part of the number.
  m_schedule.intervalMinutes = LOWORD(m_spin->GetPos());
  // The store first: the tray manager reads the new schedule when it hears of it.
  TheProfileNames().SetEmailSchedule(m_schedule);
  // When no manager window is found the schedule is still stored. The message is posted, not sent,
  // so the page does not wait for the manager to handle it.
  if (HWND manager = FindWindow(kDialogClassName, LoadString(IDS_MANAGER_CAPTION)))
    ::PostMessage(manager, UM_SCHEDULE_CHANGED, 0, 0);
}
