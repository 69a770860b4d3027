#pragma once
// What the calendar window shows besides the month: the ending (the scene
// darkens under a spot light while the staff roll rises, then the parent hears
// UM_ENDING_FINISHED), the mail reading (the text of "readmail.tmp" rises, and
// near its end the new-mail list is asked for the next mail with UM_NEXT_MAIL),
// and at all other times the frame rate and the named-day ticker. A small state
// machine, stepped once per frame before the render, drives the rolls; the
// overlays are drawn on the back buffer after the render.
//
// Without a ready 3D device no frame is drawn, yet the rolls still come to
// their end: the roll counts as risen at once, so the calendar can always be
// closed and the new-mail list always hears of the end of a reading.
#include <functional>
#include <memory>
#include <string>

#include "platform/gdi/Gdi.h"
#include "view3d/MarqueeTicker.h"
#include "view3d/ScrollText.h"

class CChild3DWnd;
class CDirect3DRMFrame;
class CDirect3DRMLight;
class CDirectDrawSurface;
class CSceneRig;

// The parts of the calendar's scene that the ending moves.
struct EndingScene {
  CSceneRig* rig = nullptr;
  CDirect3DRMFrame* calendarFrame = nullptr;  // turns during the ending
  CDirect3DRMFrame* spotFrame = nullptr;      // follows the orbiting glyph
  CDirect3DRMLight* spotLight = nullptr;      // put on the spot frame when the ending starts
  CDirect3DRMFrame* orbitGlyphFrame = nullptr;
  std::function<void()> showEndingPicture;  // the background of the ending
};

class CCalendarRolls {
 public:
  // The roll states.
  enum State {
    kIdle = 0,
    kEndingAsked = 1,
    kStaffRollRising = 2,
    kStaffRollPause = 3,
    kEndingDone = 4,
    kEnded = 5,
    kMailAsked = 6,
    kMailRising = 7,
    kMailOver = 8,
  };
  // Built-in staff roll and the text of a mail handed to the calendar.
  static constexpr unsigned kStaffRollResource = 168;
  static constexpr const char* kMailFileName = "readmail.tmp";

  // window: whose parent hears UM_ENDING_FINISHED and whose device decides
  // whether frames are drawn.
  explicit CCalendarRolls(CChild3DWnd& window);
  ~CCalendarRolls();
  CCalendarRolls(const CCalendarRolls&) = delete;
  CCalendarRolls& operator=(const CCalendarRolls&) = delete;

  void SetEndingScene(const EndingScene& scene) { m_scene = scene; }

  // In states 0, 6, 7 and 8 the ending is asked for; a mail reading is cut
  // short without telling the new-mail list.
  void StartEnding();
  // In any state but 1 to 4 a mail reading is asked for (again).
  void StartMailReading();
  // Once per frame, before the render.
  void StepState();
  // After the render: the rolls, or the frame rate and the ticker, on the
  // back buffer of a w x h client area.
  void DrawOverlay(CDirectDrawSurface* backBuffer, int w, int h);

  void DrawStaffRoll(CDC* dc, int w, int h);
  void DrawMailReading(CDC* dc, int w, int h);
  void DrawFps(CDC* dc, int w, int h);
  void DrawMarquee(CDC* dc, int w, int h) { m_ticker.Draw(dc, w, h); }

  void SetFpsText(const std::string& text) { m_fpsText = text; }
  void SetNoFps(int noFps) { m_noFps = noFps; }
  void ResetFrameRateFont() { m_fpsFont.reset(); }
  void ResetMarkeyFont() { m_ticker.ResetFont(); }
  void SetStreamSpeed(int speed) { m_ticker.SetStreamSpeed(speed); }

  int GetState() const { return m_state; }
  CScrollText& GetScrollText() { return m_text; }
  CMarqueeTicker& GetTicker() { return m_ticker; }

  // The new-mail list window (of this or another process of the program), or
  // nullptr.
  static HWND FindNewMailListWnd();

 private:
  // The roll rectangle of a w x h client area: an eighth in from each side.
  static RECT RollRect(int w, int h);
  double DrawRoll(CDC* dc, int w, int h, BOOL centring);
  void EndStaffRoll(DWORD now);
  void EndMailReading(DWORD now);
  void PostEndingFinished();

  CChild3DWnd& m_window;
  EndingScene m_scene;
  int m_state = kIdle;
  DWORD m_startTick = 0;
  DWORD m_phaseTick = 0;
  CScrollText m_text;
  std::unique_ptr<CFont> m_endFont;
  std::unique_ptr<CFont> m_fpsFont;
  std::string m_fpsText;
  int m_noFps = 0;
  CMarqueeTicker m_ticker;
};
