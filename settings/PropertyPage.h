#pragma once
// One page of the settings sheet: a child window of the sheet that is laid out and
// initialised the first time its tab is shown (BuildPage, then OnInitDialog), and
// that saves itself when it is left (OnKillActive). A page that was never shown
// has no controls and saves nothing.
#include <QRect>
#include <string>

#include "platform/Wnd.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;

class CPropertyPage : public CWnd {
  Q_OBJECT
 public:
  // caption: CP932, the tab's text.
  CPropertyPage(UINT templateId, const std::string& caption);

  UINT GetTemplateId() const { return m_templateId; }
  const std::string& GetCaption() const { return m_caption; }

  // Lays out and initialises the page once; later calls do nothing.
  void EnsureCreated();
  bool IsCreated() const { return m_created; }

  // Writes the page's settings. Pages that save on leaving override it; it is
  // called only for a page that has been shown.
  virtual void Save() {}
  // Leaving the page: saves, and the switch always goes ahead.
  virtual BOOL OnKillActive();

  // Dialog units of the page's font, in pixels.
  int DluX(int units) const;
  int DluY(int units) const;
  QRect DluRect(int x, int y, int cx, int cy) const;

  // Check state of a button control, as the dialogs' IsDlgButtonChecked.
  BOOL IsDlgButtonChecked(int id) const;
  void CheckDlgButton(int id, BOOL checked);
  void EnableDlgItem(int id, bool enable);
  void ShowDlgItem(int id, bool show);
  std::string GetDlgItemText(int id) const;  // CP932
  void SetDlgItemText(int id, const std::string& text);

 protected:
  // The page's template: controls by id, in dialog units.
  virtual void BuildPage() = 0;
  virtual BOOL OnInitDialog() { return TRUE; }

  // Controls. Buttons, check boxes and radios send WM_COMMAND with their id when
  // clicked. Radios are never exclusive by themselves: the page sets every check.
  QAbstractButton* AddButton(int id, const char* utf8, QRect r);
  QAbstractButton* AddCheck(int id, const char* utf8, QRect r);
  QAbstractButton* AddRadio(int id, const char* utf8, QRect r);
  QAbstractButton* AddToggle(int id, const char* utf8, QRect r);
  QLabel* AddLabel(int id, const char* utf8, QRect r);
  QLineEdit* AddEdit(int id, QRect r);
  QComboBox* AddCombo(int id, QRect r, bool editable);
  QListWidget* AddList(int id, QRect r, bool sorted);
  QSlider* AddSlider(int id, QRect r);
  void AddGroup(const char* utf8, QRect r);
  // The tooltip of a control from the string table.
  void SetTip(int controlId, UINT stringId);

 private:
  UINT m_templateId;
  std::string m_caption;
  bool m_created = false;
  double m_baseUnitX = 0;
  double m_baseUnitY = 0;
};

// The text of a UTF-8 literal for a control.
QString Utf8Text(const char* utf8);
