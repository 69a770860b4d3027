#pragma once
// The colour page: the six day colours of the 3D view, how weekdays are coloured,
// whether holidays and anniversaries get their colour, and the blinking of today.
#include "core/ProfileNames.h"
#include "settings/PropertyPage.h"

class CColorPage : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 166,
    IDC_NORMAL = 1080,
    IDC_SATURDAY = 1081,
    IDC_SUNDAY = 1082,
    IDC_HOLIDAY = 1083,
    IDC_MYDAY = 1084,
    IDC_TODAY = 1088,
    IDC_NORM_SINGLE = 1076,
    IDC_NORM_FACES = 1077,
    IDC_NORM_RANDOM = 1078,
    IDC_HOLIDAY_ON = 1079,
    IDC_HOLIDAY_OFF = 1085,
    IDC_MYDAY_ON = 1086,
    IDC_MYDAY_OFF = 1087,
    IDC_BLINK = 1098,
    IDC_BLINK_SPEED = 1099,
    IDC_SLOW = 1100,
    IDC_FAST = 1101,
  };
  CColorPage();

  void Save() override;
  const DayColorSettings& GetColors() const { return m_colors; }

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  COLORREF* ColorOf(int swatchId);
  void OnSwatch(int swatchId);
  void SetNormMode(int mode);
  void SetHolidayMode(int mode);
  void SetMydayMode(int mode);
  void OnBlink();

  DayColorSettings m_colors;
  int m_normMode = 0;
  int m_holidayMode = 0;
  int m_mydayMode = 0;
  int m_blink = 0;
  int m_blinkSpeed = 500;
};
