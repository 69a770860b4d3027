/*
 * Shows and stores how new mail is displayed, and lists today's reception log. OnInitDialog reads
 * the stored values into the widgets, SetDispMode keeps the two radios and their address buttons
 * in step, and Save writes the widgets back.
 */
#include "settings/EmailPage2.h"

#include <QListWidget>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "settings/MailFilterOpener.h"
#include "settings/ReceptionLogLines.h"

CEmailPage2::CEmailPage2() : CPropertyPage(IDD, CP932("Eﾒｰﾙ設定")) {}

void CEmailPage2::BuildPage() {
  AddCheck(IDC_AUTOREAD, "Eメールが着信したら Lumivera メイン画面に自動的に表示する。", DluRect(8, 8, 246, 12));
  AddCheck(IDC_LOOP, "くりかえして表示する。", DluRect(20, 22, 200, 12));
  AddGroup("新着メール一覧", DluRect(6, 38, 248, 50));
  AddRadio(IDC_SHOW_ALL, "原則、全てのメールを表示する。", DluRect(12, 50, 130, 12));
  AddButton(IDC_HIDDEN_ADDRESSES, "非表示メールアドレス設定", DluRect(146, 48, 104, 15));
  AddRadio(IDC_SHOW_NONE, "原則、全てのメールを表示しない。", DluRect(12, 68, 130, 12));
  AddButton(IDC_SHOWN_ADDRESSES, "表示メールアドレス設定", DluRect(146, 66, 104, 15));
  AddGroup("Eメールのアクセスログ", DluRect(6, 92, 248, 112));
  AddList(IDC_LOG, DluRect(12, 104, 236, 94), false);
  OnCommandId(IDC_SHOW_ALL, [this] { SetDispMode(1); });
  OnCommandId(IDC_SHOW_NONE, [this] { SetDispMode(0); });
  // The filter dialog's numbers run opposite to the display modes: hidden addresses are 0 and go
  // with mode 1, shown addresses are 1 and go with mode 0.
  OnCommandId(IDC_HIDDEN_ADDRESSES, [] { OpenMailFilterDialog(0); });
  OnCommandId(IDC_SHOWN_ADDRESSES, [] { OpenMailFilterDialog(1); });
}

BOOL CEmailPage2::OnInitDialog() {
  int autoRead = 0, loop = 0, dispMode = 0;
  TheProfileNames().GetEmailDisplay(&autoRead, &loop, &dispMode);
  SetDispMode(dispMode != 0 ? 1 : 0);
  CheckDlgButton(IDC_LOOP, loop != 0);
  CheckDlgButton(IDC_AUTOREAD, autoRead != 0);

  auto* log = GetDlgItemAs<QListWidget>(IDC_LOG);
  log->clear();
  // Read once as the page opens; later log entries do not appear.
  for (const std::string& line : reception_log::ReadLines(reception_log::TodaysLogPath()))
    log->addItem(cp932::ToQString(line));
  return TRUE;
}

// Only the address list holding exceptions to the chosen rule can be opened.
void CEmailPage2::SetDispMode(int mode) {
  CheckDlgButton(IDC_SHOW_ALL, mode != 0);
  CheckDlgButton(IDC_SHOW_NONE, mode == 0);
  EnableDlgItem(IDC_HIDDEN_ADDRESSES, mode != 0);
  EnableDlgItem(IDC_SHOWN_ADDRESSES, mode == 0);
}

void CEmailPage2::Save() {
  TheProfileNames().SetEmailDisplay(IsDlgButtonChecked(IDC_AUTOREAD), IsDlgButtonChecked(IDC_LOOP),
                                    IsDlgButtonChecked(IDC_SHOW_ALL) ? 1 : 0);
}
