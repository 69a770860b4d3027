/*
 * Shows the stored fonts as rows, each with a painted sample and a button, above a frame-rate
 * check and a speed slider. A Kind value ties a row together: it selects the profile getter and
 * setter, the font factory call for the sample and the message, if there is one, for the main
 * window. An accepted font goes straight to the profile, and the samples then repaint from there.
 * The check and the slider post their state while they are used, but reach the profile through
 * Save.
 */
#include "settings/FontPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QSlider>

#include <cmath>

#include "core/ProfileNames.h"
#include "platform/Cp932.h"
#include "platform/gdi/Gdi.h"
#include "settings/CommonDialogs.h"
#include "shared/UserMessages.h"
#include "view3d/fonts/FontMaker.h"

namespace {

void GetFontOf(CFontPage::Kind kind, std::string* face, int* points) {
  const CProfileNames& p = TheProfileNames();
  switch (kind) {
    case CFontPage::kEnd:
      p.GetEndFont(face, points);
      break;
    case CFontPage::kMemo:
      p.GetMemoFont(face, points);
      break;
    case CFontPage::kFrameRate:
      p.GetFrameRateFont(face, points);
      break;
    case CFontPage::kMarkey:
      p.GetMarkeyFont(face, points);
      break;
  }
}

void SetFontOf(CFontPage::Kind kind, const std::string& face, int points) {
  const CProfileNames& p = TheProfileNames();
  switch (kind) {
    case CFontPage::kEnd:
      p.SetEndFont(face, points);
      break;
    case CFontPage::kMemo:
      p.SetMemoFont(face, points);
      break;
    case CFontPage::kFrameRate:
      p.SetFrameRateFont(face, points);
      break;
    case CFontPage::kMarkey:
      p.SetMarkeyFont(face, points);
      break;
  }
}

// The message is queued, so the caller carries on before the main window acts on it. Without a
// main window it is dropped.
void PostToMainWindow(UINT msg, WPARAM w, LPARAM l) {
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(msg, w, l);
}

// A sunken sample area that shows "サンプルの文字" in one of the stored fonts.
class FontSample : public QLabel {
 public:
  FontSample(QWidget* parent, CFontPage::Kind kind) : QLabel(parent), m_kind(kind) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The base class paints the sunken frame first, and the text goes on top.
    QLabel::paintEvent(e);
    // The font the program's font factory makes from the stored settings.
    QPainter painter(this);
    painter.setClipRect(rect());
    // The device context draws through the painter, so it has to be deleted while the painter
    // still exists.
    const HDC hdc = CreatePainterDC(&painter, logicalDpiY());
    CDC dc;
    dc.Attach(hdc);
    // The font is made anew at each paint, so a plain update() is enough to show a newly stored
    // one.
    std::unique_ptr<CFont> font = MakeFont(&dc);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(font.get());
    RECT r{0, 0, width(), height()};
    dc.DrawText(CP932("サンプルの文字"), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back in before `font` is destroyed at the end of the scope; a GDI font
    // must not be deleted while it is selected.
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
    // Detached first, or the CDC destructor would delete the same handle a second time.
    dc.Detach();
    DeleteDC(hdc);
  }

 private:
  std::unique_ptr<CFont> MakeFont(CDC* dc) const {
    const CFontMaker& maker = GetFontMaker();
    switch (m_kind) {
      case CFontPage::kEnd:
        return maker.CreateEndFont(dc);
      case CFontPage::kMemo:
        return maker.CreateMemoFont(dc);
      case CFontPage::kFrameRate:
        return maker.CreateFrameRateFont(dc);
      case CFontPage::kMarkey:
        break;
    }
    return maker.CreateMarkeyFont(dc);
  }

  CFontPage::Kind m_kind;
};

struct FontRow {
  CFontPage::Kind kind;
  int sample;
  int button;
  const char* label;
};
// The order here is the order on the page, top to bottom. At 40 units a row they start at y = 6,
// 46, 86 and 126, which leaves y = 166 for the check and the slider.
constexpr FontRow kRows[] = {
    {CFontPage::kMemo, CFontPage::IDC_MEMO_SAMPLE, CFontPage::IDC_MEMO_FONT, "メモパッドのフォント"},
    {CFontPage::kFrameRate, CFontPage::IDC_FPS_SAMPLE, CFontPage::IDC_FPS_FONT, "フレームレート描画のフォント"},
    {CFontPage::kMarkey, CFontPage::IDC_MARKEY_SAMPLE, CFontPage::IDC_MARKEY_FONT,
     "日付マーキー（流れる日付情報)描画フォント"},
    {CFontPage::kEnd, CFontPage::IDC_END_SAMPLE, CFontPage::IDC_END_FONT, "エンディングロール/電子メールのフォント"},
};

}  // namespace

CFontPage::CFontPage() : CPropertyPage(IDD, CP932("ﾌｫﾝﾄ")) {}

// Rounding to tenths first matters just below a whole size: 10.96 becomes 110 tenths and is stored
// as 11, while 10.94 becomes 109 and is stored as 10.
int CFontPage::StoredPointSize(double chosenPoints) {
  // Through tenths, as the font dialog reports sizes, then whole points.
  const int tenths = static_cast<int>(std::lround(chosenPoints * 10.0));
  return tenths / 10;
}

void CFontPage::BuildPage() {
  int y = 6;
  for (const FontRow& row : kRows) {
    AddLabel(0, row.label, DluRect(8, y, 200, 10));
    auto* sample = new FontSample(this, row.kind);
    sample->setGeometry(DluRect(8, y + 11, 180, 24));
    SetDlgItem(row.sample, sample);
    AddButton(row.button, "フォント...", DluRect(194, y + 14, 58, 16));
    const Kind kind = row.kind;
    OnCommandId(row.button, [this, kind] { OnFontButton(kind); });
    y += 40;
  }
  AddCheck(IDC_NOFPS, "ﾌﾚｰﾑﾚｰﾄ描画しない", DluRect(8, y + 2, 100, 12));
  AddLabel(0, "流れる速度", DluRect(112, y + 4, 40, 10));
  AddSlider(IDC_STREAM_SPEED, DluRect(152, y + 2, 80, 14));
  AddLabel(0, "Fast", DluRect(234, y + 4, 20, 10));
  // This message has two uses: with 1 as its first parameter the second carries the check state,
  // with 0 it announces a new font (see OnFontButton).
  OnCommandId(IDC_NOFPS, [this] { PostToMainWindow(UM_FPSFONT_CHANGED, 1, IsDlgButtonChecked(IDC_NOFPS)); });
  auto* slider = GetDlgItemAs<QSlider>(IDC_STREAM_SPEED);
  // Every movement changes the ticker's speed at once; the store waits for the save.
  connect(slider, &QSlider::valueChanged, this,
          [](int v) { PostToMainWindow(UM_STREAMSPEED_CHANGED, static_cast<WPARAM>(v), 0); });
}

BOOL CFontPage::OnInitDialog() {
  CheckDlgButton(IDC_NOFPS, TheProfileNames().GetNoFPS() != 0);
  auto* slider = GetDlgItemAs<QSlider>(IDC_STREAM_SPEED);
  // BuildPage has already connected valueChanged, so without the blocker setRange and setValue
  // could post speed changes.
  const QSignalBlocker quiet(slider);  // setting up is no movement
  slider->setRange(5, 70);
  // The slider clamps to its range: a stored 3 shows as 5, and the next Save writes 5.
  slider->setValue(TheProfileNames().GetStreamSpeed());
  return TRUE;
}

void CFontPage::OnFontButton(Kind kind) {
  FontChoice initial;
  int points = 0;
  GetFontOf(kind, &initial.face, &points);
  initial.points = points;
  FontChoice chosen;
  // Cancelling leaves profile, samples and main window untouched.
  if (!TheCommonDialogs().ChooseFont(initial, &chosen)) return;
  // These messages are posted before the font is stored below; they wait in the queue until this
  // handler has returned, by which time the profile holds the new font.
  switch (kind) {
    case kMemo:
      PostToMainWindow(UM_MEMOFONT_CHANGED, 0, 0);
      break;
    case kFrameRate:
      PostToMainWindow(UM_FPSFONT_CHANGED, 0, 0);
      break;
    case kMarkey:
      PostToMainWindow(UM_MARQUEEFONT_CHANGED, 0, 0);
      break;
    // This font has no message; its change shows here in the sample alone.
    case kEnd:
      break;
  }
  SetFontOf(kind, chosen.face, StoredPointSize(chosen.points));
  update();
  for (const FontRow& row : kRows) GetDlgItem(row.sample)->update();
}

// Needs the controls from BuildPage, since the slider is used without a null check; OnKillActive
// keeps to that by saving created pages only.
void CFontPage::Save() {
  TheProfileNames().SetNoFPS(IsDlgButtonChecked(IDC_NOFPS));
  TheProfileNames().SetStreamSpeed(GetDlgItemAs<QSlider>(IDC_STREAM_SPEED)->value());
}
