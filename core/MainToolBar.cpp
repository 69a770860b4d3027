/*
 * Builds the main window's row of tool buttons from a fixed table, with icons cut from one bitmap
 * strip. CreateBar makes the buttons and records each with its command id; ButtonOf and
 * eventFilter search that record. A click goes to the parent as a command, while a tip is looked
 * up only when Qt asks for it.
 */
#include "core/MainToolBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/Resources.h"
#include "platform/Wnd.h"

namespace {
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
// The alpha byte is part of the comparison, so pixels must be in ARGB32 form before they are
// tested.
constexpr QRgb kMaskColour = 0xFFC0C0C0;  // the bitmap's transparent pixels
constexpr int kNaturalPadding = 2;        // above and below the buttons without labels
}  // namespace

const std::vector<CMainToolBar::Button>& CMainToolBar::Buttons() {
  // Entries stand in display order and pick their picture by index: the first, command 1, uses
  // image 8, cut from x = 128 to 143. The third number is the label's string, not the tip's.
  static const std::vector<Button> buttons = {
      {1, 8, 118, false},    {1010, 5, 102, true},    {1013, 4, 103, false}, {1012, 6, 104, false},
      {1014, 3, 105, false}, {1011, 2, 106, false},   {1007, 7, 117, false}, {1003, 0, 115, true},
      {2, 9, 129, false},    {1031, 12, 5706, false}, {3, 10, 3019, true},   {4, 11, 3021, false},
  };
  return buttons;
}

CMainToolBar::CMainToolBar() = default;

// A bitmap that is missing or can't be decoded gives an empty list, and the buttons then appear
// without icons.
std::vector<QPixmap> CMainToolBar::LoadImages() {
  std::vector<QPixmap> images;
  auto bytes = FindResource("BITMAP", 133u);
  if (!bytes) return images;
  QImage strip;
  if (!strip.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "BMP")) return images;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < strip.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(strip.scanLine(y));
    for (int x = 0; x < strip.width(); ++x)
      if (row[x] == kMaskColour) row[x] = 0;
  }
  // Only whole cells are cut: a strip 200 pixels wide gives 12 images and its last 8 pixels are
  // ignored.
  for (int x = 0; x + kImageWidth <= strip.width(); x += kImageWidth)
    images.push_back(QPixmap::fromImage(strip.copy(x, 0, kImageWidth, std::min(kImageHeight, strip.height()))));
  return images;
}

BOOL CMainToolBar::CreateBar(CWnd* parent, int id, BOOL labels) {
  // A second call is refused, as it would add every button again.
  if (!parent || m_parent) return FALSE;
  m_parent = parent;
  m_labels = labels != FALSE;
  setParent(parent);
  parent->SetDlgItem(id, this);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, m_labels ? 0 : kNaturalPadding, 0, m_labels ? 0 : kNaturalPadding);
  layout->setSpacing(0);
  const std::vector<QPixmap> images = LoadImages();
  for (const Button& b : Buttons()) {
    if (b.separatorBefore) {
      auto* sep = new QFrame(this);
      sep->setFrameShape(QFrame::VLine);
      sep->setFrameShadow(QFrame::Sunken);
      sep->setFixedWidth(8);
      layout->addWidget(sep);
    }
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(kImageWidth, kImageHeight));
    if (b.image < static_cast<int>(images.size())) button->setIcon(QIcon(images[b.image]));
    if (m_labels) {
      button->setText(cp932::ToQString(LoadString(b.label)));
      button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // Tip requests reach the button, not the bar, so the bar has to watch each one.
    button->installEventFilter(this);
    const int command = b.command;
    connect(button, &QToolButton::clicked, this, [this, command] {
      // The parent's window may already be destroyed while the bar still exists.
      if (m_parent && m_parent->IsAlive()) SendCommand(m_parent, command);
    });
    layout->addWidget(button);
    m_buttons.emplace_back(command, button);
  }
  // Takes up the spare width, keeping the buttons packed at the left when the bar is widened.
  layout->addStretch(1);

  // All buttons are as wide as the widest, as on a toolbar.
  int buttonWidth = 0, buttonHeight = 0;
  for (auto& [command, button] : m_buttons) {
    buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    buttonHeight = std::max(buttonHeight, button->sizeHint().height());
  }
  // A second pass is needed because the largest size is known only once every button has been
  // measured.
  for (auto& [command, button] : m_buttons) button->setFixedSize(buttonWidth, buttonHeight);

  // Bottom-aligned across the parent; the height it gives itself, or with labels
  // the height of its first button, its bottom edge staying where it was.
  const int naturalHeight = buttonHeight + 2 * kNaturalPadding;
  const int bottom = parent->height();
  setGeometry(0, bottom - naturalHeight, parent->width(), naturalHeight);
  if (m_labels) {
    const int h = m_buttons.front().second->height();
    // With a parent 400 high and buttons 40 high, the bar first lies at y = 356 with height 44,
    // then moves to y = 360 with height 40; the bottom stays at 400.
    setGeometry(x(), y() + height() - h, width(), h);
  }
  show();
  return TRUE;
}

QToolButton* CMainToolBar::ButtonOf(int command) const {
  for (auto& [c, button] : m_buttons)
    if (c == command) return button;
  return nullptr;
}

bool CMainToolBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    for (auto& [command, button] : m_buttons) {
      if (button != watched) continue;
      const std::string tip = TipOf(command);
      if (tip.empty())
        QToolTip::hideText();
      else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), cp932::ToQString(tip), button);
      // Reporting the event as handled keeps the button from showing a tip of its own, even when
      // the text is empty.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
