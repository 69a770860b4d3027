/*
 * Builds the calendar scene once and then advances it frame by frame. SetYearMonth lays out a
 * month at once, takes a snapshot of the colours and restarts a countdown; Tick later steps that
 * countdown, which spreads the colouring, the named-day request and the picture load over
 * different frames. Answers come back separately: named days through SetMarqueeItems, pictures
 * through the loader's mailbox, which Tick empties. The rolls and overlays are handed to m_rolls,
 * and m_observed counts what was asked of the view.
 */
#include "view3d/Calendar3DWnd.h"

#include "caldb/CalendarDB.h"
#include "shared/UserMessages.h"
#include "view3d/D3DRenderer.h"
#include "view3d/DirectDrawWindow.h"
#include "view3d/NamedDayLists.h"
#include "view3d/SceneRig.h"

namespace {

// Radians per millisecond: 2 pi / 0.00058177632 is about 10,800 ms.
constexpr float kOrbitATurnRate = 0.00058177632f;  // one turn in 10.8 s
constexpr float kOrbitBTurnRate = 0.0021816611f;   // one turn in 2.88 s

}  // namespace

CCalendar3DWnd::CCalendar3DWnd()
    : m_namedDayRequest(
          [](HWND answerTo, int year, int month) { GetCalendarDB().GetAnivDayList(answerTo, year, month); }) {
  CSceneRig* rig = GetRig();
  // Frames are created from the parent down, because each Create needs its parent: calendar, grid,
  // orbit A, orbit B, glyph.
  m_calendarFrame.Create(nullptr);
  AddObjectFrame(&m_calendarFrame);
  m_gridFrame.Create(&m_calendarFrame);
  m_gridFrame.SetPosition(-22.5f, 5.0f, 0.0f);

  // A glyph of 0 circles the month for as long as the window lives.
  m_orbitFrameA.Create(&m_gridFrame);
  m_orbitFrameA.SetPosition(25.0f, -15.0f, 0.0f);
  m_orbitFrameA.SetRotation(0, 1, 0, kOrbitATurnRate);
  m_orbitFrameB.Create(&m_orbitFrameA);
  // B turns about x inside A, which turns about y, and the glyph sits 22.5 units from their common
  // centre. The glyph therefore runs round a circle that is itself slowly turning.
  m_orbitFrameB.SetRotation(1, 0, 0, kOrbitBTurnRate);
  m_orbitGlyphFrame.Create(&m_orbitFrameB);
  m_orbitGlyphFrame.SetPosition(0.0f, 0.0f, 22.5f);

  m_month.LayoutSlots(&m_gridFrame);
  m_month.LoadDigitMeshes();
  if (std::unique_ptr<CDirect3DRMProgressiveMesh> zero{m_month.GetDigitMesh(0)->Duplicate()})
    m_orbitGlyphFrame.AddVisual(zero.get());  // the frame keeps its own reference

  // The spot light waits for the ending; its frame is aimed at the circling glyph.
  m_spotLight.Create(D3DRMLIGHT_SPOT, 0.8f, 0.8f, 0.8f);
  m_spotFrame.Create(rig->GetLightFrame());
  m_spotFrame.SetPosition(-28.0f, 5.0f, -25.0f);
  if (rm::Frame* spot = m_spotFrame.GetInterface())
    spot->LookAt(m_orbitGlyphFrame.GetInterface(), rig->GetInterface(), D3DRMCONSTRAIN_Z);

  // The rolls get plain pointers to members of this window, and a callback that captures it, so
  // neither may be used after the window is gone. Month 0 asks for the ending's picture.
  m_rolls.SetEndingScene(
      {rig, &m_calendarFrame, &m_spotFrame, &m_spotLight, &m_orbitGlyphFrame, [this] { SetBackgroundForMonth(0); }});
}

CCalendar3DWnd::~CCalendar3DWnd() {
  // The scene's background goes before the picture it shows.
  if (CD3DRenderer* renderer = GetRenderer())
    if (rm::Frame* root = renderer->GetInterface()) root->SetSceneBackgroundImage(nullptr);
  m_texture.reset();
}

int CCalendar3DWnd::SetYearMonth(int year, int month) {
  m_busy = TRUE;
  int firstWeekday = 0, dayCount = 0;
  // Tested before anything is changed, so a refused month leaves glyphs, colours and countdown as
  // they were.
  if (!GetMonthInfo(year, month, firstWeekday, dayCount)) {
    m_busy = FALSE;
    return 0;
  }
  m_month.PlaceGlyphs(year, month, firstWeekday, dayCount);
  m_month.AttachCells(GetRig());
  // Start compares the new year with the one still shown, so m_shownYear may change only after
  // this call.
  if (m_spin.Start(year, m_shownYear, m_calendarFrame)) m_shownYear = year;
  // The countdown and the named-day reply paint from this snapshot, so a month keeps one set of
  // colours even if the settings change meanwhile. Refresh comes through here again and picks up
  // new settings.
  m_colors = DayColorSnapshot::Read();
  m_rolls.GetTicker().SetColors(m_colors.colors.holiday, m_colors.colors.myday);
  m_month.GetPool().SetBlinkPeriod(m_colors.blinkSpeed);
  // Starts the delayed work afresh. A quick second month change thus drops the steps still due for
  // the first, and those that follow use the month stored below.
  m_countdown.Restart();
  m_shownMonth = month;
  m_busy = FALSE;
  ++m_observed.monthsShown;
  return 1;
}

void CCalendar3DWnd::Refresh() {
  ++m_observed.refreshes;
  // Before the first accepted month the year is -1, which is refused, so only the counter changes.
  SetYearMonth(m_shownYear, m_shownMonth);
}

void CCalendar3DWnd::Tick(DWORD ms) {
  ++m_observed.ticks;
  m_observed.elapsedMs += ms;
  m_observed.lastTickMs = ms;
  // Pictures, spin, roll state and glyphs move before RenderFrame, so this frame shows them. The
  // countdown comes last, so what it colours first shows in the next frame.
  ApplyLoadedPictures();
  StepYearSpin();
  StepState();
  CDigitLinkList& pool = m_month.GetPool();
  pool.SetElapsed(static_cast<int>(ms));
  pool.Step();
  pool.SyncSettled(GetRig());
  RenderFrame(ms);
  StepCountdown();
}

void CCalendar3DWnd::StepCountdown() {
  // Each call yields at most one event, which keeps the slow steps out of the same frame.
  switch (m_countdown.Step()) {
    case CMonthCountdown::Event::Colour: {
      int firstWeekday = 0, dayCount = 0;
      if (!GetMonthInfo(m_shownYear, m_shownMonth, firstWeekday, dayCount)) break;
      ColorWeekdays(m_month.GetPool(), m_colors, firstWeekday, dayCount);
      PaintToday(m_month.GetPool(), m_colors, m_shownYear, m_shownMonth);
      break;
    }
    case CMonthCountdown::Event::NamedDays:
      if (m_namedDayRequest) m_namedDayRequest(NamedDayAnswerWindow(), m_shownYear, m_shownMonth);
      break;
    case CMonthCountdown::Event::Background:
      SetBackgroundForMonth(m_shownMonth);
      break;
    case CMonthCountdown::Event::None:
      break;
  }
}

// The answer goes to the application's main window, or to the top-level window around this one
// when there is no main window. With neither, the request gets a null handle.
HWND CCalendar3DWnd::NamedDayAnswerWindow() const {
  if (CWnd* main = AfxGetMainWnd()) return main->GetSafeHwnd();
  if (auto* top = qobject_cast<CWnd*>(window())) return top->GetSafeHwnd();
  return nullptr;
}

void CCalendar3DWnd::SetMeshDetail(float detail) {
  m_observed.meshDetail = detail;
  // An unchanged detail does not reach the glyphs, though it is still recorded above.
  if (static_cast<double>(detail) == m_detail) return;
  m_detail = detail;
  m_month.SetDetail(detail);
}

int CCalendar3DWnd::DayFromPick(CDirect3DRMMeshBuilder3* key) const { return m_month.GetPool().DayFromKey(key); }

void CCalendar3DWnd::SetMarqueeItems(std::unique_ptr<CMarqueeItemList> given) {
  // -1 marks a failed request, while an empty list counts as 0.
  m_observed.namedDays = given ? given->GetCount() : -1;
  CMarqueeTicker& ticker = m_rolls.GetTicker();
  // Cleared before the null test, so a failed request also removes the names of the month before.
  ticker.Clear();
  if (!given) return;
  // A reply for another month (asked for before a quick month change) must not
  // colour the month shown now.
  ColorNamedDays(m_month.GetPool(), m_colors, *given, m_shownMonth);
  SortNamedDaysOfMonth(*given, m_shownMonth, ticker.GetDaySortedList());
  RebuildMarquee();
}

// ---- background picture --------------------------------------------------------

void CCalendar3DWnd::SetBackgroundForMonth(int month) {
  const std::string name = BackgroundNameForMonth(month);
  // The comparison is with the name last asked for, not the picture last loaded. Going from
  // January to February keeps the same name and starts no loader, and a name that failed to load
  // is not tried again until another has been asked for.
  if (name == m_pictureName) return;
  m_pictureName = name;
  m_loader.Start(name);
}

void CCalendar3DWnd::ApplyLoadedPictures() {
  for (auto& picture : m_loader.TakeResults()) ApplyPicture(std::move(picture));
}

void CCalendar3DWnd::ApplyPicture(std::unique_ptr<CDirect3DRMTexture> picture) {
  // Without a renderer the picture is kept and shown once a device is made.
  if (CD3DRenderer* renderer = GetRenderer())
    if (rm::Frame* root = renderer->GetInterface())
      root->SetSceneBackgroundImage(picture ? picture->GetInterface() : nullptr);
  // The scene is switched to the new picture first, because this assignment frees the old one. The
  // other way round, the scene would for a moment refer to a freed picture.
  m_texture = std::move(picture);
}

void CCalendar3DWnd::FinishPictureLoadsForTesting() {
  // Loaders only fill the mailbox, so the results must still be applied here, on the calling
  // thread.
  m_loader.WaitForLoaders();
  ApplyLoadedPictures();
}

// Puts up a picture that arrived while there was no renderer, and puts the current one back after
// a new device is made.
void CCalendar3DWnd::OnDeviceCreated() {
  if (!m_texture) return;
  if (rm::Frame* root = GetRenderer()->GetInterface()) root->SetSceneBackgroundImage(m_texture->GetInterface());
}

// ---- window ---------------------------------------------------------------------

void CCalendar3DWnd::SetPickCallback(PickCallback callback, void* userData) {
  m_pick = callback;
  m_pickData = userData;
  CChild3DWnd::SetPickCallback(callback, userData);
}

void CCalendar3DWnd::OnSize(UINT type, int cx, int cy) {
  ++m_observed.rebuilds;
  CChild3DWnd::OnSize(type, cx, cy);
}

void CCalendar3DWnd::OnMove(int x, int y) {
  CChild3DWnd::OnMove(x, y);
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  m_observed.screenOrigin = POINT{origin.x(), origin.y()};
}

// ---- rolls and overlays -----------------------------------------------------------

void CCalendar3DWnd::StartEnding() {
  // The rolls ignore the call in some states and return nothing, so a changed state is the sign
  // that the ending was accepted.
  const int before = m_rolls.GetState();
  m_rolls.StartEnding();
  if (m_rolls.GetState() != before) ++m_observed.endingStarts;
}

void CCalendar3DWnd::StartMailReading() {
  ++m_observed.mailReadings;
  m_rolls.StartMailReading();
}

void CCalendar3DWnd::DrawOverlay() {
  if (CDirectDrawWindow* surfaces = GetDirectDrawWindow())
    m_rolls.DrawOverlay(surfaces->GetBackBuffer(), GetWidth(), GetHeight());
}

void CCalendar3DWnd::SetFpsText(const std::string& text) {
  m_rolls.SetFpsText(text);
  m_observed.fpsText = text;
}

void CCalendar3DWnd::SetNoFps(int noFps) {
  m_rolls.SetNoFps(noFps);
  m_observed.noFps = noFps;
}

void CCalendar3DWnd::SetStreamSpeed(int speed) {
  m_rolls.SetStreamSpeed(speed);
  m_observed.streamSpeed = speed;
}

void CCalendar3DWnd::ResetFrameRateFont() { m_rolls.ResetFrameRateFont(); }

void CCalendar3DWnd::ResetMarkeyFont() { m_rolls.ResetMarkeyFont(); }
