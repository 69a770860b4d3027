#pragma once
// The settings sheet: a modeless window with nine pages in tabs. Each page reads
// its settings the first time it is shown and writes them when it is left; the
// sheet's close button saves the active page as well. The opener allocates the
// sheet, creates it, and deletes it on UM_CONTROLPANEL_CLOSED (wParam 0, lParam 1
// when the 3D devices must be rebuilt).
#include <QTabWidget>
#include <memory>

#include "platform/Dialog.h"
#include "settings/BackgroundImagePage.h"
#include "settings/CalRulePage.h"
#include "settings/ColorPage.h"
#include "settings/Direct3DPage.h"
#include "settings/DirectMusicPage.h"
#include "settings/EmailPage.h"
#include "settings/EmailPage2.h"
#include "settings/FontPage.h"
#include "settings/StaffrollPage.h"

class QPushButton;

class CControlPanel : public CDialog {
  Q_OBJECT
 public:
  enum { IDC_CLOSE = 103, kWindowId = 0, kExtraHeight = 32, kPageCount = 9 };

  CControlPanel();
  ~CControlPanel() override;

  using CDialog::Create;
  BOOL Create(CWnd* parent) { return CDialog::Create(0, parent); }

  // The pages in tab order.
  CPropertyPage* GetPage(int index) const { return index >= 0 && index < kPageCount ? m_pages[index] : nullptr; }
  int GetActiveIndex() const;
  CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
  // Shows a tab as a click on it does: the page left saves.
  void SetActivePage(int index);
  QTabWidget* GetTabControl() const { return m_tabs; }
  int GetChangedFlag() const { return m_changed; }

  CBackgroundImagePage& BackgroundPage() { return m_background; }
  CColorPage& ColorPage() { return m_color; }
  CFontPage& FontPage() { return m_font; }
  CEmailPage& EmailPage() { return m_email; }
  CEmailPage2& EmailPage2() { return m_email2; }
  CDirect3DPage& Direct3DPage() { return m_d3d; }
  CDirectMusicPage& MusicPage() { return m_music; }
  CCalRulePage& RulePage() { return m_rule; }
  CStaffrollPage& StaffrollPage() { return m_staff; }

 protected:
  void BuildDialog() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose() override;
  void OnDestroy() override;

 private:
  void OnCloseButton();
  void OnTabChanged(int index);

  CBackgroundImagePage m_background;
  CColorPage m_color;
  CFontPage m_font;
  CEmailPage m_email;
  CEmailPage2 m_email2;
  CDirect3DPage m_d3d;
  CDirectMusicPage m_music;
  CCalRulePage m_rule;
  CStaffrollPage m_staff;
  CPropertyPage* m_pages[kPageCount];
  QTabWidget* m_tabs = nullptr;
  QPushButton* m_closeButton = nullptr;
  int m_active = -1;
  int m_changed = 0;
};
