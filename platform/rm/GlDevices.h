#pragma once
// The EGL devices that render: found once per process. A device is "hardware"
// when its GL renderer is a GPU driver and "software" for Mesa's rasterisers.
#include <string>
#include <vector>

#include "platform/rm/RmTypes.h"

namespace rm {

class GlContext;

struct GlDeviceRecord {
  std::string name;         // "OpenGL", "OpenGL 2", ... or "Software"
  std::string description;  // stable text, no versions
  Guid guid;
  bool hardware = false;
  GlContext* context = nullptr;  // lives for the rest of the process
};

const std::vector<GlDeviceRecord>& GlDevices();
// The record of an identifier; for nullptr the first hardware device, else the
// software one. nullptr when there is none.
const GlDeviceRecord* FindGlDevice(const Guid* guid);
Guid GuidFromName(const std::string& name);

}  // namespace rm
