#pragma once
// The window a 3D view is made in, as the calendar window's template has it: the
// placeholder control 2001, whose place the view takes.
#include <QRect>

#include "platform/Wnd.h"

namespace lumitest {

class ViewHost : public CWnd {
 public:
  // A window of `width` x `height` with the placeholder at `place` (by default
  // the whole window); its handle exists.
  ViewHost(int width, int height) : ViewHost(width, height, QRect(0, 0, width, height)) {}
  ViewHost(int width, int height, const QRect& place);
};

}  // namespace lumitest
