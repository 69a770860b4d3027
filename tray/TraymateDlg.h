#pragma once
// The tray manager's hidden main dialog: it is never seen. It owns the icon in the
// notification area and its menu, starts the main program in its run modes, and
// runs the automatic mail-check schedule and the version check from one 20-second
// timer. The main program finds it by its caption to tell it that the schedule
// changed.
#include <QIcon>

#include <functional>
#include <string>

#include "platform/Dialog.h"
#include "tray/MailSchedule.h"
#include "tray/NotifyIcon.h"
#include "tray/VersionCheck.h"

class QMenu;

// Messages of the hidden dialog to itself.
inline constexpr UINT UM_HIDE_WINDOW = WM_USER + 5555;
inline constexpr UINT UM_SHOW_TRAY_MENU = WM_USER + 5556;

class CTraymateDlg : public CDialog {
  Q_OBJECT
 public:
  enum { IDD = 102 };
  enum Command {
    ID_START_CALENDAR = 1001,
    ID_SETTINGS = 1002,
    ID_MAIL_CHECK = 1003,
    ID_NEW_MAIL = 1004,
    ID_OLD_MAIL = 1005,
    ID_ABOUT = 1010,
    ID_EXIT = IDOK,
  };
  static constexpr UINT_PTR kScheduleTimer = 1;
  static constexpr UINT kScheduleTickMs = 20000;
  static constexpr UINT kMenuId = 129;

  explicit CTraymateDlg(CWnd* parent = nullptr);
  ~CTraymateDlg() override;

  // The calendar window (dialog class "#32770", caption "Lumivera 2001"), or nullptr.
  static HWND FindMainWindow();

  // Reads the schedule and restarts the timer and the counting.
  void LoadSchedule();

  const CMailSchedule& Schedule() const { return m_schedule; }
  const CVersionCheck& VersionCheck() const { return m_versionCheck; }
  bool IsIconShown() const { return m_notifyIcon.IsShown(); }

  // How the icon's menu is tracked: the chosen command id, 0 for none. Tests put
  // in a chooser of their own; by default the menu runs at the pointer.
  using MenuTracker = std::function<int(QMenu&)>;
  static void SetMenuTrackerForTesting(MenuTracker tracker);
  // The schedule timer's period (0 restores 20 seconds).
  static void SetScheduleTickForTesting(UINT ms);

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  LRESULT OnHideWindow(WPARAM, LPARAM);
  LRESULT OnShowTrayMenu(WPARAM, LPARAM);
  LRESULT OnTrayNotify(WPARAM, LPARAM);
  LRESULT OnScheduleChanged(WPARAM, LPARAM);
  void OnStartCalendar();
  void OnSettings();
  void OnMailCheck();
  void OnNewMail();
  void OnOldMail();
  void OnAbout();
  void OnExit();
  // The version check of a tick; TRUE when it showed its message box.
  bool CheckVersion();

  QIcon m_icon;
  CVersionCheck m_versionCheck;
  CMailSchedule m_schedule;
  CNotifyIcon m_notifyIcon;
};
