#pragma once
// The background picture page: the picture of each pair of months (one of eight
// built-in pictures or a bitmap file), the switch that turns the pictures off and
// the switch for the toolbar's text labels.
#include <QImage>
#include <string>

#include "settings/PropertyPage.h"

class QComboBox;

class CBackgroundImagePage : public CPropertyPage {
  Q_OBJECT
 public:
  enum {
    IDD = 165,
    IDC_PAIR_FIRST = 1060,
    IDC_PAIR_LAST = 1065,
    IDC_PICTURE = 1039,
    IDC_PATH = 1066,
    IDC_BROWSE = 1003,
    IDC_PREVIEW = 1059,
    IDC_NO_IMAGE = 1072,
    IDC_USE_STRING = 1103,
    kExternalChoice = 8,
  };
  CBackgroundImagePage();

  void Save() override;
  // 1 once the no-picture box has been clicked: the 3D devices are rebuilt.
  int GetChangedFlag() const { return m_changed; }
  int GetShownPair() const { return m_pair; }
  const std::string& GetCurrentValue() const { return m_current; }
  // The picture of a value: a built-in resource or a bitmap file (null when it
  // does not load).
  static QImage LoadPicture(const std::string& value);
  // The test a chosen file must pass: it loads as a bitmap whose width is a
  // multiple of 4 pixels.
  static bool IsUsableBitmap(const std::string& path);
  // Whether the preview draws a picture (the pictures are on).
  bool PreviewShowsPicture() const;

 protected:
  void BuildPage() override;
  BOOL OnInitDialog() override;

 private:
  void SelectPair(int pair);
  void OnPairButton(int pair);
  std::string CurrentChoice() const;
  void OnPictureChanged();
  void OnBrowse();
  void OnNoImage();
  void RepaintPreview();

  QComboBox* m_combo = nullptr;
  QWidget* m_preview = nullptr;
  int m_pair = -1;
  std::string m_current;
  bool m_builtIn = true;
  std::string m_externalLabel;
  int m_changed = 0;
};
