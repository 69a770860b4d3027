/*
 * Lets the user choose between the default roll, none and a text of their own, stored as modes 0,
 * 1 and 2. The radios do not exclude one another, so Choose sets all three checks on a click and
 * enables the text for the own roll only. OnInitDialog loads the mode and text, and Save writes
 * them back.
 */
#include "settings/StaffrollPage.h"

#include <QPlainTextEdit>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "settings/TextLimit.h"

namespace {
constexpr UINT IDS_OWN_ROLL_HINT = 4001;
}  // namespace

CStaffrollPage::CStaffrollPage() : CPropertyPage(IDD, CP932("ｽﾀｯﾌﾛｰﾙ")) {}

void CStaffrollPage::BuildPage() {
  AddRadio(IDC_DEFAULT, "デフォルトのスタッフロール", DluRect(10, 8, 200, 12));
  AddRadio(IDC_NONE, "スタッフロールしない。", DluRect(10, 22, 200, 12));
  AddRadio(IDC_OWN, "自前のスタッフロールを以下に作成する。", DluRect(10, 36, 200, 12));
  m_text = new QPlainTextEdit(this);
  m_text->setGeometry(DluRect(10, 52, 240, 136));
  m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetDlgItem(IDC_TEXT, m_text);
  AddLabel(0, "ｾﾝﾀﾘﾝｸﾞしたい場合は > 記号を先頭につけてください。", DluRect(10, 192, 240, 10));
  for (int id : {IDC_DEFAULT, IDC_NONE, IDC_OWN}) OnCommandId(id, [this, id] { Choose(id); });
}

BOOL CStaffrollPage::OnInitDialog() {
  const int mode = TheProfileNames().GetScrollMode();
  for (int id : {IDC_DEFAULT, IDC_NONE, IDC_OWN}) CheckDlgButton(id, FALSE);
  // Setting checks from code does not run Choose, so the text's enabled state is set here as well.
  m_text->setEnabled(false);
  if (mode == 1) {
    CheckDlgButton(IDC_NONE, TRUE);
  } else if (mode == 2) {
    CheckDlgButton(IDC_OWN, TRUE);
    m_text->setEnabled(true);
  } else {
    CheckDlgButton(IDC_DEFAULT, TRUE);
  }
  std::string text = TheProfileNames().GetScrollText();
  if (text.empty()) text = LoadString(IDS_OWN_ROLL_HINT);
  // The edit works with bare LF; Save puts the CR back.
  m_text->setPlainText(cp932::ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  LimitPlainText(m_text, kMaxText);
  SetTip(IDC_DEFAULT, 5300);
  SetTip(IDC_NONE, 5301);
  SetTip(IDC_OWN, 5302);
  SetTip(IDC_TEXT, 5303);
  return TRUE;
}

void CStaffrollPage::Choose(int id) {
  for (int other : {IDC_DEFAULT, IDC_NONE, IDC_OWN}) CheckDlgButton(other, other == id);
  m_text->setEnabled(id == IDC_OWN);
}

// The text is written only in own mode, so choosing another mode keeps the roll stored earlier.
void CStaffrollPage::Save() {
  if (IsDlgButtonChecked(IDC_DEFAULT)) {
    TheProfileNames().SetScrollMode(0);
    m_text->setEnabled(false);
  } else if (IsDlgButtonChecked(IDC_NONE)) {
    TheProfileNames().SetScrollMode(1);
    m_text->setEnabled(false);
  } else if (IsDlgButtonChecked(IDC_OWN)) {
    m_text->setEnabled(true);
    TheProfileNames().SetScrollMode(2);
    // The roll's lines are separated by CR LF.
    QString text = m_text->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    TheProfileNames().SetScrollText(cp932::FromQString(text));
  } else {
    TheProfileNames().SetScrollMode(0);
  }
}
