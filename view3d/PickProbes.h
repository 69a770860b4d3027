#pragma once
// Where a click looks for a glyph: around the clicked point, never on it. At
// the distances 1 to 5, in this order: below, right, above, left. The first
// probe that finds something ends the search.
#include <array>
#include <functional>

#include "platform/WinTypes.h"

class CDirect3DRMMeshBuilder3;

inline constexpr int kPickProbeCount = 20;

// The probe points of a click at (x, y), in the order they are tried.
std::array<POINT, kPickProbeCount> PickProbePoints(int x, int y);

// The first hit of pick at the probe points of (x, y), or nullptr.
CDirect3DRMMeshBuilder3* PickAroundPoint(int x, int y, const std::function<CDirect3DRMMeshBuilder3*(int, int)>& pick);
