/*
 * Edits the picture that each of six pairs of months gets, with a preview of the one on show.
 * m_current holds the shown value, a built-in name or a bitmap path; a change to it is followed by
 * a repaint request, and the preview then loads the picture from that value. SelectPair reads a
 * pair's value from the profile and Save writes the shown pair back, so Save has to run before
 * another pair is selected. The no-picture switch goes to the profile at once, because the preview
 * asks there whether to draw.
 */
#include "settings/BackgroundImagePage.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "settings/ComboSearch.h"
#include "settings/FileDialog.h"
#include "settings/PictureValue.h"

namespace {

constexpr UINT IDS_BAD_BITMAP = 5705;

const char* const kBuiltInLabels[] = {
    "ｱﾎﾟﾛ8号より地球の出を望む",
    "ﾊｯﾌﾞﾙ宇宙望遠鏡からNGC4414",
    "かに星雲超新星爆発",
    "ボイジャー２号＆ゴールドディスク",
    "わし星雲ｽﾀｰﾊﾞｰｽﾄ",
    "土星とその輪",
    "ハレー彗星",
    "ボイジャー１号",
};
const char* const kExternalLabel = "外部ビットマップファイルを選択";
const char* const kPairLabels[] = {"1月、2月", "3月、4月", "5月、6月", "7月、8月", "9月、10月", "11月、12月"};

// The framed preview: the current picture stretched into the frame, inset 1 pixel.
class PicturePreview : public QFrame {
 public:
  explicit PicturePreview(CBackgroundImagePage* page) : QFrame(page), m_page(page) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
  }

 protected:
  // Nothing is cached: the picture is loaded again on each paint, so an update() is enough after
  // m_current changes. With the pictures off, or a value that does not load, only the frame is
  // drawn.
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    if (!m_page->PreviewShowsPicture()) return;
    const QImage picture = CBackgroundImagePage::LoadPicture(m_page->GetCurrentValue());
    if (picture.isNull()) return;
    QPainter p(this);
    p.drawImage(rect().adjusted(1, 1, -1, -1), picture);
  }

 private:
  CBackgroundImagePage* m_page;
};

}  // namespace

CBackgroundImagePage::CBackgroundImagePage() : CPropertyPage(IDD, CP932("画面")) {}

QImage CBackgroundImagePage::LoadPicture(const std::string& value) {
  QImage image;
  if (picture_value::IsBuiltIn(value)) {
    // Resource names match without regard to case: "image03" finds IMAGE03.
    if (auto bytes = FindResource("BITMAP", value))
      image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "BMP");
  } else if (!value.empty()) {
    image.load(QString::fromStdString(fsys::ToFsPath(value)), "BMP");
  }
  return image;
}

bool CBackgroundImagePage::IsUsableBitmap(const std::string& path) {
  QImage image;
  if (!image.load(QString::fromStdString(fsys::ToFsPath(path)), "BMP")) return false;
  // A width of 640 passes; 642 leaves 2 and is refused. The load must be checked first, as a null
  // image has width 0 and would pass this test.
  return image.width() % 4 == 0;
}

// The stored number runs against its name: 0 means no pictures, any other value shows them.
// OnInitDialog and OnNoImage keep to the same sense.
bool CBackgroundImagePage::PreviewShowsPicture() const { return TheProfileNames().GetNoImage() != 0; }

void CBackgroundImagePage::BuildPage() {
  AddGroup("背景イメージ", DluRect(6, 4, 248, 160));
  for (int i = 0; i < 6; ++i) {
    // The ids run on from IDC_PAIR_FIRST in pair order, in two rows of three. Pair 4 gets id 1064
    // at x = 12 + 1 * 80 = 92, y = 16 + 1 * 16 = 32.
    const int id = IDC_PAIR_FIRST + i;
    AddToggle(id, kPairLabels[i], DluRect(12 + (i % 3) * 80, 16 + (i / 3) * 16, 76, 14));
    OnCommandId(id, [this, i] { OnPairButton(i); });
  }
  m_combo = AddCombo(IDC_PICTURE, DluRect(12, 52, 160, 14), false);
  AddButton(IDC_BROWSE, "参 照", DluRect(180, 52, 66, 14));
  auto* path = AddLabel(IDC_PATH, "", DluRect(12, 70, 234, 10));
  path->setTextInteractionFlags(Qt::NoTextInteraction);
  m_preview = new PicturePreview(this);
  m_preview->setGeometry(DluRect(60, 84, 136, 76));
  SetDlgItem(IDC_PREVIEW, m_preview);
  AddCheck(IDC_NO_IMAGE, "背景イメージﾞは使用しない（低速マシンの場合）", DluRect(8, 170, 246, 12));
  AddCheck(IDC_USE_STRING, "ツールバーに文字を表示する(次回起動時より有効)", DluRect(8, 186, 246, 12));
  OnCommandId(IDC_BROWSE, [this] { OnBrowse(); });
  OnCommandId(IDC_NO_IMAGE, [this] { OnNoImage(); });
  // activated comes only from the user's choice, so setCurrentIndex in SelectPair does not run
  // OnPictureChanged.
  connect(m_combo, qOverload<int>(&QComboBox::activated), this, [this](int) { OnPictureChanged(); });
}

BOOL CBackgroundImagePage::OnInitDialog() {
  // The label and the combo's entries must be there before SelectPair, which searches the one in
  // the other. The entry order matters too: an index is a built-in picture's number, and the
  // external entry comes last, at kExternalChoice.
  m_externalLabel = CP932(kExternalLabel);
  for (const char* label : kBuiltInLabels) m_combo->addItem(Utf8Text(label));
  m_combo->addItem(Utf8Text(kExternalLabel));

  const std::time_t now = GetCurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0, so January is passed as 1.
  SelectPair(picture_value::PairOfMonth(local.tm_mon + 1));

  const int noImage = TheProfileNames().GetNoImage();
  m_combo->setEnabled(noImage != 0);
  CheckDlgButton(IDC_NO_IMAGE, noImage == 0);
  RepaintPreview();

  for (int i = 0; i < 6; ++i) SetTip(IDC_PAIR_FIRST + i, 5400 + i);
  SetTip(IDC_PICTURE, 5406);
  SetTip(IDC_BROWSE, 5407);
  SetTip(IDC_NO_IMAGE, 5408);
  CheckDlgButton(IDC_USE_STRING, TheProfileNames().GetUseString() != 0);
  return TRUE;
}

void CBackgroundImagePage::SelectPair(int pair) {
  if (pair < 0 || pair > 5) return;
  for (int i = 0; i < 6; ++i) CheckDlgButton(IDC_PAIR_FIRST + i, i == pair);
  // Pairs count from 0 on the page and from 1 in the profile: May and June are pair 2 here and
  // picture 3 there.
  const std::string value = TheProfileNames().GetImageFile(pair + 1);
  if (picture_value::IsBuiltIn(value)) {
    m_combo->setCurrentIndex(picture_value::BuiltInNumber(value));
    m_builtIn = true;
  } else {
    SelectComboByPrefix(m_combo, cp932::ToQString(m_externalLabel), 0);
    SetDlgItemText(IDC_PATH, value);
    m_builtIn = false;
  }
  m_current = value;
  RepaintPreview();
  m_pair = pair;
}

void CBackgroundImagePage::OnPairButton(int pair) {
  // Must come before SelectPair, which replaces the m_pair and the controls that Save reads.
  Save();  // a refusal does not stop the switch
  SelectPair(pair);
}

// Answers with a built-in name, an empty string when nothing is selected, or the external entry's
// label. That label only marks the choice: callers compare it with m_externalLabel and take the
// path from IDC_PATH.
std::string CBackgroundImagePage::CurrentChoice() const {
  const int index = m_combo->currentIndex();
  if (index < 0) return {};
  if (index == kExternalChoice) return m_externalLabel;
  return picture_value::BuiltInName(index);
}

void CBackgroundImagePage::OnPictureChanged() {
  const std::string choice = CurrentChoice();
  if (choice == m_externalLabel) {
    m_current = GetDlgItemText(IDC_PATH);
    m_builtIn = false;
  } else {
    m_current = choice;
    m_builtIn = true;
  }
  RepaintPreview();
}

void CBackgroundImagePage::OnBrowse() {
  CFileDialogEx dlg(TRUE, "bmp", nullptr, 6, "bitmap files (*.bmp) |*.bmp||");
  if (dlg.DoModal() != IDOK) return;
  const std::string path = dlg.GetPathName();
  if (!IsUsableBitmap(path)) {
    AfxMessageBox(IDS_BAD_BITMAP, MB_ICONWARNING);
    return;
  }
  SetDlgItemText(IDC_PATH, path);
  // A good path is kept in the label even while a built-in picture is selected, ready for a switch
  // to the external entry. Only with that entry selected does it become the shown value.
  if (CurrentChoice() == m_externalLabel) {
    m_current = path;
    m_builtIn = false;
    RepaintPreview();
  }
}

void CBackgroundImagePage::OnNoImage() {
  // Stays 1 even when a second click puts the box back as it was.
  m_changed = 1;
  const bool off = IsDlgButtonChecked(IDC_NO_IMAGE);
  TheProfileNames().SetNoImage(off ? 0 : 1);
  m_combo->setEnabled(!off);
  RepaintPreview();
}

void CBackgroundImagePage::RepaintPreview() {
  if (m_preview) m_preview->update();
}

void CBackgroundImagePage::Save() {
  std::string value = CurrentChoice();
  if (value == m_externalLabel) {
    value = GetDlgItemText(IDC_PATH);
    // An external choice without a path ends the save here, before anything is written to the
    // profile.
    if (value.empty()) {
      AfxMessageBox(CP932("外部ビットマップが選択されていません。"), MB_ICONWARNING);
      return;
    }
  }
  // m_pair is -1 until SelectPair has shown a pair; there is no picture to store before that.
  if (m_pair >= 0) TheProfileNames().SetImageFile(m_pair + 1, value);
  TheProfileNames().SetUseString(IsDlgButtonChecked(IDC_USE_STRING));
}
