/*
 * Runs Qt's colour and font dialogs behind ICommonDialogs and turns their answers into COLORREF
 * and FontChoice values. Callers get them through TheCommonDialogs, which prefers an object
 * installed by a test. After a cancel the methods return FALSE and leave *chosen untouched.
 */
#include "settings/CommonDialogs.h"

#include <QColorDialog>
#include <QFontDialog>

#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "settings/WholePointSizes.h"

namespace {

class SystemDialogs : public ICommonDialogs {
 public:
  BOOL ChooseColor(COLORREF initial, COLORREF* chosen) override {
    const QColor c = QColorDialog::getColor(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)));
    // getColor reports a cancel as an invalid colour.
    if (!c.isValid()) return FALSE;
    *chosen = RGB(c.red(), c.green(), c.blue());
    return TRUE;
  }
  BOOL ChooseFont(const FontChoice& initial, FontChoice* chosen) override {
    QFontDialog dialog(MapFont(initial.face, initial.points));
    dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    UseWholePointSizes(&dialog);
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    const QFont f = dialog.selectedFont();
    chosen->face = SystemFaceName(f);
    // pointSizeF: the integer point size rounds 10.5 up to 11.
    chosen->points = f.pointSizeF();
    return TRUE;
  }
};

// Not owned: it must outlive its use here, until nullptr brings the system's dialogs back.
ICommonDialogs* g_testDialogs = nullptr;

}  // namespace

ICommonDialogs& TheCommonDialogs() {
  static SystemDialogs system;
  return g_testDialogs ? *g_testDialogs : system;
}

void SetCommonDialogsForTesting(ICommonDialogs* dialogs) { g_testDialogs = dialogs; }
