// Frame cost of a full month: 66 glyphs at the default detail over a
// background picture, with the frame-rate figure and the named-day ticker drawn
// over it, at 800 x 600.
//
//   bench-render3d [--frames N] [--png FILE] [--glyphs N (fewer glyphs, to see what they cost)]
//
// Prints the milliseconds per frame of the rendering, the read-back and the
// overlay, the whole frame and the frame rate, and the CPU cost of moving the
// scene.
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/gdi/Gdi.h"
#include "view3d/D3DDeviceEnum.h"
#include "view3d/Direct3DRMDevice.h"
#include "view3d/Direct3DRMFrame.h"
#include "view3d/Direct3DRMLight.h"
#include "view3d/Direct3DRMMaterial.h"
#include "view3d/Direct3DRMMesh.h"
#include "view3d/Direct3DRMMeshBuilder3.h"
#include "view3d/Direct3DRMProgressiveMesh.h"
#include "view3d/Direct3DRMTexture.h"
#include "view3d/Direct3DRMViewport.h"
#include "view3d/DirectDrawWindow.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kWidth = 800, kHeight = 600;
constexpr float kDefaultDetail = 0.05f;  // detail index 3

struct Glyph {
  std::unique_ptr<CDirect3DRMFrame> slot, cell, offset;
  std::unique_ptr<CDirect3DRMProgressiveMesh> mesh;
  std::unique_ptr<CDirect3DRMMeshBuilder3> builder;
};

// Each glyph starts a little turned, the next one the other way.
float Turn(std::size_t i) { return 0.35f * std::sin(float(i)); }

// The frame-rate figure at the bottom right and a named-day ticker along the
// bottom, as the calendar draws them on the back buffer.
void DrawOverlay(rm::Surface* back, CFont* font, const char* fpsText, const std::string* ticker) {
  HDC hdc = nullptr;
  if (Failed(back->GetDC(&hdc))) return;
  CDC dc;
  dc.Attach(hdc);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(font);
  RECT client{0, 0, kWidth, kHeight};
  dc.DrawText(fpsText, &client, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  if (ticker) {
    dc.IntersectClipRect(kWidth / 16, kHeight / 4, kWidth - kWidth / 4, kHeight);
    RECT line{kWidth / 16 + 40, kHeight / 4, kWidth - kWidth / 4 - 1, kHeight};
    dc.DrawText(*ticker, &line, DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
  }
  dc.SelectObject(old);
  dc.Detach();
  back->ReleaseDC(hdc);
}

void Fail(const char* what) {
  std::fprintf(stderr, "bench-render3d: %s\n", what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  int frames = 600;
  std::size_t glyphLimit = 66;
  std::string png;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--frames") frames = std::max(1, std::atoi(argv[++i]));
    else if (std::string(argv[i]) == "--png") png = argv[++i];
    else if (std::string(argv[i]) == "--glyphs") glyphLimit = std::size_t(std::max(0, std::atoi(argv[++i])));
  }

  CDirectDrawWindow window;
  CD3DDeviceEnum devices;
  if (!window.Create() || !devices.Init(&window)) Fail("no DirectDraw object");
  devices.Enumerate();
  const D3DDeviceChoice choice = ChooseD3DDevice(devices.GetList(), 0, "");
  if (!choice.ok) Fail("no 3D device");
  if (!window.Setup(nullptr, kWidth, kHeight, choice.hardware)) Fail("no surfaces");

  // The scene: root with camera, a rig with its lights, the month's frames.
  CDirect3DRMFrame root, camera, rig, objects, lights, calendar, grid;
  root.Create(nullptr);
  camera.Create(&root);
  camera.SetPosition(0, 0, -55);
  camera.SetOrientation(0, 0, 1, 0, 1, 0);
  rig.Create(&root);
  objects.Create(&rig);
  lights.Create(&rig);
  CDirect3DRMLight ambient, directional;
  ambient.Create(D3DRMLIGHT_AMBIENT, 0.4f, 0.4f, 0.4f);
  directional.Create(D3DRMLIGHT_DIRECTIONAL, 0.75f, 0.75f, 0.75f);
  lights.AddLight(&ambient);
  lights.AddLight(&directional);
  lights.SetOrientation(1, -1, 1, 1, 1, 1);
  calendar.Create(&objects);
  grid.Create(&calendar);
  grid.SetPosition(-22.5f, 5, 0);

  CDirect3DRMDevice device;
  CDirect3DRMViewport viewport;
  if (!device.CreateFromSurface(choice.guid, &window) || !viewport.Create(&device, &camera, kWidth, kHeight))
    Fail("no 3D device on the back buffer");
  device.SetQuality(D3DRMRENDER_GOURAUD);
  CDirect3DRMTexture picture;
  if (!picture.LoadFromResource("image03")) Fail("no background picture");
  root.GetInterface()->SetSceneBackgroundImage(picture.GetInterface());

  // December 2001: 31 days from a Saturday, the year, the month, the weekdays.
  struct Item {
    int number;
    float x, y;
    float r, g, b;
  };
  std::vector<Item> items;
  const int firstWeekday = 7;
  for (int d = 1; d <= 31; ++d) {
    const int pos = firstWeekday + d - 2, col = pos % 7;
    const float x = 7.0f * col, y = -4.5f * (pos / 7);
    const float r = col == 0 ? 1.0f : col == 6 ? 0.3f : 0.9f, g = col == 0 ? 0.3f : col == 6 ? 0.5f : 0.9f,
                b = col == 6 ? 1.0f : col == 0 ? 0.3f : 0.8f;
    if (d >= 10) items.push_back({d / 10, x, y, r, g, b});
    items.push_back({d % 10, x + 2.5f, y, r, g, b});
  }
  for (int k = 0; k < 4; ++k) items.push_back({"2001"[k] - '0', 5 + 2.5f * k, 11.25f, 1, 0.85f, 0.4f});
  items.push_back({1, 20, 11.25f, 1, 0.85f, 0.4f});
  items.push_back({2, 22.5f, 11.25f, 1, 0.85f, 0.4f});
  for (int k = 0; k < 7; ++k) items.push_back({10 + k, 7.0f * k + 1.25f, 4.5f, 0.6f, 0.9f, 1});
  static const char* kWeekdays[7] = {"sun_pm.x", "mon_pm.x", "tue_pm.x", "wed_pm.x", "thu_pm.x", "fri_pm.x", "sat_pm.x"};

  CDirect3DRMProgressiveMesh digits[10];
  for (int i = 0; i < 10; ++i) {
    digits[i].Create();
    if (!digits[i].LoadFromResource("n" + std::to_string(i) + "_pm.x")) Fail("no digit mesh");
  }
  if (items.size() > glyphLimit) items.resize(glyphLimit);
  std::vector<Glyph> glyphs(items.size());
  std::size_t faces = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    Glyph& g = glyphs[i];
    g.slot = std::make_unique<CDirect3DRMFrame>();
    g.cell = std::make_unique<CDirect3DRMFrame>();
    g.offset = std::make_unique<CDirect3DRMFrame>();
    g.slot->Create(&grid);
    g.slot->SetPosition(it.x, it.y, 0);
    g.cell->Create(g.slot.get());
    g.offset->Create(g.cell.get());
    if (it.number < 10) {
      g.mesh.reset(digits[it.number].Duplicate());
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
    faces += g.builder->GetInterface()->GetFaceCount();
    // The slow turn of every glyph, each a little ahead of the last.
    g.cell->GetInterface()->AddRotation(rm::Combine::Before, 0, 1, 0, Turn(i));
    g.cell->SetRotation(0, 1, 0, 0.00043633222f);
  }

  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -27;  // 20 points at 96 pixels per inch
  lf.lfCharSet = SHIFTJIS_CHARSET;
  font.CreateFontIndirect(&lf);
  const std::string ticker = CP932("23日:天皇誕生日    24日:振替休日    25日:クリスマス    ");

  CDirectDrawSurface* back = window.GetBackBuffer();
  double renderMs = 0, readMs = 0, overlayMs = 0, moveMs = 0, frameMs = 0;
  const int warmup = 20;
  char fpsText[32] = "60.0 fps";
  for (int f = 0; f < warmup + frames; ++f) {
    const auto t0 = Clock::now();
    rig.GetInterface()->Move(16.0f);
    const auto t1 = Clock::now();
    viewport.GetInterface()->ForceUpdate(0, 0, kWidth, kHeight);
    viewport.Clear(D3DRMCLEAR_ALL);
    viewport.Render(&root);
    const auto t2 = Clock::now();
    device.Update();
    const auto t3 = Clock::now();
    DrawOverlay(back->GetInterface(), &font, fpsText, &ticker);
    const auto t4 = Clock::now();
    if (f >= warmup) {
      // The update draws (in parallel stripes) and reads back; the device
      // tells the two apart.
      const double update = Ms(t3 - t2), read = std::min(update, device.GetInterface()->LastReadMs());
      moveMs += Ms(t1 - t0);
      renderMs += Ms(t2 - t1) + update - read;
      readMs += read;
      overlayMs += Ms(t4 - t3);
      frameMs += Ms(t4 - t0);
    }
    std::snprintf(fpsText, sizeof fpsText, "%02.1f fps", f > warmup ? 1000.0 * (f - warmup) / frameMs : 0.0);
  }
  std::printf("glyphs: %zu glyphs\n", glyphs.size());
  std::printf("faces: %zu faces\n", faces);
  std::printf("render_ms: %.3f ms\n", renderMs / frames);
  std::printf("readback_ms: %.3f ms\n", readMs / frames);
  std::printf("overlay_ms: %.3f ms\n", overlayMs / frames);
  std::printf("frame_ms: %.3f ms\n", frameMs / frames);
  std::printf("fps: %.1f\n", 1000.0 * frames / frameMs);
  std::printf("move_us: %.2f us\n", 1000.0 * moveMs / frames);
  if (!png.empty()) {
    // The picture shows the glyphs as they started, facing the camera.
    for (std::size_t i = 0; i < glyphs.size(); ++i)
      glyphs[i].cell->SetOrientation(std::sin(Turn(i)), 0, std::cos(Turn(i)), 0, 1, 0);
    viewport.Clear(D3DRMCLEAR_ALL);
    viewport.Render(&root);
    device.Update();
    DrawOverlay(back->GetInterface(), &font, fpsText, nullptr);
    if (!back->GetInterface()->Image().save(QString::fromStdString(png), "PNG")) Fail("cannot write the picture");
  }
  return 0;
}
