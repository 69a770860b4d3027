#pragma once
// Opens the address filter dialog of a kind (0 the hidden addresses, 1 the shown
// ones) modeless and without a parent; the dialog keeps a second copy from opening
// and deletes itself when it closes.
void OpenMailFilterDialog(int kind);
