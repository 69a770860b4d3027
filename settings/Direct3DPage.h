#pragma once
// The 3D page: the 3D driver, shading and fill modes, the polygon detail of the
// digit glyphs and the frame timing. The detail and the timing reach the main
// window at once by message; the rest is taken when the 3D devices are rebuilt,
// which the page asks for through its changed flag.
#include <string>

#include "settings/PropertyPage.h"

class QComboBox;
class QSlider;

class CDirect3DPage : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 154,
    IDC_STANDARD = 1067,
    IDC_HARDWARE = 1068,
    IDC_SOFTWARE = 1069,
    IDC_HW_LIST = 1039,
    IDC_SW_LIST = 1040,
    IDC_GOURAUD = 1022,
    IDC_FLAT = 1021,
    IDC_SOLID = 1023,
    IDC_WIRE = 1024,
    IDC_DETAIL = 1070,
    IDC_REALTIME = 1071,
    IDC_FIXED = 1072,
    IDC_STEP = 1073,
    kDetailTimer = 1,
    kDetailDelayMs = 500,
  };
  CDirect3DPage();
  void Save() override;
  // 1 when the last save changed the driver, its mode, the shading, the fill or the
  // fixed step against what the page first read; 0 for a page never saved.
  int GetChangedFlag() const { return m_changed; }

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;

 private:
  void FillDeviceLists();
  void OnDriver(int id);
  void OnPair(int on, int off);
  void OnRealtime();
  void OnFixed();

  QComboBox* m_hw = nullptr;
  QComboBox* m_sw = nullptr;
  QSlider* m_detail = nullptr;
  QSlider* m_step = nullptr;
  std::string m_refName;
  int m_refMode = 0;
  int m_refShading = 0;
  int m_refObject = 0;
  int m_refStep = 0;
  int m_lastDetail = 0;
  int m_changed = 0;
};
