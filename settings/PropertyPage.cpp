/*
 * Gives settings pages their font, their dialog-unit geometry and helpers that make controls and
 * register them under an id. A page stays empty until EnsureCreated runs BuildPage, where a
 * derived page adds its controls, and then OnInitDialog, where it can fill them. From then on
 * controls are reached by id, and the calls here that take an id pass over one that has no
 * control. Button clicks travel through Wire to SendCommand with the button's id.
 */
#include "settings/PropertyPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/PlainLabel.h"
#include "platform/Resources.h"

QString Utf8Text(const char* utf8) { return QString::fromUtf8(utf8); }

CPropertyPage::CPropertyPage(UINT templateId, const std::string& caption)
    : CWnd(nullptr), m_templateId(templateId), m_caption(caption) {
  QFont f = MapFont(CP932("ＭＳ Ｐゴシック"), 9);
  setFont(f);
  QFontMetrics fm(f);
  static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The 52 letters' width over 26 is twice the average width; adding 1 before halving rounds it up
  // by half a pixel. A width of 312 gives (12 + 1) / 2 = 6.5, and the fraction is kept for DluX.
  m_baseUnitX = (fm.horizontalAdvance(letters) / 26.0 + 1) / 2.0;
  m_baseUnitY = fm.height();
}

void CPropertyPage::EnsureCreated() {
  if (m_created) return;
  // Set before the page is built, so a nested call returns at once instead of adding the controls
  // twice.
  m_created = true;
  BuildPage();
  // Controls made while the sheet is already on the screen start hidden; the
  // template's controls are visible unless a page hides them.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
  CreateHandle();
  OnInitDialog();
}

// A page that was never opened has no controls, and saving it would read unchecked buttons and
// empty texts over the stored settings.
BOOL CPropertyPage::OnKillActive() {
  if (m_created) Save();
  return TRUE;
}

// A horizontal unit is a quarter of the base width, a vertical one an eighth of the base height,
// rounded to the nearest pixel. With a base width of 6.5, 3 units are 4.875, so 5 pixels.
int CPropertyPage::DluX(int units) const { return static_cast<int>(units * m_baseUnitX / 4.0 + 0.5); }
int CPropertyPage::DluY(int units) const { return static_cast<int>(units * m_baseUnitY / 8.0 + 0.5); }
// Position and size are rounded separately, so an edge can lie a pixel off: at 6.5, x 1 and width
// 1 end at 2 + 2 = 4, while DluX(2) is 3.
QRect CPropertyPage::DluRect(int x, int y, int cx, int cy) const { return QRect(DluX(x), DluY(y), DluX(cx), DluY(cy)); }

BOOL CPropertyPage::IsDlgButtonChecked(int id) const {
  auto* b = GetDlgItemAs<QAbstractButton>(id);
  return b && b->isChecked() ? TRUE : FALSE;
}

// setChecked does not emit clicked, so setting a button from code sends no command to the page.
void CPropertyPage::CheckDlgButton(int id, BOOL checked) {
  if (auto* b = GetDlgItemAs<QAbstractButton>(id)) b->setChecked(checked != 0);
}

void CPropertyPage::EnableDlgItem(int id, bool enable) {
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

void CPropertyPage::ShowDlgItem(int id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

std::string CPropertyPage::GetDlgItemText(int id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return cp932::FromQString(e->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return cp932::FromQString(l->text());
  if (auto* c = qobject_cast<QComboBox*>(w)) return cp932::FromQString(c->currentText());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return cp932::FromQString(b->text());
  return {};
}

// A combo box takes the text only when it is editable; a fixed list keeps its current entry.
void CPropertyPage::SetDlgItemText(int id, const std::string& text) {
  QWidget* w = GetDlgItem(id);
  const QString q = cp932::ToQString(text);
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(q);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(q);
  else if (auto* c = qobject_cast<QComboBox*>(w))
    c->setEditText(q);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(q);
}

namespace {
template <class Button>
Button* Wire(CPropertyPage* page, int id, Button* b) {
  // With the page as context object, the connection ends when either the page or the button is
  // destroyed.
  QObject::connect(b, &QAbstractButton::clicked, page, [page, id] { SendCommand(page, id); });
  page->SetDlgItem(id, b);
  return b;
}
}  // namespace

QAbstractButton* CPropertyPage::AddButton(int id, const char* utf8, QRect r) {
  auto* b = new QPushButton(Utf8Text(utf8), this);
  // No button of the sheet is a default button: Enter in a field presses nothing.
  b->setAutoDefault(false);
  b->setDefault(false);
  b->setGeometry(r);
  return Wire(this, id, b);
}

QAbstractButton* CPropertyPage::AddCheck(int id, const char* utf8, QRect r) {
  auto* b = new QCheckBox(Utf8Text(utf8), this);
  b->setGeometry(r);
  return Wire(this, id, b);
}

QAbstractButton* CPropertyPage::AddRadio(int id, const char* utf8, QRect r) {
  auto* b = new QRadioButton(Utf8Text(utf8), this);
  // Qt would treat all radio buttons of one parent as a single group, and every radio button here
  // is a child of the page. With this off, separate groups can coexist, but the page must clear
  // the other buttons of a group itself.
  b->setAutoExclusive(false);
  b->setGeometry(r);
  return Wire(this, id, b);
}

// A push button that stays down when clicked; its state is read with IsDlgButtonChecked like a
// check box.
QAbstractButton* CPropertyPage::AddToggle(int id, const char* utf8, QRect r) {
  auto* b = new QPushButton(Utf8Text(utf8), this);
  b->setCheckable(true);
  b->setAutoDefault(false);
  b->setGeometry(r);
  return Wire(this, id, b);
}

QLabel* CPropertyPage::AddLabel(int id, const char* utf8, QRect r) {
  auto* l = new CPlainLabel(Utf8Text(utf8), this);
  l->setGeometry(r);
  // A label with id 0 or less is not registered and cannot be reached by id later.
  if (id > 0) SetDlgItem(id, l);
  return l;
}

QLineEdit* CPropertyPage::AddEdit(int id, QRect r) {
  auto* e = new QLineEdit(this);
  e->setGeometry(r);
  SetDlgItem(id, e);
  return e;
}

QComboBox* CPropertyPage::AddCombo(int id, QRect r, bool editable) {
  auto* c = new QComboBox(this);
  c->setEditable(editable);
  // Otherwise Enter in the field would add the typed text to the list.
  if (editable) c->setInsertPolicy(QComboBox::NoInsert);
  c->setGeometry(r);
  SetDlgItem(id, c);
  return c;
}

QListWidget* CPropertyPage::AddList(int id, QRect r, bool sorted) {
  auto* l = new QListWidget(this);
  // In a sorted list a new item goes to its place in the order, so its row need not be the last.
  l->setSortingEnabled(sorted);
  l->setGeometry(r);
  SetDlgItem(id, l);
  return l;
}

QSlider* CPropertyPage::AddSlider(int id, QRect r) {
  auto* s = new QSlider(Qt::Horizontal, this);
  s->setGeometry(r);
  SetDlgItem(id, s);
  return s;
}

void CPropertyPage::AddGroup(const char* utf8, QRect r) {
  auto* g = new QGroupBox(Utf8Text(utf8), this);
  g->setGeometry(r);
  // The box is a sibling of the controls it frames, not their parent; behind them, it cannot cover
  // them or take their clicks.
  g->lower();
}

// Call it after the control has been added, since it looks the control up by id.
void CPropertyPage::SetTip(int controlId, UINT stringId) {
  if (QWidget* w = GetDlgItem(controlId)) w->setToolTip(cp932::ToQString(LoadString(stringId)));
}
