#include "core/Lumivera2001Dlg.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <cstdio>
#include <ctime>

#include "core/AnimateWnd.h"
#include "core/CenterWindow.h"
#include "core/MainToolBar.h"
#include "core/MainCommands.h"
#include "core/MainWindowMusic.h"
#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "shared/UserMessages.h"

namespace {

constexpr int kOuterMidiFile = 141;  // the start-up music setting that names the external file

QIcon WindowIcon() {
  auto bytes = FindResource("ICON", 128u);
  if (!bytes) return QIcon();
  QImage image;
  if (!image.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) return QIcon();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

CLumivera2001Dlg::CLumivera2001Dlg(CWnd* parent) : CDialog(IDD, parent) {
  OnMessage(WM_KICKIDLE, &CLumivera2001Dlg::OnKickIdle);
  OnMessage(UM_CREATE_CHILD, &CLumivera2001Dlg::OnCreateView);
  OnMessage(UM_ENDING_FINISHED, &CLumivera2001Dlg::OnEndingFinished);
  OnMessage(UM_CONTROLPANEL_CLOSED, &CLumivera2001Dlg::OnControlPanelClosed);
  OnMessage(UM_SET_POLYGON_DETAIL, &CLumivera2001Dlg::OnSetPolygonDetail);
  OnMessage(UM_SET_RENDER_MODE, &CLumivera2001Dlg::OnSetRenderMode);
  InstallCommands();
  // The template's controls are never shown; the template itself is shown by the
  // opening animation.
  SetTemplateVisible(false);
}

CLumivera2001Dlg::~CLumivera2001Dlg() {
  // Destroyed here, while the members its handlers use still exist.
  if (IsAlive()) DestroyWindow();
}

void CLumivera2001Dlg::BuildDialog() {
  SetWindowText("Lumivera 2001");
  SetDialogSize(358, 318);
  setWindowIcon(WindowIcon());
  // Hidden controls: the year and month, the frame rate, and the etched frame whose
  // place the 3D view takes.
  m_yearMonthText = new QLabel(this);
  m_yearMonthText->setGeometry(DluRect(7, 7, 60, 8));
  m_yearMonthText->hide();
  SetDlgItem(IDC_YEARMONTH_TEXT, m_yearMonthText);
  m_fpsText = new QLabel(this);
  m_fpsText->setGeometry(DluRect(291, 7, 60, 8));
  m_fpsText->hide();
  SetDlgItem(IDC_FPS_TEXT, m_fpsText);
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame->setGeometry(DluRect(7, 18, 344, 272));
  frame->hide();
  SetDlgItem(IDC_VIEW, frame);
}

BOOL CLumivera2001Dlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // (This platform's windows have no system menu of the program's own, so the
  // about item lives in the context menu only.)
  CenterInWorkArea(this);
  int x, y, cx, cy;
  if (TheProfileNames().GetMainWindowRect(&x, &y, &cx, &cy)) SetPlacement(x, y, cx, cy);
  m_clientWidth = width();
  m_clientHeight = height();

  m_toolBar = std::make_unique<CMainToolBar>();
  m_toolBar->CreateBar(this, IDC_TOOLBAR, TheProfileNames().GetUseString() == 1);
  m_toolBar->SetTipSource([](int command) { return maincmd::ToolTipTextOf(command); });
  LayoutChildren();

  hide();
  PostMessage(UM_CREATE_CHILD, 0, 0);
  AnimateWnd(this, 0);
  // The smallest height the window may be given, frame included.
  setMinimumHeight(std::max(1, kMinTrackHeight - (frameGeometry().height() - height())));

  SetTimer(kTimerId, kTimerMs);
  m_meter = CFrameRateMeter();
  m_clock.SetRealtime(TheProfileNames().GetRenderRealtime() != 0);
  // Tool tips need no switching on here: every widget shows its tips.
  return TRUE;
}

LRESULT CLumivera2001Dlg::OnCreateView(WPARAM, LPARAM) {
  if (!m_view.CreateFromPlaceholder(this, IDC_VIEW)) {
    AfxMessageBox("CreateChild Failed !!", MB_ICONSTOP);
    return 0;
  }
  LayoutChildren();
  showNormal();
  OnThisMonth();
  m_view.SetPickCallback(&CLumivera2001Dlg::DayPickedCallback, this);
  m_view.setToolTip(cp932::ToQString(maincmd::ToolTipTextOf(IDC_VIEW)));
  OnSetPolygonDetail(static_cast<WPARAM>(static_cast<unsigned>(TheProfileNames().GetPolygonDetail())), 0);

  const int music = TheProfileNames().GetStartingMusic();
  const BOOL repeat = TheProfileNames().GetMusicLoop();
  CMainWindowMusic& player = TheMainWindowMusic();
  if (music == kOuterMidiFile) {
    if (player.LoadMidiFile(TheProfileNames().GetOuterMidiFile(), repeat)) player.Play();
  } else if (music != 0) {
    if (player.LoadMidiResource(static_cast<UINT>(music), repeat)) player.Play();
  }

  m_view.SetNoFps(TheProfileNames().GetNoFPS());
  m_view.SetStreamSpeed(TheProfileNames().GetStreamSpeed());
  return 1;
}

void CLumivera2001Dlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  m_clientWidth = cx;
  m_clientHeight = cy;
  if (m_toolBar) LayoutChildren();
}

void CLumivera2001Dlg::LayoutChildren() {
  if (!m_toolBar) return;
  const QRect bar = m_toolBar->geometry();
  const int h = bar.height();
  // A bar along the bottom spans the client width.
  m_toolBar->setGeometry(bar.x(), m_clientHeight - h - 1, std::max(1, m_clientWidth - bar.x()), h);
  if (m_view.IsAlive()) m_view.setGeometry(0, 0, std::max(m_clientWidth, 1), std::max(m_clientHeight - h - 5, 1));
}

void CLumivera2001Dlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  if (!m_view.IsAlive()) return;
  const QPoint origin = m_view.mapToGlobal(QPoint(0, 0));
  m_view.SendMessage(WM_MOVE, 0, MAKELPARAM(origin.x(), origin.y()));
}

LRESULT CLumivera2001Dlg::OnKickIdle(WPARAM, LPARAM) {
  if (auto ms = m_clock.OnIdle(GetTickCount(), [] { return TheProfileNames().GetRenderSpeed(); })) Tick(*ms);
  return TRUE;  // keep the frames coming
}

void CLumivera2001Dlg::Tick(DWORD ms) {
  m_meter.CountFrame();
  if (m_view.IsAlive()) m_view.Tick(ms);
}

void CLumivera2001Dlg::OnTimer(UINT_PTR id) {
  if (id != kTimerId) return CDialog::OnTimer(id);
  if (auto reading = m_meter.OnTimer(GetTickCount())) {
    m_fpsText->setText(QString::fromLatin1(reading->text.c_str()));
    m_view.SetFpsText(reading->text);
    if (reading->refresh) m_view.Refresh();
  }
  if (m_closeRequested && (!m_endingMusicStarted || TheMainWindowMusic().IsFinished())) {
    m_closeRequested = FALSE;
    AnimateWnd(this, 1);
    DestroyWindow();  // ends the modal run
    return;
  }
  CDialog::OnTimer(id);
}

void CLumivera2001Dlg::OnOK() { StartExit(); }

void CLumivera2001Dlg::OnClose() { StartExit(); }

void CLumivera2001Dlg::OnCancel() {
  // Escape (and the command 2) opens the memo search; it never closes the calendar.
  OnSearch();
}

void CLumivera2001Dlg::StartExit() {
  m_view.StartEnding();
  m_endingMusicStarted = FALSE;
  if (const int music = TheProfileNames().GetEndingMusic(); music != 0) {
    CMainWindowMusic& player = TheMainWindowMusic();
    player.LoadMidiResource(static_cast<UINT>(music), FALSE);
    m_endingMusicStarted = player.Play();
  }
  // Without a view that can roll, no end of the roll will come: the window closes
  // as soon as the music allows.
  if (!m_view.IsReady()) m_closeRequested = TRUE;
}

LRESULT CLumivera2001Dlg::OnEndingFinished(WPARAM, LPARAM) {
  m_closeRequested = TRUE;
  return 0;
}

void CLumivera2001Dlg::OnDestroy() {
  CDialog::OnDestroy();
  m_tools.DeleteAll();  // their windows went with this one
  if (RECT r; GetPlacement(&r)) TheProfileNames().SetMainWindowRect(r.left, r.top, r.Width(), r.Height());
}

void CLumivera2001Dlg::ShowMonth(int year, int month) {
  m_shownYear = year;
  m_shownMonth = month;
  m_view.SetYearMonth(year, month);
}

void CLumivera2001Dlg::OnThisMonth() { OnMonthCommand(MonthCommand::ThisMonth); }

void CLumivera2001Dlg::UpdateYearMonthText() {
  m_yearMonthText->setText(QString::fromLatin1(FormatYearMonth({m_shownYear, m_shownMonth}).c_str()));
}

BOOL CLumivera2001Dlg::DayPickedCallback(CDirect3DRMMeshBuilder3* picked, void* wnd) {
  static_cast<CLumivera2001Dlg*>(wnd)->OnDayPicked(picked);
  return TRUE;
}

void CLumivera2001Dlg::OnDayPicked(CDirect3DRMMeshBuilder3* picked) {
  // While the view lays out a month its glyphs may name days of either month.
  if (m_view.IsBusy()) return;
  const int day = m_view.DayFromPick(picked);
  if (day <= 0) return;  // no day glyph
  m_tools.OpenMemoPad(m_shownYear, m_shownMonth, day);
}

float CLumivera2001Dlg::PolygonDetailOf(unsigned index) {
  static const float kDetail[10] = {0.01f, 0.02f, 0.03f, 0.05f, 0.07f, 0.1f, 0.2f, 0.3f, 0.5f, 0.7f};
  return kDetail[index > 9 ? 9 : index];
}

LRESULT CLumivera2001Dlg::OnControlPanelClosed(WPARAM, LPARAM rebuild) {
  m_tools.Closed(CMainToolWindows::Kind::Settings);
  if (rebuild == 1) {
    // Two size changes make the view rebuild its 3D devices.
    if (m_view.IsAlive()) {
      const QSize size = m_view.size();
      m_view.resize(size.width(), size.height() + 1);
      m_view.resize(size);
    }
    m_view.SetYearMonth(m_shownYear, m_shownMonth);
    m_clock.ForgetFixedStep();
  } else {
    m_view.SetYearMonth(m_shownYear, m_shownMonth);
  }
  m_clock.SetRealtime(TheProfileNames().GetRenderRealtime() != 0);
  return 0;
}

LRESULT CLumivera2001Dlg::OnSetPolygonDetail(WPARAM index, LPARAM) {
  m_view.SetMeshDetail(PolygonDetailOf(static_cast<unsigned>(index)));
  return 0;
}

LRESULT CLumivera2001Dlg::OnSetRenderMode(WPARAM step, LPARAM realtime) {
  m_clock.SetRealtime(realtime != 0);
  if (realtime == 0) m_clock.SetFixedStep(static_cast<int>(step));
  return 0;
}
