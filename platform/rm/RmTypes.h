#pragma once
// The vocabulary of the retained-mode engine: result codes, vectors, colours,
// device identifiers and the constants its operations take.
//
// The world is left-handed: x to the right, y up, +z into the screen. Angles are
// in radians; a positive angle about +y turns +z towards +x.
#include <cstdint>
#include <cstring>

#include "platform/WinTypes.h"

using HRESULT = std::int32_t;

inline constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
inline constexpr bool Failed(HRESULT hr) { return hr < 0; }

namespace rm {

// Results. Success is not negative.
inline constexpr HRESULT kOk = 0;
inline constexpr HRESULT kFalse = 1;  // succeeded, nothing to do
inline constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT kBadValue = static_cast<HRESULT>(0x88760301u);
inline constexpr HRESULT kBadObject = static_cast<HRESULT>(0x88760302u);
inline constexpr HRESULT kNotFound = static_cast<HRESULT>(0x88760303u);
inline constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x88760304u);
inline constexpr HRESULT kBadFile = static_cast<HRESULT>(0x88760305u);
inline constexpr HRESULT kNotInitialized = static_cast<HRESULT>(0x88760306u);
inline constexpr HRESULT kAlreadyInitialized = static_cast<HRESULT>(0x88760307u);
inline constexpr HRESULT kDeviceFailed = static_cast<HRESULT>(0x88760308u);
inline constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT kOutOfVideoMemory = static_cast<HRESULT>(0x88760309u);
inline constexpr HRESULT kInvalidParams = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT kNoSurface = static_cast<HRESULT>(0x8876030Au);
inline constexpr HRESULT kNotSupported = static_cast<HRESULT>(0x8876030Bu);
inline constexpr HRESULT kCycle = static_cast<HRESULT>(0x8876030Cu);

struct Vector {
  float x = 0, y = 0, z = 0;
};

struct Color {
  float r = 1, g = 1, b = 1;
  bool operator==(const Color&) const = default;
};

struct Box {
  Vector min, max;
};

// A device identifier. Devices are named stably; their identifiers are made
// from their names, so they stay the same from run to run.
struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0, data3 = 0;
  std::uint8_t data4[8] = {};
  bool operator==(const Guid& o) const {
    return data1 == o.data1 && data2 == o.data2 && data3 == o.data3 && std::memcmp(data4, o.data4, sizeof data4) == 0;
  }
};

// Light types.
enum class LightType { Ambient = 0, Point = 1, Spot = 2, Directional = 3 };

// How AddRotation combines the new rotation with a frame's transform.
enum class Combine {
  Replace = 0,  // the rotation becomes the whole transform (position at the origin)
  Before = 1,   // applied first, about the frame's own axes
  After = 2,    // applied last, about the parent's axes and origin
};

// LookAt: which turn is held back.
enum class Constrain { Z = 0 /* no roll about the frame's z axis */ };

// Render quality: shade mode | light mode | fill mode.
inline constexpr DWORD kShadeFlat = 0x00;
inline constexpr DWORD kShadeGouraud = 0x01;
inline constexpr DWORD kShadeMask = 0x07;
inline constexpr DWORD kLightOff = 0x00;
inline constexpr DWORD kLightOn = 0x08;
inline constexpr DWORD kLightMask = 0x38;
inline constexpr DWORD kFillPoints = 0x00;
inline constexpr DWORD kFillWireframe = 0x40;
inline constexpr DWORD kFillSolid = 0x80;
inline constexpr DWORD kFillMask = 0x1C0;
inline constexpr DWORD kRenderGouraud = kShadeGouraud | kLightOn | kFillSolid;

// Viewport clear flags.
inline constexpr DWORD kClearTarget = 0x01;
inline constexpr DWORD kClearZBuffer = 0x02;
inline constexpr DWORD kClearDirtyRects = 0x04;
inline constexpr DWORD kClearAll = kClearTarget | kClearZBuffer | kClearDirtyRects;

// Render flags of a mesh builder. A builder whose flags ask for sorted
// transparency without blending is hidden (its faces stay pickable).
inline constexpr DWORD kRenderModeBlendedTransparency = 0x01;
inline constexpr DWORD kRenderModeSortedTransparency = 0x02;
inline constexpr DWORD kRenderModeDefault = kRenderModeBlendedTransparency | kRenderModeSortedTransparency;

// Device colour models, as the device enumeration reports them (0: none).
inline constexpr DWORD kColorModelNone = 0;
inline constexpr DWORD kColorModelRgb = 2;

}  // namespace rm
