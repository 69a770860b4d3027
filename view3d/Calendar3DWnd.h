#pragma once
// The 3D calendar: the child window that the main calendar window owns and
// drives. It builds the scene once (the calendar frame with the month grid, a
// glyph of 0 circling the month, a spot light aimed at it), shows a month on
// request (the glyphs fly to their new slots; a change of year turns the
// calendar once), and in the 45 frames after each month change colours the
// days, asks the database for the named days and loads the month's background
// picture on a worker thread.
#include <functional>
#include <memory>
#include <string>

#include "view3d/BackgroundLoader.h"
#include "view3d/CalendarRolls.h"
#include "view3d/Child3DWnd.h"
#include "view3d/DayColoring.h"
#include "view3d/Direct3DRMLight.h"
#include "view3d/MonthCountdown.h"
#include "view3d/MonthGlyphs.h"
#include "view3d/YearSpin.h"
#include "view3d/marquee/MarqueeItemList.h"

class CCalendar3DWnd : public CChild3DWnd {
 public:
  // What the view has been asked to do, for tests and benchmarks.
  struct Observed {
    long ticks = 0;               // frames
    std::uint64_t elapsedMs = 0;  // the sum of their milliseconds
    DWORD lastTickMs = 0;
    long monthsShown = 0;  // accepted SetYearMonth calls, Refresh included
    long refreshes = 0;
    long rebuilds = 0;      // size changes (each rebuilds the 3D surfaces)
    long endingStarts = 0;  // StartEnding calls that started the roll
    long mailReadings = 0;
    int namedDays = -1;  // items of the last named-day list, -1 for none
    std::string fpsText;
    int noFps = 0;
    int streamSpeed = 0;
    float meshDetail = 0.0f;
    POINT screenOrigin;  // at the last WM_MOVE
  };
  // Asks for a month's named days, answered to the window with UM_MARQUEE_READY.
  using NamedDayRequest = std::function<void(HWND answerTo, int year, int month)>;

  CCalendar3DWnd();
  ~CCalendar3DWnd() override;

  // Shows a month: nonzero when shown, 0 for a year outside 100..9999 or a month
  // outside 1..12 (the view keeps what it shows).
  int SetYearMonth(int year, int month);
  // While a month is being laid out.
  BOOL IsBusy() const { return m_busy; }
  // One frame, advancing the scene by ms.
  void Tick(DWORD ms);
  // The shown month again: colours, named days and (when its name changed) the picture.
  void Refresh();
  // The progressive-mesh detail of the glyphs, 0.0 to 1.0.
  void SetMeshDetail(float detail);
  // The day of a picked glyph: a day, 0 for a glyph that is no day, -1 for none.
  int DayFromPick(CDirect3DRMMeshBuilder3* key) const;
  // Takes over the month's named-day list; nullptr (a failed request) leaves
  // the month without named days.
  void SetMarqueeItems(std::unique_ptr<CMarqueeItemList> list);

  // Starts the staff roll unless a roll of the ending runs; the parent hears
  // UM_ENDING_FINISHED when it is over.
  void StartEnding();
  void StartMailReading();
  void SetFpsText(const std::string& text);
  void SetNoFps(int noFps);
  void SetStreamSpeed(int speed);
  void ResetFrameRateFont();
  void ResetMarkeyFont();

  void SetPickCallback(PickCallback callback, void* userData);
  PickCallback GetPickCallback() const { return m_pick; }
  void* GetPickUserData() const { return m_pickData; }
  // The 3D device is ready (its last build succeeded).
  BOOL IsReady() const override { return CChild3DWnd::IsReady() && m_readyForTesting; }

  int ShownYear() const { return m_shownYear; }
  int ShownMonth() const { return m_shownMonth; }

  // For tests and benchmarks.
  const Observed& GetObserved() const { return m_observed; }
  void SetReadyForTesting(bool ready) { m_readyForTesting = ready; }
  void SetNamedDayRequestForTesting(NamedDayRequest request) { m_namedDayRequest = std::move(request); }
  // Waits for the picture loaders and applies what they delivered.
  void FinishPictureLoadsForTesting();
  CMonthGlyphs& GetMonthGlyphs() { return m_month; }
  CDirect3DRMFrame& GetCalendarFrame() { return m_calendarFrame; }
  const CYearSpin& GetYearSpin() const { return m_spin; }
  int GetCountdown() const { return m_countdown.Get(); }
  const std::string& GetPictureName() const { return m_pictureName; }
  CDirect3DRMTexture* GetPicture() const { return m_texture.get(); }
  const CMarqueeItemList& GetDaySortedList() { return m_rolls.GetTicker().GetDaySortedList(); }
  const CMarqueeItemList& GetTickerQueue() { return m_rolls.GetTicker().GetQueue(); }
  CCalendarRolls& GetRolls() { return m_rolls; }
  const DayColorSnapshot& GetColorSnapshot() const { return m_colors; }

 protected:
  void OnDeviceCreated() override;
  void DrawOverlay() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;

 private:
  void StepYearSpin() { m_spin.Step(m_calendarFrame); }
  void StepState() { m_rolls.StepState(); }
  void StepCountdown();
  void SetBackgroundForMonth(int month);
  // Between frames: the pictures the loaders delivered, in their order.
  void ApplyLoadedPictures();
  void ApplyPicture(std::unique_ptr<CDirect3DRMTexture> picture);
  void RebuildMarquee() { m_rolls.GetTicker().RebuildMarquee(); }
  HWND NamedDayAnswerWindow() const;

  // Scene.
  CDirect3DRMFrame m_calendarFrame;
  CDirect3DRMFrame m_gridFrame;
  CDirect3DRMFrame m_orbitFrameA;
  CDirect3DRMFrame m_orbitFrameB;
  CDirect3DRMFrame m_orbitGlyphFrame;
  CDirect3DRMLight m_spotLight;
  CDirect3DRMFrame m_spotFrame;
  CMonthGlyphs m_month;  // slots, digit meshes, glyph pool
  double m_detail = 0.0;

  // Month.
  int m_shownYear = -1;
  int m_shownMonth = 0;
  BOOL m_busy = FALSE;
  CMonthCountdown m_countdown;
  CYearSpin m_spin;
  DayColorSnapshot m_colors;
  NamedDayRequest m_namedDayRequest;

  // Background picture.
  std::string m_pictureName;
  std::unique_ptr<CDirect3DRMTexture> m_texture;
  CBackgroundLoader m_loader;

  // The rolls and the overlays, the named-day ticker with its sorted list among them.
  CCalendarRolls m_rolls{*this};

  PickCallback m_pick = nullptr;
  void* m_pickData = nullptr;
  bool m_readyForTesting = true;
  Observed m_observed;
};
