/*
 * Registers the sized placeholder as control 2001 before it creates the window's handle.
 */
#include "tests/support/ViewHost.h"

#include <QFrame>

namespace lumitest {

ViewHost::ViewHost(int width, int height, const QRect& place) {
  resize(width, height);
  auto* placeholder = new QFrame(this);
  placeholder->setGeometry(place);
  SetDlgItem(2001, placeholder);
  CreateHandle();
}

}  // namespace lumitest
