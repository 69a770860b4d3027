#include "settings/MailFilterOpener.h"

#include "mail/read/MailFilterDialog.h"

void OpenMailFilterDialog(int kind) {
  // The dialog deletes itself when its window is destroyed; while another filter
  // dialog is open anywhere it closes unseen.
  auto* dialog = new CMailFilterDialog(kind);
  dialog->Create(CMailFilterDialog::kTemplateId);
}
