/*
 * Cuts one bitmap strip into button images and lays out a row of tool buttons from one of two
 * fixed tables. Build does the whole job: it puts the bar into the parent, makes the buttons,
 * routes their clicks to the parent as commands and fits the bar to the parent's bottom edge. The
 * pairs it collects in m_buttons answer ButtonRects and ButtonOf, which find nothing before Build
 * has run.
 */
#include "caldb/memotools/MemoToolBar.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include "caldb/memotools/DoubleClickGuard.h"
#include "caldb/memotools/MemoPadTips.h"
#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr int kSeparatorWidth = 6;

// A bitmap that is absent or cannot be decoded gives an empty vector; Build then makes the same
// buttons, with tips and commands but without icons.
std::vector<QPixmap> LoadImages() {
  std::vector<QPixmap> images;
  auto bytes = FindResource("BITMAP", 161u);
  if (!bytes) return images;
  QImage strip;
  if (!strip.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) return images;
  // The colour loop needs this format: in ARGB32 a pixel value of 0 is fully transparent, while in
  // a palette image it would be a colour index.
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  // The mask colour is transparent.
  for (int y = 0; y < strip.height(); ++y)
    for (int x = 0; x < strip.width(); ++x)
      if ((strip.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0) strip.setPixel(x, y, 0);
  // Takes whole cells only: a strip 130 pixels wide gives 8 images and its last 2 columns are
  // dropped.
  for (int x = 0; x + kImageWidth <= strip.width(); x += kImageWidth)
    images.push_back(QPixmap::fromImage(strip.copy(x, 0, kImageWidth, std::min(kImageHeight, strip.height()))));
  return images;
}

}  // namespace

// The second number is the cell in the strip, not the place on the bar: command 1028 shows cell 3,
// cut at x = 48.
const std::vector<CMemoToolBar::Button>& CMemoToolBar::ViewButtons() {
  static const std::vector<Button> buttons = {{0, 0},    {1003, 2}, {1028, 3}, {1029, 5}, {0, 0},
                                              {1004, 1}, {1005, 0}, {0, 0},    {1, 6}};
  return buttons;
}

const std::vector<CMemoToolBar::Button>& CMemoToolBar::EditButtons() {
  static const std::vector<Button> buttons = {{0, 0}, {1006, 4}, {0, 0}, {1007, 7}};
  return buttons;
}

bool CMemoToolBar::Build(CWnd* parent, int id, const std::vector<Button>& buttons) {
  setParent(parent);
  parent->SetDlgItem(id, this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const std::vector<QPixmap> images = LoadImages();
  for (const Button& b : buttons) {
    if (b.command == 0) {
      layout->addSpacing(kSeparatorWidth);
      continue;
    }
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    if (b.image >= 0 && b.image < static_cast<int>(images.size()))
      button->setIcon(QIcon(images[static_cast<std::size_t>(b.image)]));
    button->setIconSize(QSize(kImageWidth, kImageHeight));
    button->setToolTip(cp932::ToQString(MemoPadTipOf(b.command)));
    const int command = b.command;
    // With the parent as context object, Qt drops the connection when the parent is destroyed.
    QObject::connect(button, &QToolButton::clicked, parent, [parent, command] { SendCommand(parent, command); });
    if (m_guard) m_guard->Watch(button);
    layout->addWidget(button);
    m_buttons.emplace_back(b.command, button);
  }
  layout->addStretch(1);
  adjustSize();
  // Along the parent's bottom edge.
  const int h = sizeHint().height();
  setGeometry(0, parent->height() - h, parent->width(), h);
  // The buttons take their places in this geometry now, not at the resize event
  // that a hidden widget gets later: the pad's outline is cut from them at once.
  layout->setGeometry(rect());
  show();
  return true;
}

std::vector<QRect> CMemoToolBar::ButtonRects() const {
  std::vector<QRect> rects;
  // Button geometry is relative to the bar, so the bar's position is added: (6, 0) in a bar at (0,
  // 278) becomes (6, 278).
  for (const auto& [command, button] : m_buttons) rects.push_back(button->geometry().translated(pos()));
  return rects;
}

QToolButton* CMemoToolBar::ButtonOf(int command) const {
  for (const auto& [c, button] : m_buttons)
    if (c == command) return button;
  return nullptr;
}
