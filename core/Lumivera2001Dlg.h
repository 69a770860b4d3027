#pragma once
// The main calendar window, run modally as the calendar run's main window. It owns
// the 3D view and the toolbar, renders one frame of the view in every idle pass of
// its own modal loop, keeps a one-second timer for the frame rate, the periodic
// refresh of the month and the end of the exit sequence, and saves its placement.
//
// Exit: the close command (IDOK: Enter, the toolbar's and the menu's exit), or the
// close box, starts the staff roll and the ending music; the view reports the end
// of the roll (UM_ENDING_FINISHED), and at the first timer tick after it at which
// the music is over (or none was started) the window plays its closing animation
// and destroys itself. A view that is absent or cannot roll skips the roll.
#include <memory>
#include <string>

#include "core/FrameClock.h"
#include "core/FrameRateMeter.h"
#include "core/MainToolWindows.h"
#include "core/MonthArithmetic.h"
#include "platform/Dialog.h"
#include "view3d/Calendar3DWnd.h"

class CMainToolBar;
class QLabel;
class QMenu;

class CLumivera2001Dlg : public CDialog {
 public:
  enum {
    IDD = 102,
    IDC_TOOLBAR = 102,
    IDC_YEARMONTH_TEXT = 1015,  // hidden: the shown year and month
    IDC_FPS_TEXT = 1016,        // hidden: the frame-rate text
    IDC_VIEW = 2001,            // the place the 3D view takes over
    kTimerId = 1,
    kTimerMs = 1000,
    kMinTrackHeight = 71,
  };

  explicit CLumivera2001Dlg(CWnd* parent = nullptr);
  ~CLumivera2001Dlg() override;

  CCalendar3DWnd& GetView() { return m_view; }
  CMainToolBar* GetToolBar() const { return m_toolBar.get(); }
  int GetShownYear() const { return m_shownYear; }
  int GetShownMonth() const { return m_shownMonth; }

  // The progressive-mesh detail of a detail index (0..9; above 9 counts as 9).
  static float PolygonDetailOf(unsigned index);

  // The modeless tool windows the window owns.
  CMainToolWindows& GetToolWindows() { return m_tools; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  LRESULT OnCreateView(WPARAM, LPARAM);
  void OnSize(UINT type, int cx, int cy) override;
  void LayoutChildren();
  void OnMove(int x, int y) override;
  LRESULT OnKickIdle(WPARAM, LPARAM);
  void Tick(DWORD ms);
  void OnTimer(UINT_PTR id) override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose() override;
  LRESULT OnEndingFinished(WPARAM, LPARAM);
  // The month's named days from the database, for the view.
  void OnDestroy() override;

  // The month shown at the start.
  void OnThisMonth();
  void UpdateYearMonthText();
  static BOOL DayPickedCallback(CDirect3DRMMeshBuilder3* picked, void* wnd);
  void OnDayPicked(CDirect3DRMMeshBuilder3* picked);

  // Commands and private messages (MainWindowCommands.cpp).
  void InstallCommands();
  void OnMonthCommand(MonthCommand command);
  void OnSearch();
  void contextMenuEvent(QContextMenuEvent* e) override;
  LRESULT OnJumpToMonth(WPARAM year, LPARAM month);
  // Runs the context menu at a screen point (tests look at it instead).
  virtual void TrackContextMenu(QMenu& menu, QPoint at);

  // Messages of the settings that reach the frame loop.
  LRESULT OnControlPanelClosed(WPARAM, LPARAM rebuild);
  LRESULT OnSetPolygonDetail(WPARAM index, LPARAM);
  LRESULT OnSetRenderMode(WPARAM step, LPARAM realtime);

 private:
  void StartExit();
  void ShowMonth(int year, int month);

  CCalendar3DWnd m_view;
  std::unique_ptr<CMainToolBar> m_toolBar;
  QLabel* m_yearMonthText = nullptr;
  QLabel* m_fpsText = nullptr;
  int m_shownYear = 0;
  int m_shownMonth = 0;
  CFrameClock m_clock;
  CFrameRateMeter m_meter;
  BOOL m_endingMusicStarted = FALSE;
  BOOL m_closeRequested = FALSE;
  int m_clientWidth = 0;
  int m_clientHeight = 0;
  CMainToolWindows m_tools{this};
};
