#pragma once
// The 3D devices of the machine, as a DirectDraw object lists them: one
// "OpenGL" device per GPU whose driver answers (numbered from the second on)
// and "Software" for the software rasteriser. Names and identifiers are
// stable; no version string takes part in them.
#include <string>

#include "platform/rm/Object.h"

namespace rm {

struct DeviceDesc {
  DWORD colorModel = kColorModelNone;  // kColorModelNone: this side cannot render
};

// Enumeration callback results.
inline constexpr HRESULT kEnumCancel = 0;
inline constexpr HRESULT kEnumOk = 1;

// Called once per device with its identifier, description, name, and what it
// offers as hardware and as emulation.
using EnumDevicesCallback = HRESULT (*)(const Guid* guid, const std::string& description, const std::string& name,
                                        const DeviceDesc& hardware, const DeviceDesc& emulation, void* context);

class Direct3D : public Object {
 public:
  const char* GetClassName() const override { return "Direct3D"; }
  HRESULT EnumDevices(EnumDevicesCallback callback, void* context);
};

}  // namespace rm
