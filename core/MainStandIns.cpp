#include "core/MainStandIns.h"

#include "platform/Dialog.h"

namespace {

// A modal dialog that has nothing to show yet: it ends as soon as it runs.
class CStandInDialog : public CDialog {
 public:
  CStandInDialog(UINT templateId, CWnd* owner) : CDialog(templateId, owner) { SetTemplateVisible(false); }

 protected:
  BOOL OnInitDialog() override {
    EndDialog(IDOK);
    return TRUE;
  }
};

}  // namespace

void RunAboutDialog(CWnd* owner) { CStandInDialog(0, owner).DoModal(); }

void RunTipDialog(CWnd* owner) { CStandInDialog(0, owner).DoModal(); }
