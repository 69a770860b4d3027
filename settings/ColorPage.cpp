/*
 * Edits the colours of the six kinds of day, the way weekdays, holidays and anniversaries are
 * coloured, and the blinking of today. OnInitDialog loads the stored settings into members and
 * sets the controls from them. After that the click handlers and the slider change only the
 * members, and Save writes them all back together. Each swatch paints straight from its entry in
 * m_colors, so a newly chosen colour shows at the next repaint.
 */
#include "settings/ColorPage.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

#include "platform/Cp932.h"
#include "settings/CommonDialogs.h"

namespace {

// A sunken frame filled with its colour, inset 2 pixels at left, top and right, and
// at the bottom by its own inset.
class SwatchFrame : public QFrame {
 public:
  // The frame keeps a pointer, not a copy of the colour, so it follows later changes by itself.
  // The colour must outlive the frame; here it is a member of the page that is the frame's parent.
  SwatchFrame(QWidget* parent, const COLORREF* colour, int bottomInset)
      : QFrame(parent), m_colour(colour), m_bottomInset(bottomInset) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    const COLORREF c = *m_colour;
    // A QRect made from two points includes both corners. In a frame 54 wide and 20 high the fill
    // runs from x 2 to 51, and down to y 17 with a bottom inset of 2 or to y 19 with 0.
    p.fillRect(QRect(QPoint(2, 2), QPoint(width() - 3, height() - 1 - m_bottomInset)),
               QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  }

 private:
  const COLORREF* m_colour;
  int m_bottomInset;
};

// The controls that eventFilter treats as clickable. A swatch made in BuildPage but left out here
// would paint and yet ignore clicks.
constexpr int kSwatches[] = {CColorPage::IDC_NORMAL,  CColorPage::IDC_SATURDAY, CColorPage::IDC_SUNDAY,
                             CColorPage::IDC_HOLIDAY, CColorPage::IDC_MYDAY,    CColorPage::IDC_TODAY};
}  // namespace

CColorPage::CColorPage() : CPropertyPage(IDD, CP932("色")) {}

void CColorPage::BuildPage() {
  struct Swatch {
    int id;
    const char* label;
    int x, y;
  };
  const Swatch swatches[] = {
      {IDC_NORMAL, "平日", 14, 20},         {IDC_SATURDAY, "土曜日", 14, 44},     {IDC_SUNDAY, "日曜日", 14, 68},
      {IDC_HOLIDAY, "国民の休日", 136, 20}, {IDC_MYDAY, "自分の記念日", 136, 80}, {IDC_TODAY, "今日", 136, 140},
  };
  AddGroup("平日の色", DluRect(6, 6, 122, 140));
  AddGroup("国民の休日の色", DluRect(130, 6, 124, 58));
  AddGroup("自分の記念日の色", DluRect(130, 66, 124, 58));
  AddGroup("今日の色", DluRect(130, 126, 124, 78));
  for (const Swatch& s : swatches) {
    AddLabel(0, s.label, DluRect(s.x, s.y, 48, 10));
    // The anniversary and today swatches are filled down to their bottom edge.
    const int bottomInset = (s.id == IDC_MYDAY || s.id == IDC_TODAY) ? 0 : 2;
    // ColorOf gives null for an id it doesn't know, and the frame reads through the pointer
    // without a test, so each id in the table needs a case there.
    auto* f = new SwatchFrame(this, ColorOf(s.id), bottomInset);
    f->setGeometry(DluRect(s.x + 50, s.y - 2, 50, 14));
    // A QFrame has no clicked signal; the page watches the mouse events of the frame instead, in
    // eventFilter.
    f->installEventFilter(this);
    SetDlgItem(s.id, f);
  }
  AddRadio(IDC_NORM_SINGLE, "指定の単色", DluRect(14, 92, 108, 12));
  AddRadio(IDC_NORM_FACES, "面ごとにランダム色", DluRect(14, 106, 108, 12));
  AddRadio(IDC_NORM_RANDOM, "全体でランダムな単色", DluRect(14, 120, 108, 12));
  AddRadio(IDC_HOLIDAY_ON, "色指定する", DluRect(138, 36, 54, 12));
  AddRadio(IDC_HOLIDAY_OFF, "色指定しない", DluRect(194, 36, 58, 12));
  AddRadio(IDC_MYDAY_ON, "色指定する", DluRect(138, 96, 54, 12));
  AddRadio(IDC_MYDAY_OFF, "色指定しない", DluRect(194, 96, 58, 12));
  AddCheck(IDC_BLINK, "点滅させる", DluRect(138, 156, 100, 12));
  AddLabel(IDC_FAST, "Fast", DluRect(138, 172, 20, 10));
  AddSlider(IDC_BLINK_SPEED, DluRect(158, 170, 70, 14));
  AddLabel(IDC_SLOW, "Slow", DluRect(230, 172, 20, 10));

  OnCommandId(IDC_NORM_SINGLE, [this] { SetNormMode(0); });
  OnCommandId(IDC_NORM_FACES, [this] { SetNormMode(1); });
  OnCommandId(IDC_NORM_RANDOM, [this] { SetNormMode(2); });
  OnCommandId(IDC_HOLIDAY_ON, [this] { SetHolidayMode(0); });
  OnCommandId(IDC_HOLIDAY_OFF, [this] { SetHolidayMode(1); });
  OnCommandId(IDC_MYDAY_ON, [this] { SetMydayMode(0); });
  OnCommandId(IDC_MYDAY_OFF, [this] { SetMydayMode(1); });
  OnCommandId(IDC_BLINK, [this] { OnBlink(); });
  // Every movement of the slider is the new blink period.
  auto* slider = GetDlgItemAs<QSlider>(IDC_BLINK_SPEED);
  connect(slider, &QSlider::valueChanged, this, [this](int v) { m_blinkSpeed = v; });
}

BOOL CColorPage::OnInitDialog() {
  TheProfileNames().GetColors(&m_colors);
  TheProfileNames().GetColorModes(&m_normMode, &m_holidayMode, &m_mydayMode, &m_blink, &m_blinkSpeed);
  CheckDlgButton(IDC_NORM_SINGLE, m_normMode == 0);
  CheckDlgButton(IDC_NORM_FACES, m_normMode == 1);
  CheckDlgButton(IDC_NORM_RANDOM, m_normMode == 2);
  // Any mode other than 0 shows as off, while a weekday mode outside 0 to 2 checks none of its
  // three buttons. The loaded number stays in the member until a button is clicked.
  CheckDlgButton(m_holidayMode == 0 ? IDC_HOLIDAY_ON : IDC_HOLIDAY_OFF, TRUE);
  CheckDlgButton(m_mydayMode == 0 ? IDC_MYDAY_ON : IDC_MYDAY_OFF, TRUE);
  auto* slider = GetDlgItemAs<QSlider>(IDC_BLINK_SPEED);
  // Setting the range or the value can fire valueChanged, whose handler overwrites m_blinkSpeed,
  // so the loaded speed is kept aside first. With 100 stored, the slider shows 200, but Save still
  // writes 100 unless the slider is moved.
  const int speed = m_blinkSpeed;
  slider->setRange(200, 2000);
  slider->setValue(speed);
  m_blinkSpeed = speed;  // the range clamps only what the slider shows
  CheckDlgButton(IDC_BLINK, m_blink != 0);
  slider->setEnabled(m_blink != 0);
  return TRUE;
}

// Gives the address inside m_colors, so that painting and choosing work on the same storage.
COLORREF* CColorPage::ColorOf(int swatchId) {
  switch (swatchId) {
    case IDC_NORMAL:
      return &m_colors.normal;
    case IDC_SATURDAY:
      return &m_colors.saturday;
    case IDC_SUNDAY:
      return &m_colors.sunday;
    case IDC_HOLIDAY:
      return &m_colors.holiday;
    case IDC_MYDAY:
      return &m_colors.myday;
    case IDC_TODAY:
      return &m_colors.today;
    default:
      return nullptr;
  }
}

bool CColorPage::eventFilter(QObject* watched, QEvent* event) {
  // Acts on the release of any mouse button. Returning true ends the event here, so the frame
  // itself doesn't get it; other events go on to the base class.
  if (event->type() == QEvent::MouseButtonRelease) {
    for (int id : kSwatches)
      if (watched == GetDlgItem(id)) {
        OnSwatch(id);
        return true;
      }
  }
  return CPropertyPage::eventFilter(watched, event);
}

void CColorPage::OnSwatch(int swatchId) {
  COLORREF* colour = ColorOf(swatchId);
  // The dialog fills a local copy, so a cancelled choice leaves the stored colour as it was.
  COLORREF chosen = *colour;
  if (!TheCommonDialogs().ChooseColor(*colour, &chosen)) return;
  *colour = chosen;
  update();
}

// Sets all three buttons from the mode, so that exactly one is checked and the buttons agree with
// the member that Save writes.
void CColorPage::SetNormMode(int mode) {
  m_normMode = mode;
  CheckDlgButton(IDC_NORM_SINGLE, mode == 0);
  CheckDlgButton(IDC_NORM_FACES, mode == 1);
  CheckDlgButton(IDC_NORM_RANDOM, mode == 2);
}

void CColorPage::SetHolidayMode(int mode) {
  m_holidayMode = mode;
  CheckDlgButton(IDC_HOLIDAY_ON, mode == 0);
  CheckDlgButton(IDC_HOLIDAY_OFF, mode == 1);
}

void CColorPage::SetMydayMode(int mode) {
  m_mydayMode = mode;
  CheckDlgButton(IDC_MYDAY_ON, mode == 0);
  CheckDlgButton(IDC_MYDAY_OFF, mode == 1);
}

void CColorPage::OnBlink() {
  // Only the controls are disabled when blinking is off; m_blinkSpeed keeps its value and is saved
  // all the same.
  m_blink = IsDlgButtonChecked(IDC_BLINK);
  EnableDlgItem(IDC_BLINK_SPEED, m_blink != 0);
  EnableDlgItem(IDC_FAST, m_blink != 0);
  EnableDlgItem(IDC_SLOW, m_blink != 0);
}

// Writes every member, changed or not. OnInitDialog must have run before, or the initial values,
// such as a blink speed of 500, would replace the stored ones.
void CColorPage::Save() {
  TheProfileNames().SetColors(m_colors);
  TheProfileNames().SetColorModes(m_normMode, m_holidayMode, m_mydayMode, m_blink, m_blinkSpeed);
}
