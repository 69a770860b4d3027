/*
 * Builds a fixed December 2001 calendar scene and times frames of it. The constructor sets up
 * window, device, frames, lights and glyphs and ends by calling SetMotion, which sets the turning
 * speed and restarts the blink. Each Frame then moves the rig by a fixed 16 ms whatever the real
 * time, renders, and draws the text over the back buffer, so runs with the same calls go through
 * the same poses. Items are kept in the order days, year, month, weekdays, and both the glyph
 * limit and the index of today's glyph rest on that order.
 */
#include "bench/render3d/MonthScene.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Cp932.h"
#include "view3d/Direct3DRMMaterial.h"
#include "view3d/Direct3DRMMesh.h"

namespace bench {
namespace {

constexpr float kDefaultDetail = 0.05f;      // detail index 3
constexpr float kCellTurn = 0.00043633222f;  // one turn in 14.4 s
constexpr int kBlinkPeriod = 500;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench: %s\n", what);
  std::exit(1);
}

// Each glyph starts a little turned, the next one the other way.
float Turn(std::size_t i) { return 0.35f * std::sin(float(i)); }

}  // namespace

MonthScene::MonthScene(std::size_t glyphLimit) {
  if (!m_window.Create() || !m_devices.Init(&m_window)) Fail("no DirectDraw object");
  m_devices.Enumerate();
  const D3DDeviceChoice choice = ChooseD3DDevice(m_devices.GetList(), 0, "");
  if (!choice.ok) Fail("no 3D device");
  // The surfaces come before the device, which is created on the back buffer further down.
  if (!m_window.Setup(nullptr, kWidth, kHeight, choice.hardware)) Fail("no surfaces");

  // The scene: root with camera, a rig with its lights, the month's frames.
  m_root.Create(nullptr);
  m_camera.Create(&m_root);
  m_camera.SetPosition(0, 0, -55);
  m_camera.SetOrientation(0, 0, 1, 0, 1, 0);
  m_rig.Create(&m_root);
  m_objects.Create(&m_rig);
  m_lights.Create(&m_rig);
  m_ambient.Create(D3DRMLIGHT_AMBIENT, 0.4f, 0.4f, 0.4f);
  m_directional.Create(D3DRMLIGHT_DIRECTIONAL, 0.75f, 0.75f, 0.75f);
  m_lights.AddLight(&m_ambient);
  m_lights.AddLight(&m_directional);
  m_lights.SetOrientation(1, -1, 1, 1, 1, 1);
  m_calendar.Create(&m_objects);
  m_grid.Create(&m_calendar);
  m_grid.SetPosition(-22.5f, 5, 0);

  if (!m_device.CreateFromSurface(choice.guid, &m_window) || !m_viewport.Create(&m_device, &m_camera, kWidth, kHeight))
    Fail("no 3D device on the back buffer");
  m_device.SetQuality(D3DRMRENDER_GOURAUD);
  if (!m_picture.LoadFromResource("image03")) Fail("no background picture");
  m_root.GetInterface()->SetSceneBackgroundImage(m_picture.GetInterface());

  // December 2001: 31 days from a Saturday, the year, the month, the weekdays.
  struct Item {
    int number;
    float x, y;
    float r, g, b;
  };
  std::vector<Item> items;
  const int firstWeekday = 7;
  for (int d = 1; d <= 31; ++d) {
    // Cells count from 0 on the first row's Sunday. The 1st gives pos 6, the Saturday column of
    // row 0; the 24th gives pos 29, column 1 of row 4, so x = 7 and y = -18.
    const int pos = firstWeekday + d - 2, col = pos % 7;
    const float x = 7.0f * col, y = -4.5f * (pos / 7);
    const float r = col == 0   ? 1.0f
                    : col == 6 ? 0.3f
                               : 0.9f,
                g = col == 0   ? 0.3f
                    : col == 6 ? 0.5f
                               : 0.9f,
                b = col == 6   ? 1.0f
                    : col == 0 ? 0.3f
                               : 0.8f;
    // Days below 10 have no tens glyph, but their ones digit keeps the 2.5 offset so that the ones
    // line up.
    if (d >= 10) items.push_back({d / 10, x, y, r, g, b});
    items.push_back({d % 10, x + 2.5f, y, r, g, b});
  }
  for (int k = 0; k < 4; ++k) items.push_back({"2001"[k] - '0', 5 + 2.5f * k, 11.25f, 1, 0.85f, 0.4f});
  items.push_back({1, 20, 11.25f, 1, 0.85f, 0.4f});
  items.push_back({2, 22.5f, 11.25f, 1, 0.85f, 0.4f});
  // Numbers from 10 up stand for weekday names; 10 is subtracted again to index kWeekdays.
  for (int k = 0; k < 7; ++k) items.push_back({10 + k, 7.0f * k + 1.25f, 4.5f, 0.6f, 0.9f, 1});
  static const char* kWeekdays[7] = {"sun_pm.x", "mon_pm.x", "tue_pm.x", "wed_pm.x",
                                     "thu_pm.x", "fri_pm.x", "sat_pm.x"};

  for (int i = 0; i < 10; ++i) {
    m_digits[i].Create();
    if (!m_digits[i].LoadFromResource("n" + std::to_string(i) + "_pm.x")) Fail("no digit mesh");
  }
  // The cut is made at the end, so weekday names go first and the days last.
  if (items.size() > glyphLimit) items.resize(glyphLimit);
  m_glyphs.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    Glyph& g = m_glyphs[i];
    // Three nested frames: slot holds the place in the grid, cell turns about that place, and
    // offset carries the mesh. Turning the slot's parent instead would swing the whole month.
    g.slot = std::make_unique<CDirect3DRMFrame>();
    g.cell = std::make_unique<CDirect3DRMFrame>();
    g.offset = std::make_unique<CDirect3DRMFrame>();
    g.slot->Create(&m_grid);
    g.slot->SetPosition(it.x, it.y, 0);
    g.cell->Create(g.slot.get());
    g.offset->Create(g.cell.get());
    if (it.number < 10) {
      g.mesh.reset(m_digits[it.number].Duplicate());
    } else {
      g.mesh = std::make_unique<CDirect3DRMProgressiveMesh>();
      g.mesh->Create();
      if (!g.mesh->LoadFromResource(kWeekdays[it.number - 10])) Fail("no weekday mesh");
    }
    g.mesh->SetDetail(kDefaultDetail);
    CDirect3DRMMesh mesh;
    mesh.CreateFromProgressiveMesh(g.mesh.get());
    g.builder = std::make_unique<CDirect3DRMMeshBuilder3>();
    g.builder->Create();
    g.builder->AddMesh(&mesh);
    g.offset->AddVisual(g.builder.get());
    CDirect3DRMMaterial material;
    material.Create(5.0f);
    material.GetInterface()->SetSpecular(0.2f, 0.2f, 0.2f);
    g.builder->SetMaterial(&material);
    g.builder->GetInterface()->SetColorRGB(it.r, it.g, it.b);
    // The orbit glyph is not part of this count.
    m_faces += g.builder->GetInterface()->GetFaceCount();
    g.cell->GetInterface()->AddRotation(rm::Combine::Before, 0, 1, 0, Turn(i));
  }
  // Days 1 to 9 take indexes 0 to 8 and later days two each, so the ones digit of day d is at 2d -
  // 10, here 38. With a smaller limit the last glyph blinks instead. With no glyphs the
  // subtraction wraps round and 38 remains, which Frame never uses because it checks for an empty
  // list.
  m_today = std::min<std::size_t>(2 * 24 - 9 - 1, m_glyphs.size() - 1);  // the ones glyph of the 24th

  // The orbit glyph: a zero circling the month.
  m_orbitA.Create(&m_grid);
  m_orbitA.SetPosition(25, -15, 0);
  // Speeds are in radians per millisecond: one turn in 10.8 s here, and one in 2.88 s for the
  // inner frame.
  m_orbitA.SetRotation(0, 1, 0, 0.00058177632f);
  m_orbitB.Create(&m_orbitA);
  m_orbitB.SetRotation(1, 0, 0, 0.0021816611f);
  m_orbitGlyph.Create(&m_orbitB);
  m_orbitGlyph.SetPosition(0, 0, 22.5f);
  m_orbitMesh.reset(m_digits[0].Duplicate());
  if (m_orbitMesh) {
    m_orbitMesh->SetDetail(kDefaultDetail);
    m_orbitGlyph.AddVisual(m_orbitMesh.get());
  }

  LOGFONT lf{};
  // 20 * 96 / 72 is 26.7, rounded to 27; the negative sign asks for character height rather than
  // cell height.
  lf.lfHeight = -27;  // 20 points at 96 pixels per inch
  lf.lfCharSet = SHIFTJIS_CHARSET;
  m_font.CreateFontIndirect(&lf);
  m_ticker = CP932("23日:天皇誕生日    24日:振替休日    25日:クリスマス    ");
  SetMotion(Motion::Moving);
}

// A speed of 0 stops the glyphs at whatever angle they have reached; FaceTheCamera puts them back
// to their starting angles. All glyphs are shown again, since today's may be in the hidden half of
// its blink.
void MonthScene::SetMotion(Motion motion) {
  for (Glyph& g : m_glyphs) g.cell->SetRotation(0, 1, 0, motion == Motion::Moving ? kCellTurn : 0.0f);
  for (Glyph& g : m_glyphs) g.builder->GetInterface()->Enable(rm::kRenderModeDefault);
  m_blinkTimer = 0;
  m_blinkPhase = 1;
}

double MonthScene::Frame(const char* fpsText, double* renderMs) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  m_rig.GetInterface()->Move(16.0f);
  // Today's glyph blinks: shown for the blink period, hidden for 200 ms.
  if (!m_glyphs.empty()) {
    rm::MeshBuilder* today = m_glyphs[m_today].builder->GetInterface();
    // The timer counts up while shown and down while hidden. From 0 it passes 500 on the 32nd
    // frame (512), which hides the glyph; from 200 it falls below 0 on the 13th frame after that
    // (-8). A full blink therefore takes 45 frames, or 720 ms of scene time.
    if (m_blinkPhase == 1 && (m_blinkTimer += 16) > kBlinkPeriod) {
      today->Enable(rm::kRenderModeSortedTransparency);
      m_blinkTimer = 200;
      m_blinkPhase = -1;
    } else if (m_blinkPhase == -1 && (m_blinkTimer -= 16) < 0) {
      today->Enable(rm::kRenderModeDefault);
      m_blinkTimer = 0;
      m_blinkPhase = 1;
    }
  }
  const auto render = Clock::now();
  m_viewport.GetInterface()->ForceUpdate(0, 0, kWidth, kHeight);
  m_viewport.Clear(D3DRMCLEAR_ALL);
  m_viewport.Render(&m_root);
  m_device.Update();
  // Read before the overlay, so the text counts only in the returned total.
  if (renderMs) *renderMs = std::chrono::duration<double, std::milli>(Clock::now() - render).count();
  DrawOverlay(fpsText, true);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void MonthScene::FaceTheCamera() {
  // The direction (sin t, 0, cos t) with y up is the same turn about y that the constructor gave
  // each cell.
  for (std::size_t i = 0; i < m_glyphs.size(); ++i)
    m_glyphs[i].cell->SetOrientation(std::sin(Turn(i)), 0, std::cos(Turn(i)), 0, 1, 0);
}

// The frame-rate figure at the bottom right and a named-day ticker along the
// bottom, as the calendar draws them on the back buffer.
void MonthScene::DrawOverlay(const char* fpsText, bool ticker) {
  rm::Surface* back = m_window.GetBackBuffer()->GetInterface();
  HDC hdc = nullptr;
  // Without a device context the frame simply goes without its text.
  if (Failed(back->GetDC(&hdc))) return;
  CDC dc;
  dc.Attach(hdc);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(&m_font);
  RECT client{0, 0, kWidth, kHeight};
  dc.DrawText(fpsText, &client, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  if (ticker) {
    // Set after the frame-rate text, which ends at x = 800 and would be cut off. The ticker is
    // limited to x 50 to 600; DT_NOCLIP ignores its rectangle but not this region.
    dc.IntersectClipRect(kWidth / 16, kHeight / 4, kWidth - kWidth / 4, kHeight);
    RECT line{kWidth / 16 + 40, kHeight / 4, kWidth - kWidth / 4 - 1, kHeight};
    dc.DrawText(m_ticker, &line, DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  }
  // The font is deselected and the handle detached before the release, as the handle belongs to
  // the surface and not to dc.
  dc.SelectObject(old);
  dc.Detach();
  back->ReleaseDC(hdc);
}

}  // namespace bench
