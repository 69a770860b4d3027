#include "settings/ControlPanel.h"

#include <algorithm>

#include <QPushButton>
#include <QTabBar>

#include "core/AnimateWnd.h"
#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "shared/UserMessages.h"

namespace {
constexpr UINT IDS_SHEET_CAPTION = 116;
constexpr int kPageWidth = 260;  // dialog units of the largest page
constexpr int kPageHeight = 210;
}  // namespace

CControlPanel::CControlPanel()
    : CDialog(0), m_pages{&m_background, &m_color, &m_font, &m_email, &m_email2, &m_d3d, &m_music, &m_rule, &m_staff} {}

CControlPanel::~CControlPanel() {
  // The pages are members: destroy the window while they still exist.
  if (IsAlive()) DestroyWindow();
  // The pages go before the tab control: no tab change may reach the sheet then.
  if (m_tabs) m_tabs->disconnect(this);
}

int CControlPanel::GetActiveIndex() const { return m_active; }

void CControlPanel::BuildDialog() {
  m_tabs = new QTabWidget(this);
  for (int i = 0; i < kPageCount; ++i) {
    CPropertyPage* page = GetPage(i);
    m_tabs->addTab(page, cp932::ToQString(page->GetCaption()));
  }
  // The pages are laid out in dialog units of the dialog font; the tab control
  // takes the largest of them plus its frame.
  // Wide enough for every tab.
  const int width = std::max(DluX(kPageWidth) + 8, m_tabs->tabBar()->sizeHint().width() + 4);
  m_tabs->setGeometry(DluX(4), DluY(4), width, DluY(kPageHeight) + m_tabs->tabBar()->sizeHint().height() + 8);
  resize(m_tabs->geometry().right() + 1 + DluX(4), m_tabs->geometry().bottom() + 1 + DluY(4));
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });
}

BOOL CControlPanel::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(LoadString(IDS_SHEET_CAPTION));
  m_active = -1;
  OnTabChanged(m_tabs->currentIndex());

  SavedWindowRect saved;
  if (TheProfileNames().LoadWindowRect(&saved, kWindowId)) SetPlacementPosition(saved.x, saved.y);

  // The strip below the pages holds the close button.
  const QSize client = size();
  resize(client.width(), client.height() + kExtraHeight);
  m_closeButton = new QPushButton(cp932::ToQString(CP932("閉じる")), this);
  m_closeButton->setAutoDefault(false);
  m_closeButton->setDefault(false);
  const int left = client.width() - 92;
  const int top = client.height() + 2;
  m_closeButton->setGeometry(left, top, 85, 25);
  SetDlgItem(IDC_CLOSE, m_closeButton);
  connect(m_closeButton, &QPushButton::clicked, this, [this] { SendCommand(this, IDC_CLOSE); });
  m_closeButton->show();

  if (AnimateWnd(this, 2)) update();
  return TRUE;
}

void CControlPanel::SetActivePage(int index) {
  if (index >= 0 && index < kPageCount) m_tabs->setCurrentIndex(index);
}

void CControlPanel::OnTabChanged(int index) {
  if (index == m_active) return;
  if (CPropertyPage* left = GetPage(m_active)) left->OnKillActive();
  m_active = index;
  if (CPropertyPage* shown = GetPage(index)) shown->EnsureCreated();
}

BOOL CControlPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_CLOSE) {
    OnCloseButton();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CControlPanel::OnCloseButton() {
  // Only the active page saves here: the pages left earlier saved when they were
  // left. The rule page writes with its own buttons.
  CPropertyPage* active = GetActivePage();
  if (active && active != &m_rule && active->IsCreated()) active->Save();
  m_changed = (m_d3d.GetChangedFlag() || m_background.GetChangedFlag()) ? 1 : 0;
  DestroyWindow();
}

// The sheet has no OK button: Enter in a field presses nothing.
void CControlPanel::OnOK() {}

// Escape closes as the caption's close box does: nothing more is saved.
void CControlPanel::OnCancel() { DestroyWindow(); }
void CControlPanel::OnClose() { DestroyWindow(); }

void CControlPanel::OnDestroy() {
  CDialog::OnDestroy();
  if (CWnd* owner = GetOwner()) owner->PostMessage(UM_CONTROLPANEL_CLOSED, 0, m_changed);
  if (RECT r; GetPlacement(&r))
    TheProfileNames().SaveWindowRect(SavedWindowRect{r.left, r.top, r.Width(), r.Height()}, kWindowId);
}
