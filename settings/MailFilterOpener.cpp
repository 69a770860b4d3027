#include "settings/MailFilterOpener.h"

#include "mail/read/MailFilterDialog.h"

void OpenMailFilterDialog(int kind) {
  // The dialog deletes itself once its window is gone; the page keeps no pointer.
  auto* dlg = new CMailFilterDialog(kind);
  dlg->Create(CMailFilterDialog::kTemplateId);
}
