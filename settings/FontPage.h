#pragma once
// The font page: the four fonts of the program (memo pad, frame rate, day-name
// ticker, and the rolls), the frame-rate switch and the ticker's speed. A font is
// written when its dialog closes with OK; the switch and the speed when the page
// saves. The main window hears of every change it shows at once.
#include "settings/PropertyPage.h"

class CFontPage : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 162,
    IDC_END_SAMPLE = 1040,
    IDC_MEMO_SAMPLE = 1041,
    IDC_FPS_SAMPLE = 1042,
    IDC_MARKEY_SAMPLE = 1043,
    IDC_END_FONT = 1003,
    IDC_MEMO_FONT = 1004,
    IDC_FPS_FONT = 1005,
    IDC_MARKEY_FONT = 1006,
    IDC_NOFPS = 1073,
    IDC_STREAM_SPEED = 1074,
  };
  // The four fonts.
  enum Kind { kEnd, kMemo, kFrameRate, kMarkey };

  CFontPage();
  void Save() override;

  // The point size stored for a size chosen in the font dialog: whole points,
  // the fraction dropped (10.5 is stored as 10).
  static int StoredPointSize(double chosenPoints);

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;

 private:
  void OnFontButton(Kind kind);
};
