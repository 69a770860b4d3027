#pragma once
// What the main calendar window's commands need beyond the window: the tool-tip
// strings of its controls and commands, the place of the context menu, and the
// context menu itself (menu 144).
#include <functional>
#include <string>

#include "platform/WinTypes.h"

class QMenu;
class QWidget;

namespace maincmd {

// Command ids of the main window (the toolbar's and the context menu's).
enum : int {
  ID_EXIT = 1,
  ID_SEARCH = 2,
  ID_VERSION = 3,
  ID_TIPS = 4,
  ID_SETTINGS = 1003,
  ID_YEARMONTH = 1007,
  ID_PREV_YEAR = 1010,
  ID_NEXT_YEAR = 1011,
  ID_THIS_MONTH = 1012,
  ID_PREV_MONTH = 1013,
  ID_NEXT_MONTH = 1014,
  ID_MEMO_LIST = 1031,
  ID_RECEIVE_MAIL = 1112,
  ID_NEW_MAIL_LIST = 1115,
  ID_VIEW = 2001,
};

// The string number of the tip of a control or command id; 0: no tip.
UINT ToolTipStringOf(int id);
// Its text from the string table (CP932); empty: no tip.
std::string ToolTipTextOf(int id);

// Where the context menu opens: at the mouse, or, asked for from the keyboard
// (-1, -1), 5 pixels right of and below the client area's top-left corner.
POINT ContextMenuPoint(POINT requested, POINT clientOriginOnScreen);

// Menu 144's first popup, each item sending its command id.
void FillContextMenu(QMenu& menu, const std::function<void(int)>& send);

}  // namespace maincmd
