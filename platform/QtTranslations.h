#pragma once
// Qt's own dialogs (file, colour, font, standard buttons) speak the program's
// language, Japanese, whatever the user's locale says.

// Loads Qt's Japanese translations into the running application; false when they
// are not installed (the dialogs then stay in English). Call once, after the
// application object exists.
bool InstallQtTranslations();
