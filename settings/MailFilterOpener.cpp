#include "settings/MailFilterOpener.h"

// The address filter dialog is not part of this build yet: the buttons open nothing.
void OpenMailFilterDialog(int) {}
