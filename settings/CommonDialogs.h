#pragma once
// The system's colour and font dialogs as the settings pages use them. They sit
// behind an interface so that tests can answer them.
#include <string>

#include "platform/WinTypes.h"

struct FontChoice {
  std::string face;   // CP932; empty for the default face
  double points = 0;  // as chosen, halves included
};

class ICommonDialogs {
 public:
  virtual ~ICommonDialogs() = default;
  // TRUE after OK with the chosen colour in *chosen.
  virtual BOOL ChooseColor(COLORREF initial, COLORREF* chosen) = 0;
  // TRUE after OK. Offers scalable screen fonts of the Japanese script only.
  virtual BOOL ChooseFont(const FontChoice& initial, FontChoice* chosen) = 0;
};

// The system's dialogs, or the ones a test installed.
ICommonDialogs& TheCommonDialogs();
void SetCommonDialogsForTesting(ICommonDialogs* dialogs);  // nullptr: the system's
