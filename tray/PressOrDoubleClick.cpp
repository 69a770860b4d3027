/*
 * Starts a single-shot timer on a press and reports the press when it runs out, unless a double
 * click stops it first.
 */
#include "tray/PressOrDoubleClick.h"

#include "tray/NotifyArea.h"

CPressOrDoubleClick::CPressOrDoubleClick(int intervalMs, Report report) : m_report(std::move(report)) {
  m_held.setSingleShot(true);
  m_held.setInterval(intervalMs);
  connect(&m_held, &QTimer::timeout, this, [this] { m_report(WM_LBUTTONDOWN); });
}

void CPressOrDoubleClick::Press() { m_held.start(); }

void CPressOrDoubleClick::DoubleClick() {
  m_held.stop();
  m_report(WM_LBUTTONDBLCLK);
}
