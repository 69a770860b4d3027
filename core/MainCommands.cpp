/*
 * Turns command ids into tool-tip text and builds the main window's context menu. It keeps no
 * state and knows no window: a chosen item hands its id to the callback given to FillContextMenu,
 * and the caller decides what the id does. Tip text takes two steps, from id to string number and
 * from there to the string table.
 */
#include "core/MainCommands.h"

#include <QMenu>

#include "platform/Cp932.h"
#include "platform/Resources.h"

namespace maincmd {

UINT ToolTipStringOf(int id) {
  switch (id) {
    case ID_EXIT:
      return 119;
    case ID_PREV_MONTH:
      return 108;
    case ID_PREV_YEAR:
      return 109;
    case ID_NEXT_MONTH:
      return 110;
    case ID_NEXT_YEAR:
      return 111;
    case ID_THIS_MONTH:
      return 112;
    case ID_VIEW:
      return 113;
    case ID_SETTINGS:
      return 114;
    case ID_YEARMONTH:
      return 1007;
    case ID_SEARCH:
      return 130;
    case ID_MEMO_LIST:
      return 5707;
    case ID_VERSION:
      return 3020;
    case ID_TIPS:
      return 3022;
    default:
      return 0;
  }
}

std::string ToolTipTextOf(int id) {
  // Zero is caught here, so the string table is never asked for string 0.
  const UINT string = ToolTipStringOf(id);
  return string == 0 ? std::string() : LoadString(string);
}

POINT ContextMenuPoint(POINT requested, POINT clientOriginOnScreen) {
  // Both coordinates must be -1, since one alone can be a real point on a monitor left of or above
  // the primary. A client origin of (200, 100) gives (205, 105).
  if (requested.x == -1 && requested.y == -1) return POINT{clientOriginOnScreen.x + 5, clientOriginOnScreen.y + 5};
  return requested;
}

void FillContextMenu(QMenu& menu, const std::function<void(int)>& send) {
  auto item = [&send](QMenu& m, int id, const char* utf8) {
    QAction* a = m.addAction(cp932::ToQString(cp932::FromUtf8(utf8)));
    a->setData(id);
    // The connection keeps its own copy of send, so the items still work after this function
    // returns.
    QObject::connect(a, &QAction::triggered, [send, id] { send(id); });
  };
  auto sub = [&menu](const char* utf8) { return menu.addMenu(cp932::ToQString(cp932::FromUtf8(utf8))); };
  item(menu, ID_SETTINGS, "動作設定");
  QMenu* calendar = sub("カレンダー");
  item(*calendar, ID_PREV_YEAR, "前年のカレンダー");
  item(*calendar, ID_PREV_MONTH, "前月のカレンダー");
  item(*calendar, ID_THIS_MONTH, "今月のカレンダー");
  item(*calendar, ID_NEXT_MONTH, "次月のカレンダー");
  item(*calendar, ID_NEXT_YEAR, "次年のカレンダー");
  item(*calendar, ID_YEARMONTH, "年月を直接指定する");
  QMenu* search = sub("検索");
  item(*search, ID_SEARCH, "メモ検索");
  item(*search, ID_MEMO_LIST, "メモ一覧");
  QMenu* mail = sub("電子メール");
  item(*mail, ID_RECEIVE_MAIL, "メール受信");
  item(*mail, ID_NEW_MAIL_LIST, "新着メール一覧");
  menu.addSeparator();
  item(menu, ID_TIPS, "つれづれなるままに");
  item(menu, ID_VERSION, "バージョン情報");
  menu.addSeparator();
  item(menu, ID_EXIT, "終了");
}

}  // namespace maincmd
