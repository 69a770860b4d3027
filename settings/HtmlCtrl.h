#pragma once
// A page viewer that is an ordinary child control of a dialog: it takes the place
// of a static control, shows HTML pages stored among the program's resources
// (type "HTML", with the pictures they show), and routes "app:" links (any letter
// case) to OnAppCommand instead of following them.
#include <QTextBrowser>
#include <string>

#include "platform/WinTypes.h"

class CWnd;

class CHtmlCtrl : public QTextBrowser {
  Q_OBJECT
 public:
  CHtmlCtrl() = default;

  // Replaces the dialog's control `id` by this control, at its place and size,
  // with the same id. FALSE when the dialog has no such control.
  BOOL CreateFromStatic(int id, CWnd* parent);
  // Shows a page of the program's resources, by name (without regard to case).
  BOOL LoadFromResource(const std::string& name);
  const std::string& GetCurrentPage() const { return m_page; }

  // Whether an address is an "app:" link: its first four characters, any case.
  static bool IsAppLink(const QString& address);

 protected:
  // The text of an "app:" link after its prefix. Does nothing.
  virtual void OnAppCommand(const QString& command);
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void OnLink(const QUrl& link);
  std::string m_page;
};
