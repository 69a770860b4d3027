/*
 * Maps the Direct3D and DirectDraw names used by the view code onto the engine's own types and
 * constants. Nothing is computed here: each name takes its value from the rm namespace, so view
 * code should use the names and not numbers from the platform SDK.
 */
#pragma once
// The names the 3D view is written with, over our retained-mode engine: vectors,
// device identifiers, light types, render qualities, clear flags, surface
// descriptions and enumeration results.
#include "platform/rm/Direct3D.h"
#include "platform/rm/DirectDraw.h"
#include "platform/rm/RmTypes.h"

using D3DVALUE = float;
using D3DVECTOR = rm::Vector;
using GUID = rm::Guid;
using DDSURFACEDESC = rm::SurfaceDesc;

using D3DRMLIGHTTYPE = rm::LightType;
inline constexpr D3DRMLIGHTTYPE D3DRMLIGHT_AMBIENT = rm::LightType::Ambient;
inline constexpr D3DRMLIGHTTYPE D3DRMLIGHT_POINT = rm::LightType::Point;
inline constexpr D3DRMLIGHTTYPE D3DRMLIGHT_SPOT = rm::LightType::Spot;
inline constexpr D3DRMLIGHTTYPE D3DRMLIGHT_DIRECTIONAL = rm::LightType::Directional;

using D3DRMCOMBINETYPE = rm::Combine;
// These say how a new transform joins the frame's present one: replacing it, applied before it, or
// applied after it. The glyph code turns with BEFORE, so the turn happens in the glyph's own axes.
inline constexpr D3DRMCOMBINETYPE D3DRMCOMBINE_REPLACE = rm::Combine::Replace;
inline constexpr D3DRMCOMBINETYPE D3DRMCOMBINE_BEFORE = rm::Combine::Before;
inline constexpr D3DRMCOMBINETYPE D3DRMCOMBINE_AFTER = rm::Combine::After;
inline constexpr rm::Constrain D3DRMCONSTRAIN_Z = rm::Constrain::Z;

using D3DRMRENDERQUALITY = DWORD;
// A render quality is one DWORD that combines a shade, a light and a fill flag.
inline constexpr DWORD D3DRMSHADE_FLAT = rm::kShadeFlat;
inline constexpr DWORD D3DRMSHADE_GOURAUD = rm::kShadeGouraud;
inline constexpr DWORD D3DRMLIGHT_OFF = rm::kLightOff;
inline constexpr DWORD D3DRMLIGHT_ON = rm::kLightOn;
inline constexpr DWORD D3DRMFILL_WIREFRAME = rm::kFillWireframe;
inline constexpr DWORD D3DRMFILL_SOLID = rm::kFillSolid;
inline constexpr DWORD D3DRMRENDER_GOURAUD = rm::kRenderGouraud;

// CD3DRenderer clears with ALL before each render, so depths of the previous frame cannot hide
// parts of the new one.
inline constexpr DWORD D3DRMCLEAR_TARGET = rm::kClearTarget;
inline constexpr DWORD D3DRMCLEAR_ZBUFFER = rm::kClearZBuffer;
inline constexpr DWORD D3DRMCLEAR_DIRTYRECTS = rm::kClearDirtyRects;
inline constexpr DWORD D3DRMCLEAR_ALL = rm::kClearAll;

inline constexpr DWORD D3DRMRENDERMODE_BLENDEDTRANSPARENCY = rm::kRenderModeBlendedTransparency;
inline constexpr DWORD D3DRMRENDERMODE_SORTEDTRANSPARENCY = rm::kRenderModeSortedTransparency;

// The DDSD flags state which fields of a surface description are filled in; DirectDraw looks at a
// field only when its flag is set.
inline constexpr DWORD DDSD_CAPS = rm::kDescCaps;
inline constexpr DWORD DDSD_HEIGHT = rm::kDescHeight;
inline constexpr DWORD DDSD_WIDTH = rm::kDescWidth;
inline constexpr DWORD DDSD_ZBUFFERBITDEPTH = rm::kDescZBufferBitDepth;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = rm::kCapsPrimarySurface;
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = rm::kCapsOffscreenPlain;
inline constexpr DWORD DDSCAPS_3DDEVICE = rm::kCaps3DDevice;
inline constexpr DWORD DDSCAPS_VIDEOMEMORY = rm::kCapsVideoMemory;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = rm::kCapsSystemMemory;
inline constexpr DWORD DDSCAPS_ZBUFFER = rm::kCapsZBuffer;
inline constexpr DWORD DDSCL_NORMAL = rm::kCoopNormal;
// Makes a copy wait while the blitter is busy instead of returning at once with an error;
// RenderFrame copies with it.
inline constexpr DWORD DDBLT_WAIT = rm::kBltWait;

using D3DDEVICEDESC = rm::DeviceDesc;
// An enumeration callback returns OK to be called for the next device and CANCEL to stop.
inline constexpr HRESULT D3DENUMRET_OK = rm::kEnumOk;
inline constexpr HRESULT D3DENUMRET_CANCEL = rm::kEnumCancel;
