/*
 * Sets the 3D driver, shading, drawing mode, polygon detail and drawing speed. OnInitDialog lists
 * the devices, then selects the stored choices and keeps the loaded values in the m_ref members.
 * Driver, shading and drawing mode wait for Save, which compares them with those values to set the
 * changed flag. Detail and speed are also posted to the main window while the page is open, so
 * their effect needn't wait for Save.
 */
#include "settings/Direct3DPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "settings/ComboSearch.h"
#include "shared/UserMessages.h"
#include "view3d/D3DDeviceEnum.h"
#include "view3d/DirectDrawWindow.h"

namespace {
// Without a main window the message is dropped. Posting returns at once, so the page doesn't wait
// for the view to act on it.
void PostToMainWindow(UINT msg, WPARAM w, LPARAM l) {
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(msg, w, l);
}
}  // namespace

CDirect3DPage::CDirect3DPage() : CPropertyPage(IDD, CP932("3D設定")) {}

void CDirect3DPage::BuildPage() {
  AddGroup("ドライバ", DluRect(6, 4, 248, 76));
  AddRadio(IDC_STANDARD, "標準", DluRect(12, 16, 100, 12));
  AddRadio(IDC_HARDWARE, "３Dハードウエア使用", DluRect(12, 32, 110, 12));
  m_hw = AddCombo(IDC_HW_LIST, DluRect(126, 30, 122, 14), true);
  AddRadio(IDC_SOFTWARE, "３Dソフトウエアエミュレーション使用", DluRect(12, 50, 110, 20));
  m_sw = AddCombo(IDC_SW_LIST, DluRect(126, 52, 122, 14), true);
  AddGroup("描画", DluRect(6, 84, 248, 44));
  AddRadio(IDC_GOURAUD, "Gouraud Shading", DluRect(12, 96, 100, 12));
  AddRadio(IDC_FLAT, "Flat Shading", DluRect(12, 110, 100, 12));
  AddRadio(IDC_SOLID, "Solid Mode", DluRect(130, 96, 100, 12));
  AddRadio(IDC_WIRE, "WireFrame Mode", DluRect(130, 110, 100, 12));
  AddGroup("数字オブジェクトのポリゴン数", DluRect(6, 132, 248, 28));
  AddLabel(0, "Low", DluRect(12, 144, 20, 10));
  m_detail = AddSlider(IDC_DETAIL, DluRect(34, 142, 186, 14));
  AddLabel(0, "High", DluRect(224, 144, 24, 10));
  AddGroup("描画速度", DluRect(6, 164, 248, 44));
  AddRadio(IDC_REALTIME, "リアルタイム描画(通常はこっち）", DluRect(12, 174, 160, 12));
  AddRadio(IDC_FIXED, "描画速度を指定する。", DluRect(12, 190, 90, 12));
  AddLabel(0, "Slow", DluRect(104, 192, 20, 10));
  m_step = AddSlider(IDC_STEP, DluRect(124, 190, 100, 14));
  AddLabel(0, "Fast", DluRect(226, 192, 22, 10));

  // The id is captured by value, since the loop variable is gone by the time a button is clicked.
  for (int id : {IDC_STANDARD, IDC_HARDWARE, IDC_SOFTWARE}) OnCommandId(id, [this, id] { OnDriver(id); });
  OnCommandId(IDC_GOURAUD, [this] { OnPair(IDC_GOURAUD, IDC_FLAT); });
  OnCommandId(IDC_FLAT, [this] { OnPair(IDC_FLAT, IDC_GOURAUD); });
  OnCommandId(IDC_SOLID, [this] { OnPair(IDC_SOLID, IDC_WIRE); });
  OnCommandId(IDC_WIRE, [this] { OnPair(IDC_WIRE, IDC_SOLID); });
  OnCommandId(IDC_REALTIME, [this] { OnRealtime(); });
  OnCommandId(IDC_FIXED, [this] { OnFixed(); });
  // The detail goes to the main window half a second after the slider stops.
  connect(m_detail, &QSlider::valueChanged, this, [this](int) { SetTimer(kDetailTimer, kDetailDelayMs); });
  // Here lParam 0 goes with a fixed step in wParam; OnRealtime sends lParam 1 with no step.
  connect(m_step, &QSlider::valueChanged, this,
          [this](int v) { PostToMainWindow(UM_SET_RENDER_MODE, static_cast<WPARAM>(v), 0); });
}

// The window and the enumerator serve only this listing and go when it returns. If either can't be
// set up, both lists stay empty, and OnInitDialog then disables both driver choices as if there
// were no devices.
void CDirect3DPage::FillDeviceLists() {
  CDirectDrawWindow window;
  CD3DDeviceEnum devices;
  if (!window.Create() || !devices.Init(&window)) return;
  devices.Enumerate();
  for (CD3DDeviceEntry* d = devices.GetNextDevice(TRUE); d; d = devices.GetNextDevice(FALSE))
    (d->m_hardware ? m_hw : m_sw)->addItem(cp932::ToQString(d->m_name));
}

BOOL CDirect3DPage::OnInitDialog() {
  FillDeviceLists();
  const bool hasHw = m_hw->count() > 0;
  const bool hasSw = m_sw->count() > 0;
  if (!hasHw) {
    EnableDlgItem(IDC_HARDWARE, false);
    m_hw->setEnabled(false);
  }
  if (!hasSw) {
    EnableDlgItem(IDC_SOFTWARE, false);
    m_sw->setEnabled(false);
  }

  m_refName = TheProfileNames().GetDriverName();
  for (QComboBox* list : {m_hw, m_sw}) {
    if (list->count() == 0) continue;
    // Starting after entry 0 means that entry is tested last: if entries 0 and 2 both begin with
    // the stored name, 2 is selected. If none matches, the first entry is taken.
    if (SelectComboByPrefix(list, cp932::ToQString(m_refName), 0) < 0) list->setCurrentIndex(0);
  }

  m_refMode = TheProfileNames().GetD3DMode();
  // A stored driver whose list is empty shows as Standard, but m_refMode keeps the stored number.
  // Save then finds mode 0 against, say, 1 and reports a change. A number outside 0 to 2 checks no
  // button.
  if (m_refMode == 0)
    CheckDlgButton(IDC_STANDARD, TRUE);
  else if (m_refMode == 1)
    CheckDlgButton(hasHw ? IDC_HARDWARE : IDC_STANDARD, TRUE);
  else if (m_refMode == 2)
    CheckDlgButton(hasSw ? IDC_SOFTWARE : IDC_STANDARD, TRUE);

  TheProfileNames().GetShadingObjectMode(&m_refShading, &m_refObject);
  CheckDlgButton(m_refShading ? IDC_FLAT : IDC_GOURAUD, TRUE);
  CheckDlgButton(m_refObject ? IDC_WIRE : IDC_SOLID, TRUE);

  {
    // Without the blockers, filling in the sliders would start the detail timer and post a render
    // mode just because the page was opened. They end with this block, so later movements are
    // heard.
    const QSignalBlocker quietDetail(m_detail);
    const QSignalBlocker quietStep(m_step);
    m_detail->setRange(0, 9);
    m_detail->setValue(TheProfileNames().GetPolygonDetail());
    m_step->setRange(1, 50);
    // The reference is the stored speed, not what the slider shows. With 80 stored the slider
    // stops at 50, and a Save with fixed speed writes 50 and counts it as a change.
    m_refStep = TheProfileNames().GetRenderSpeed();
    m_step->setValue(m_refStep);
  }
  // Read back from the slider after its range has been applied, so that OnTimer compares two
  // slider positions.
  m_lastDetail = m_detail->value();

  if (TheProfileNames().GetRenderRealtime()) {
    CheckDlgButton(IDC_REALTIME, TRUE);
    m_step->setEnabled(false);
  } else {
    CheckDlgButton(IDC_FIXED, TRUE);
  }

  const std::pair<int, UINT> tips[] = {
      {IDC_STANDARD, 5100}, {IDC_HARDWARE, 5101}, {IDC_SOFTWARE, 5102}, {IDC_HW_LIST, 5103}, {IDC_SW_LIST, 5104},
      {IDC_GOURAUD, 1001},  {IDC_FLAT, 1000},     {IDC_SOLID, 1004},    {IDC_WIRE, 1005},    {IDC_DETAIL, 5105},
      {IDC_REALTIME, 5106}, {IDC_FIXED, 5107},    {IDC_STEP, 5108}};
  for (const auto& [control, text] : tips) SetTip(control, text);
  return TRUE;
}

void CDirect3DPage::OnDriver(int id) {
  for (int other : {IDC_STANDARD, IDC_HARDWARE, IDC_SOFTWARE}) CheckDlgButton(other, other == id);
}

void CDirect3DPage::OnPair(int on, int off) {
  CheckDlgButton(on, TRUE);
  CheckDlgButton(off, FALSE);
}

// The realtime choice is stored on the click itself, here and in OnFixed; Save doesn't write it.
void CDirect3DPage::OnRealtime() {
  TheProfileNames().SetRenderRealtime(1);
  OnPair(IDC_REALTIME, IDC_FIXED);
  m_step->setEnabled(false);
  PostToMainWindow(UM_SET_RENDER_MODE, 0, 1);
}

void CDirect3DPage::OnFixed() {
  TheProfileNames().SetRenderRealtime(0);
  OnPair(IDC_FIXED, IDC_REALTIME);
  m_step->setEnabled(true);
  PostToMainWindow(UM_SET_RENDER_MODE, static_cast<WPARAM>(m_step->value()), 0);
}

void CDirect3DPage::OnTimer(UINT_PTR id) {
  if (id != kDetailTimer) return CPropertyPage::OnTimer(id);
  // The timer would go on repeating, so it is stopped at its first tick. If the slider has come
  // back to the last position by then, nothing is posted.
  KillTimer(kDetailTimer);
  if (m_detail->value() == m_lastDetail) return;
  m_lastDetail = m_detail->value();
  // The slider's maximum, 9, goes along with the position.
  PostToMainWindow(UM_SET_POLYGON_DETAIL, static_cast<WPARAM>(m_lastDetail), m_detail->maximum());
}

void CDirect3DPage::Save() {
  std::string name;
  // Starts from the loaded mode, which is what gets written back if no driver button is checked.
  // With Standard the name stays empty.
  int mode = m_refMode;
  bool driverChosen = true;
  if (IsDlgButtonChecked(IDC_STANDARD)) {
    mode = 0;
  } else if (IsDlgButtonChecked(IDC_HARDWARE)) {
    mode = 1;
    name = cp932::FromQString(m_hw->currentText());
  } else if (IsDlgButtonChecked(IDC_SOFTWARE)) {
    mode = 2;
    name = cp932::FromQString(m_sw->currentText());
  } else {
    // A stored mode outside the three choices, untouched since: it stays as it
    // was, and so does the driver name.
    driverChosen = false;
    name = m_refName;
  }
  if (driverChosen) TheProfileNames().SetDriverName(name);
  TheProfileNames().SetD3DMode(mode);

  const int shading = IsDlgButtonChecked(IDC_GOURAUD) ? 0 : 1;
  const int object = IsDlgButtonChecked(IDC_SOLID) ? 0 : 1;
  TheProfileNames().SetShadingObjectMode(shading, object);

  // In realtime drawing the slider's position is neither stored nor counted as a change, because
  // step stays equal to m_refStep.
  int step = m_refStep;
  if (IsDlgButtonChecked(IDC_FIXED)) {
    step = m_step->value();
    TheProfileNames().SetRenderSpeed(step);
  }

  // The references stay as loaded, so a second Save still compares with the state when the page
  // was opened, not with the previous Save. Detail and the realtime choice don't count here.
  m_changed =
      (name != m_refName || mode != m_refMode || shading != m_refShading || object != m_refObject || step != m_refStep)
          ? 1
          : 0;
  TheProfileNames().SetPolygonDetail(m_detail->value());
}
