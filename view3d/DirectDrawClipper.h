#pragma once
// The clipper that keeps copies to the screen inside one window.
#include "view3d/RmWrapper.h"

class CDirectDrawWindow;

class CDirectDrawClipper : public CRmWrapper<rm::Clipper> {
 public:
  BOOL Create(CDirectDrawWindow* window, HWND hwnd);
};
