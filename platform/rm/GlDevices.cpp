#include "platform/rm/GlDevices.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <QGuiApplication>

#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/rm/GlContext.h"
#include "platform/rm/GlWindow.h"

namespace rm {
namespace {

bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Mesa's software rasterisers name themselves in the renderer string.
bool IsSoftwareRenderer(const std::string& renderer) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SWR", "lavapipe"})
    if (renderer.find(name) != std::string::npos) return true;
  return false;
}

// A software rasteriser sets up each context's triangles on one thread, but
// Mesa's contexts on one display share their rasterising threads: measured on
// the month scene, two stripes pay off from about twelve cores, more do not.
int SoftwareStripes() {
  const int cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp(cores / 6, 1, 2);
}

// Mesa reads its rasteriser's thread count when a display starts (one thread
// per core by default); unless the user chose one, a few per stripe do better,
// as the waking of many threads for every frame costs more than they add.
void ShareCoresBetweenStripes() {
  if (std::getenv("LP_NUM_THREADS")) return;
  const int cores = std::max(1u, std::thread::hardware_concurrency());
  setenv("LP_NUM_THREADS", std::to_string(std::clamp(cores / (2 * SoftwareStripes()), 1, 8)).c_str(), 0);
}

// A context on the display; `wanted` (when given) decides from its renderer
// whether it is kept, before its drawing workers are started.
std::unique_ptr<GlContext> OpenContext(EGLDisplay display,
                                       const std::function<bool(const GlContext&)>& wanted = nullptr) {
  if (display == EGL_NO_DISPLAY) return nullptr;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) return nullptr;
  if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) return nullptr;
  std::unique_ptr<GlContext> context = GlContext::Open(display);
  if (context && wanted && !wanted(*context)) return nullptr;
  if (context && !context->StartWorkers(IsSoftwareRenderer(context->Renderer()) ? SoftwareStripes() : 1))
    return nullptr;
  return context;
}

void Add(std::vector<GlDeviceRecord>& list, std::unique_ptr<GlContext> context, int& hardwareCount,
         bool& haveSoftware) {
  if (!context) return;
  GlDeviceRecord r;
  r.hardware = !IsSoftwareRenderer(context->Renderer());
  if (r.hardware) {
    ++hardwareCount;
    r.name = hardwareCount == 1 ? "OpenGL" : "OpenGL " + std::to_string(hardwareCount);
    r.description = "OpenGL hardware rendering";
  } else {
    if (haveSoftware) return;
    haveSoftware = true;
    r.name = "Software";
    r.description = "OpenGL software rendering";
  }
  r.guid = GuidFromName(r.name);
  r.context = context.release();  // kept for the rest of the process, as the record says
  list.push_back(std::move(r));
}

// How frames reach X11 windows: LUMI_GL_WINDOW=1 through a window surface for
// any device, =0 never (read back and painted by Qt). By default a GPU's go
// through a window surface, a software rasteriser's through memory shared with
// the X server: Mesa's software EGL swap sends every frame through the X
// connection (a PutImage of the whole frame), measured at less than half the
// frame rate of a shared-memory put here.
WindowPath ChooseWindowPath(bool hardware) {
  const char* choice = std::getenv("LUMI_GL_WINDOW");
  if (choice && *choice) return std::strcmp(choice, "0") == 0 ? WindowPath::None : WindowPath::Surface;
  return hardware ? WindowPath::Surface : WindowPath::SharedImage;
}

// Under X11, the device that draws for the X server's screen is opened on the
// X server's EGL display instead, so that its frames can be shown in windows
// straight from the GPU. Elsewhere (the offscreen platform) there are no
// native windows.
std::unique_ptr<GlContext> OpenWindowSystemContext() {
  if (!GlWindow::NativeWindows()) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  void* connection = x11 ? x11->display() : nullptr;
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!connection || !getPlatformDisplay ||
      !HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_KHR_platform_x11"))
    return nullptr;
  ShareCoresBetweenStripes();
  // Only a device whose frames go through window surfaces needs this display.
  std::unique_ptr<GlContext> context =
      OpenContext(getPlatformDisplay(EGL_PLATFORM_X11_KHR, connection, nullptr), [](const GlContext& c) {
        return ChooseWindowPath(!IsSoftwareRenderer(c.Renderer())) == WindowPath::Surface;
      });
  if (!context) return nullptr;
  context->SetWindowPath(WindowPath::Surface);
  return context;
}

// The window system's context takes the place of the device with the same
// renderer; without one it is a device of its own.
void UseWindowSystemContext(std::vector<GlDeviceRecord>& list, std::unique_ptr<GlContext> context) {
  if (!context) return;
  for (GlDeviceRecord& r : list)
    if (r.context->Renderer() == context->Renderer()) {
      delete r.context;  // unused so far: the list is being made
      r.context = context.release();
      return;
    }
  int hardware = static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& r) { return r.hardware; }));
  bool software = std::any_of(list.begin(), list.end(), [](const auto& r) { return !r.hardware; });
  Add(list, std::move(context), hardware, software);
}

std::vector<GlDeviceRecord> Enumerate() {
  std::vector<GlDeviceRecord> list;
  int hardware = 0;
  bool software = false;
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  if (getPlatformDisplay && queryDevices && HasExtension(client, "EGL_EXT_platform_device")) {
    EGLDeviceEXT devices[16];
    EGLint count = 0;
    if (queryDevices(16, devices, &count)) {
      // GPUs first, so that the hardware devices keep their numbers.
      for (int pass = 0; pass < 2; ++pass)
        for (EGLint i = 0; i < count; ++i) {
          auto queryString =
              reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
          const char* ext = queryString ? queryString(devices[i], EGL_EXTENSIONS) : nullptr;
          const bool softwareDevice = HasExtension(ext, "EGL_MESA_device_software");
          if (softwareDevice != (pass == 1)) continue;
          if (softwareDevice) ShareCoresBetweenStripes();
          Add(list, OpenContext(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr)), hardware, software);
        }
    }
  }
  if (list.empty() && getPlatformDisplay && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    ShareCoresBetweenStripes();
    Add(list, OpenContext(getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)), hardware,
        software);
  }
  UseWindowSystemContext(list, OpenWindowSystemContext());
  // The devices without a window surface of their own show their frames in
  // X11 windows through shared memory, where chosen.
  if (GlWindow::NativeWindows())
    for (GlDeviceRecord& r : list)
      if (!r.context->ShowsInWindows() && ChooseWindowPath(r.hardware) == WindowPath::SharedImage)
        r.context->SetWindowPath(WindowPath::SharedImage);
  return list;
}

}  // namespace

const std::vector<GlDeviceRecord>& GlDevices() {
  // Made once: contexts stay for the rest of the process (their devices do not
  // change while it runs).
  static const std::vector<GlDeviceRecord> devices = Enumerate();
  return devices;
}

const GlDeviceRecord* FindGlDevice(const Guid* guid) {
  const auto& list = GlDevices();
  if (guid) {
    for (const GlDeviceRecord& r : list)
      if (r.guid == *guid) return &r;
    return nullptr;
  }
  for (const GlDeviceRecord& r : list)
    if (r.hardware) return &r;
  return list.empty() ? nullptr : &list.front();
}

Guid GuidFromName(const std::string& name) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  Guid g;
  g.data1 = static_cast<std::uint32_t>(h >> 32);
  g.data2 = static_cast<std::uint16_t>(h >> 16);
  g.data3 = static_cast<std::uint16_t>(h);
  const char tag[8] = {'l', 'u', 'm', 'i', '3', 'd', 'e', 'v'};
  std::memcpy(g.data4, tag, sizeof tag);
  return g;
}

}  // namespace rm
