/*
 * Reports each GL device record to a callback, with RGB on its hardware or emulation side, until
 * the callback returns something other than kEnumOk.
 */
#include "platform/rm/Direct3D.h"

#include "platform/rm/GlDevices.h"

namespace rm {

HRESULT Direct3D::EnumDevices(EnumDevicesCallback callback, void* context) {
  if (!callback) return kInvalidParams;
  for (const GlDeviceRecord& d : GlDevices()) {
    DeviceDesc hardware, emulation;
    (d.hardware ? hardware : emulation).colorModel = kColorModelRgb;
    if (callback(&d.guid, d.description, d.name, hardware, emulation, context) != kEnumOk) break;
  }
  return kOk;
}

}  // namespace rm
