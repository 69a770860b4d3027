/*
 * Runs the staff roll of the ending, the mail reading and the ordinary overlays as one state
 * machine. The start methods only set an asked state; the next StepState loads the text and begins
 * the roll, and later steps advance it by elapsed time. Drawing also drives the states:
 * DrawOverlay learns how far the text has risen and ends the roll at its stop line. When the
 * window is not ready, StepState ends the roll itself, so that it cannot wait for a drawing that
 * never comes.
 */
#include "view3d/CalendarRolls.h"

#include <algorithm>

#include "core/ProfileNames.h"
#include "platform/Resources.h"
#include "platform/Timing.h"
#include "platform/WindowFind.h"
#include "shared/ModulePath.h"
#include "shared/UserMessages.h"
#include "view3d/Child3DWnd.h"
#include "view3d/DirectDrawSurface.h"
#include "view3d/SceneRig.h"
#include "view3d/fonts/FontMaker.h"

namespace {

constexpr UINT kIdsNewMailListCaption = 500;
constexpr DWORD kPauseMs = 5000;
constexpr float kEndingTurnRate = 0.00058177632f;  // one turn in 10.8 s
constexpr double kLightFadeSeconds = 40.0;
constexpr double kStaffRollStop = 0.5;  // the last line half way up
constexpr double kMailStop = 0.1;       // the last line in the top tenth
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A device context on the back buffer for one overlay: white text on a
// transparent background, everything put back afterwards.
template <class Draw>
void WithBackBufferDC(CDirectDrawSurface* backBuffer, Draw draw) {
  rm::Surface* surface = backBuffer ? backBuffer->GetInterface() : nullptr;
  if (!surface) return;
  HDC hdc = nullptr;
  // Without a device context the overlay is skipped for this frame, and draw is not called.
  if (Failed(surface->GetDC(&hdc))) return;
  CDC dc;
  dc.Attach(hdc);
  const COLORREF oldColor = dc.SetTextColor(kWhite);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  draw(&dc);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldColor);
  // The handle belongs to the surface, so dc lets go of it before it is given back.
  dc.Detach();
  surface->ReleaseDC(hdc);
}

}  // namespace

CCalendarRolls::CCalendarRolls(CChild3DWnd& window) : m_window(window) {}
CCalendarRolls::~CCalendarRolls() = default;

void CCalendarRolls::StartEnding() {
  // A mail reading gives way to the ending at any stage. In other states, kEnded among them, the
  // call changes nothing.
  if (m_state == kIdle || m_state == kMailAsked || m_state == kMailRising || m_state == kMailOver)
    m_state = kEndingAsked;
}

void CCalendarRolls::StartMailReading() {
  // The range test needs the ending's states to stay together in the enum, from kEndingAsked to
  // kEndingDone.
  if (m_state >= kEndingAsked && m_state <= kEndingDone) return;
  m_state = kMailAsked;
}

void CCalendarRolls::StepState() {
  const DWORD now = GetTickCount();
  switch (m_state) {
    case kEndingAsked: {
      if (m_scene.spotFrame && m_scene.spotLight) m_scene.spotFrame->AddLight(m_scene.spotLight);
      if (m_scene.calendarFrame && m_scene.calendarFrame->GetInterface())
        m_scene.calendarFrame->SetRotation(0, 1, 0, kEndingTurnRate);
      if (m_scene.showEndingPicture) m_scene.showEndingPicture();
      if (m_scene.rig) m_scene.rig->SetLights(1.0f);
      m_state = kStaffRollRising;
      m_startTick = m_phaseTick = now;
      // Mode 0 takes the built-in text and mode 2 the one from the settings; any other mode loads
      // nothing here.
      const int scrollMode = CProfileNames().GetScrollMode();
      if (scrollMode == 0) {
        m_text.LoadFromResource(kStaffRollResource);
      } else if (scrollMode == 2) {
        m_text.LoadFromSettings();
      }
      // Sets the text to time zero, so that a draw before the next step shows the start of the
      // roll.
      m_text.Advance(0);
      break;
    }
    case kStaffRollRising: {
      // The glyph keeps circling, so the light has to be aimed again at each step.
      if (m_scene.spotFrame && m_scene.spotFrame->GetInterface() && m_scene.orbitGlyphFrame &&
          m_scene.orbitGlyphFrame->GetInterface() && m_scene.rig)
        m_scene.spotFrame->GetInterface()->LookAt(m_scene.orbitGlyphFrame->GetInterface(), m_scene.rig->GetInterface(),
                                                  D3DRMCONSTRAIN_Z);
      // Unsigned subtraction stays right when the tick count wraps round to zero.
      const DWORD t = now - m_startTick;
      // The light falls in a straight line: after 10 s it is 1 - 10 / 40 = 0.75, and from 40 s on
      // the lower bound holds it at 0.
      if (m_scene.rig) m_scene.rig->SetLights(static_cast<float>(std::max(0.0, 1.0 - t / 1000.0 / kLightFadeSeconds)));
      m_text.Advance(t);
      if (!m_window.IsReady()) EndStaffRoll(now);  // no frame shows the roll: it has risen
      break;
    }
    case kStaffRollPause:
      m_endFont.reset();
      if (now - m_phaseTick > kPauseMs) m_state = kEndingDone;
      break;
    case kEndingDone:
      // This state lasts a single step, so the parent is told once for each ending.
      m_state = kEnded;
      PostEndingFinished();
      break;
    case kMailAsked:
      m_startTick = m_phaseTick = now;
      m_state = kMailRising;
      m_text.LoadFromFile(CModulePath().GetModuleDir() + "/" + kMailFileName);
      m_text.Advance(0);
      break;
    case kMailRising:
      m_text.Advance(now - m_phaseTick);
      if (!m_window.IsReady()) EndMailReading(now);
      break;
    case kMailOver:
      // The pause keeps the state out of kIdle for a further 5 seconds, but a new mail reading or
      // the ending may cut it short.
      if (now - m_phaseTick > kPauseMs) m_state = kIdle;
      break;
    default:
      break;
  }
}

void CCalendarRolls::EndStaffRoll(DWORD now) {
  m_state = kStaffRollPause;
  m_phaseTick = now;
}

void CCalendarRolls::EndMailReading(DWORD now) {
  m_state = kMailOver;
  m_phaseTick = now;
  // Posted, not sent, so the frame does not wait for the list window. If no such window is found,
  // the reading simply ends.
  if (HWND list = FindNewMailListWnd()) ::PostMessage(list, UM_NEXT_MAIL, 0, 0);
}

void CCalendarRolls::PostEndingFinished() {
  if (auto* parent = qobject_cast<CWnd*>(m_window.parentWidget())) parent->PostMessage(UM_ENDING_FINISHED, 0, 0);
}

HWND CCalendarRolls::FindNewMailListWnd() { return FindWindow(kDialogClassName, LoadString(kIdsNewMailListCaption)); }

void CCalendarRolls::DrawOverlay(CDirectDrawSurface* backBuffer, int w, int h) {
  switch (m_state) {
    case kStaffRollRising:
    // The staff roll stays on screen during its pause. A finished mail reading does not: kMailOver
    // falls under the default, so the ticker is back at once.
    case kStaffRollPause:
      WithBackBufferDC(backBuffer, [&](CDC* dc) { DrawStaffRoll(dc, w, h); });
      break;
    case kMailRising:
      WithBackBufferDC(backBuffer, [&](CDC* dc) { DrawMailReading(dc, w, h); });
      break;
    default:
      // The setting is negative: 0 shows the frame rate.
      if (m_noFps == 0) WithBackBufferDC(backBuffer, [&](CDC* dc) { DrawFps(dc, w, h); });
      WithBackBufferDC(backBuffer, [&](CDC* dc) { DrawMarquee(dc, w, h); });
      break;
  }
}

// Leaves an eighth free on every side: 640 by 480 gives 80, 60, 560, 420.
RECT CCalendarRolls::RollRect(int w, int h) { return RECT{w / 8, h / 8, w - w / 8, h - h / 8}; }

double CCalendarRolls::DrawRoll(CDC* dc, int w, int h, BOOL centring) {
  // The font is made at the first draw that needs it and kept until it is reset.
  if (!m_endFont) m_endFont = GetFontMaker().CreateEndFont(dc);
  CFont* oldFont = dc->SelectObject(m_endFont.get());
  const double risen = m_text.Draw(dc, RollRect(w, h), centring);
  // The old font goes back before the device context is released, so the context never keeps a
  // font that may be freed later.
  dc->SelectObject(oldFont);
  return risen;
}

void CCalendarRolls::DrawStaffRoll(CDC* dc, int w, int h) {
  const double risen = DrawRoll(dc, w, h, TRUE);
  // The value falls as the text rises. The state test matters because the roll is also drawn
  // during the pause: without it each frame would reset m_phaseTick and the 5 seconds would never
  // pass.
  if (risen < kStaffRollStop && m_state == kStaffRollRising) EndStaffRoll(GetTickCount());
}

void CCalendarRolls::DrawMailReading(CDC* dc, int w, int h) {
  const double risen = DrawRoll(dc, w, h, FALSE);
  // Mail text runs on until the value is below 0.1, so its last line gets much higher than the
  // staff roll's.
  if (risen < kMailStop && m_state == kMailRising) EndMailReading(GetTickCount());
}

void CCalendarRolls::DrawFps(CDC* dc, int w, int h) {
  if (!m_fpsFont) m_fpsFont = GetFontMaker().CreateFrameRateFont(dc);
  CFont* oldFont = dc->SelectObject(m_fpsFont.get());
  // The text is aligned to the bottom right corner of the whole window, not to the inset rectangle
  // of the rolls.
  RECT client{0, 0, w, h};
  dc->DrawText(m_fpsText, &client, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  dc->SelectObject(oldFont);
}
