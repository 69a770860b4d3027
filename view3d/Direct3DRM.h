#pragma once
// The retained-mode main interface, held once for the whole process. Every
// creating operation of every wrapper goes through it.
#include "platform/rm/Engine.h"
#include "view3d/RmWrapper.h"

class CDirect3DRM : public CRmWrapper<rm::Engine> {
 public:
  // Starts the engine; holds nothing when it does not start.
  CDirect3DRM();

  // Test hook: holds nothing (as when the engine failed to start) or starts
  // again.
  void SetAvailableForTesting(bool available);
};

// The process-wide object, made during static initialisation. Its
// GetInterface() is nullptr when retained mode could not start: the calendar
// run then refuses to start and no wrapper is used.
CDirect3DRM& GetDirect3DRM();
