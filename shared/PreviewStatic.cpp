#include "shared/PreviewStatic.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QResizeEvent>

#include "platform/Cp932.h"

namespace {
// Below this the text is no longer legible; a preview that small shows fewer lines.
constexpr int kSmallestPixels = 8;
}  // namespace

CPreviewStatic::CPreviewStatic(int lines, const std::string& cp932Text, QWidget* parent)
    : CPlainLabel(parent), m_lines(lines < 1 ? 1 : lines) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setWordWrap(false);
  SetPreview(cp932Text);
}

void CPreviewStatic::SetPreview(const std::string& cp932Text) {
  m_text = cp932Text;
  QString shown = cp932::ToQString(cp932Text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  setText(shown);
}

void CPreviewStatic::resizeEvent(QResizeEvent* e) {
  CPlainLabel::resizeEvent(e);
  FitFont();
}

void CPreviewStatic::FitFont() {
  // Measured as the label draws: m_lines lines in the font, from the inherited size down.
  QFont font = parentWidget() ? parentWidget()->font() : QLabel::font();
  const int available = contentsRect().height();
  QString sample = QStringLiteral("0");
  for (int i = 1; i < m_lines; ++i) sample += QStringLiteral("\n0");
  for (int pixels = QFontInfo(font).pixelSize();; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetrics fm(font);
    const int needed = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, sample).height();
    if (needed <= available || pixels <= kSmallestPixels) break;
  }
  if (font != QLabel::font()) setFont(font);
}
