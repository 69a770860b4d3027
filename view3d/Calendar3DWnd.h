#pragma once
// The 3D calendar view as the main window drives it: created in place of a
// placeholder control, one frame per Tick with the milliseconds to advance by, a
// month shown on request, the ending, the overlays' settings and a callback for a
// picked glyph.
//
// Until the 3D scene is built this view draws no scene: it shows the month as text,
// counts the frames and the time it was advanced by, accepts the months the scene
// accepts, and reports its ending as over at once (UM_ENDING_FINISHED to its
// parent), so the main window can close.
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Cp932.h"
#include "platform/Wnd.h"
#include "view3d/marquee/MarqueeItemList.h"
#include "shared/UserMessages.h"

class CDirect3DRMMeshBuilder3;  // a picked glyph

class CCalendar3DWnd : public CWnd {
 public:
  // Called with the picked glyph and the user data given with it; the result is not used.
  using PickCallback = BOOL (*)(CDirect3DRMMeshBuilder3* picked, void* userData);

  // What the view has been asked to do, for tests and benchmarks.
  struct Observed {
    long ticks = 0;                 // frames
    std::uint64_t elapsedMs = 0;    // the sum of their milliseconds
    DWORD lastTickMs = 0;
    long monthsShown = 0;           // accepted SetYearMonth calls, Refresh included
    long refreshes = 0;
    long rebuilds = 0;              // size changes (each rebuilds the 3D surfaces)
    long endingStarts = 0;          // StartEnding calls that started the roll
    long mailReadings = 0;
    int namedDays = -1;             // items of the last named-day list, -1 for none
    std::string fpsText;
    int noFps = 0;
    int streamSpeed = 0;
    float meshDetail = 0.0f;
    POINT screenOrigin;             // at the last WM_MOVE
  };

  CCalendar3DWnd() { setAttribute(Qt::WA_OpaquePaintEvent); }

  // Takes the place of the control `controlId` of `parent`: that control is removed
  // and this window is created over its rectangle with its id.
  BOOL CreateFromPlaceholder(CWnd* parent, int controlId) {
    if (!parent || IsAlive()) return FALSE;
    QWidget* placeholder = parent->GetDlgItem(controlId);
    if (!placeholder) return FALSE;
    const QRect rect(placeholder->mapTo(parent, QPoint(0, 0)), placeholder->size());
    parent->SetDlgItem(controlId, nullptr);
    delete placeholder;
    setParent(parent);
    setGeometry(rect);
    m_controlId = controlId;
    CreateHandle();
    parent->SetDlgItem(controlId, this);
    show();
    return TRUE;
  }
  int GetDlgCtrlID() const { return m_controlId; }

  // Shows a month; nonzero when shown, 0 for a year outside 100..9999 or a month
  // outside 1..12 (the view keeps what it shows).
  int SetYearMonth(int year, int month) {
    m_busy = TRUE;
    const bool valid = year >= 100 && year <= 9999 && month >= 1 && month <= 12;
    if (valid) {
      m_year = year;
      m_month = month;
      ++m_observed.monthsShown;
      update();
    }
    m_busy = FALSE;
    return valid ? 1 : 0;
  }
  // While a month is being laid out.
  BOOL IsBusy() const { return m_busy; }
  // The month shown again.
  void Refresh() {
    ++m_observed.refreshes;
    if (m_year > 0) SetYearMonth(m_year, m_month);
  }
  int ShownYear() const { return m_year; }
  int ShownMonth() const { return m_month; }

  // One frame, advancing the scene by ms.
  void Tick(DWORD ms) {
    ++m_observed.ticks;
    m_observed.elapsedMs += ms;
    m_observed.lastTickMs = ms;
  }

  // The progressive-mesh detail of the glyphs, 0.0 to 1.0.
  void SetMeshDetail(float detail) { m_observed.meshDetail = detail; }
  // The day of a picked glyph: a day, 0 for a glyph that is no day, -1 for none.
  int DayFromPick(CDirect3DRMMeshBuilder3*) const { return -1; }
  void SetPickCallback(PickCallback callback, void* userData) {
    m_pick = callback;
    m_pickData = userData;
  }
  PickCallback GetPickCallback() const { return m_pick; }
  void* GetPickUserData() const { return m_pickData; }

  // The 3D device is ready (its last build succeeded): without it no frame is drawn
  // and the staff roll does not advance.
  BOOL IsReady() const { return IsAlive() && m_ready; }

  // Starts the staff roll unless it is rolling already; the parent hears
  // UM_ENDING_FINISHED when it is over (here: at once).
  void StartEnding() {
    if (m_rolling || !IsReady()) return;
    m_rolling = true;
    ++m_observed.endingStarts;
    if (CWnd* parent = qobject_cast<CWnd*>(parentWidget())) parent->PostMessage(UM_ENDING_FINISHED, 0, 0);
  }
  void StartMailReading() { ++m_observed.mailReadings; }

  // Takes over the month's named-day list; nullptr (a failed request) leaves the
  // month without named days.
  void SetMarqueeItems(CMarqueeItemList* list) {
    m_observed.namedDays = list ? list->GetCount() : -1;
    delete list;
  }

  void SetFpsText(const std::string& text) { m_observed.fpsText = text; }
  void SetNoFps(int noFps) { m_observed.noFps = noFps; }
  void SetStreamSpeed(int speed) { m_observed.streamSpeed = speed; }
  void ResetFrameRateFont() {}
  void ResetMarkeyFont() {}

  const Observed& GetObserved() const { return m_observed; }
  // A view whose 3D device could not be made.
  void SetReadyForTesting(bool ready) { m_ready = ready; }

 protected:
  void OnSize(UINT, int, int) override { ++m_observed.rebuilds; }
  // Any move, its own or its owner's, gives the view its screen origin anew.
  void OnMove(int, int) override {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_observed.screenOrigin = POINT{origin.x(), origin.y()};
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(8, 10, 32));
    if (m_year <= 0) return;
    char text[16];
    std::snprintf(text, sizeof text, "%04d/%02d", m_year, m_month);
    p.setPen(QColor(200, 200, 220));
    QFont f = font();
    f.setPixelSize(std::max(12, height() / 8));
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, cp932::ToQString(text));
  }

 private:
  int m_controlId = 0;
  int m_year = -1;
  int m_month = 0;
  BOOL m_busy = FALSE;
  bool m_ready = true;
  bool m_rolling = false;
  PickCallback m_pick = nullptr;
  void* m_pickData = nullptr;
  Observed m_observed;
};
