#pragma once
// The settings sheet as its openers make it: modeless, owned by a window that
// records every message the sheet and its pages post, which is also the
// application's main window. Message boxes and the common dialogs are answered
// by the test; the program folder is a temporary one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/AnimateWnd.h"
#include "platform/Cp932.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "settings/CommonDialogs.h"
#include "settings/ControlPanel.h"
#include "settings/FileDialog.h"
#include "shared/ModulePath.h"
#include "tests/support/TestEnv.h"

namespace settingstest {

struct Posted {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Posted&) const = default;
};

// Records every message of interest posted to it.
class RecordingOwner : public CDialog {
 public:
  explicit RecordingOwner(std::vector<UINT> messages) : CDialog(0) {
    for (UINT m : messages)
      OnMessage(m, [this, m](WPARAM w, LPARAM l) {
        posted.push_back({m, w, l});
        return LRESULT(0);
      });
  }
  std::vector<Posted> posted;
  std::vector<Posted> Of(UINT msg) const {
    std::vector<Posted> out;
    for (const Posted& p : posted)
      if (p.msg == msg) out.push_back(p);
    return out;
  }
};

// Answers the colour and font dialogs from queues; an empty queue cancels.
class ScriptedDialogs : public ICommonDialogs {
 public:
  BOOL ChooseColor(COLORREF initial, COLORREF* chosen) override {
    colorInitials.push_back(initial);
    if (colors.empty()) return FALSE;
    *chosen = colors.front();
    colors.pop_front();
    return TRUE;
  }
  BOOL ChooseFont(const FontChoice& initial, FontChoice* chosen) override {
    fontInitials.push_back(initial);
    if (fonts.empty()) return FALSE;
    *chosen = fonts.front();
    fonts.pop_front();
    return TRUE;
  }
  std::deque<COLORREF> colors;
  std::deque<FontChoice> fonts;
  std::vector<COLORREF> colorInitials;
  std::vector<FontChoice> fontInitials;
};

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates the sheet owned by the recording window, the first tab shown.
  CControlPanel& Open();
  // Shows a tab as a click on it does.
  void ShowTab(int index) { sheet->SetActivePage(index); }
  void Click(CWnd* page, int id);
  void ClickClose() { Click(sheet.get(), CControlPanel::IDC_CLOSE); }
  // Delivers what was posted.
  static void Pump() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  // Settings read back by their literal names.
  static int Dword(const char* section, const char* name, int missing = -12345) {
    return registry::GetDword(section, name).value_or(missing);
  }
  static std::string Text(const char* section, const char* name) {
    return registry::GetString(section, name).value_or("<missing>");
  }
  static bool Has(const char* section, const char* name) {
    return registry::GetDword(section, name).has_value() || registry::GetString(section, name).has_value();
  }
  // Names and values of every value stored now (to see that nothing was written).
  static std::vector<std::string> StoredValues();

  std::string programDir;
  std::unique_ptr<RecordingOwner> owner;
  std::unique_ptr<CControlPanel> sheet;
  ScriptedDialogs dialogs;
  std::vector<MessageBoxCall> boxes;
  std::deque<int> boxAnswers;
  std::deque<std::string> fileAnswers;  // empty: the file dialog is cancelled
  std::vector<std::string> fileDialogExts;
};

}  // namespace settingstest
