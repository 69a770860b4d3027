// The working side of the main calendar window: its commands, the context menu,
// the tool windows it opens and the private messages it receives.
#include <QContextMenuEvent>
#include <QMenu>

#include <ctime>

#include "caldb/memotools/MemoPadDlg.h"
#include "core/Lumivera2001Dlg.h"
#include "core/MainCommands.h"
#include "platform/Timing.h"
#include "settings/HomePageDlg.h"
#include "settings/TipDlg.h"
#include "shared/UserMessages.h"

using Kind = CMainToolWindows::Kind;

// Called from the constructor, before any window exists, so it only registers handlers. The
// lambdas read the shown year and month when a command arrives, not now. Commands 1 and 2 get no
// entry here; exit and search are handled by OnOK and OnCancel.
void CLumivera2001Dlg::InstallCommands() {
  using namespace maincmd;
  for (int id : {ID_THIS_MONTH, ID_PREV_YEAR, ID_NEXT_YEAR, ID_PREV_MONTH, ID_NEXT_MONTH}) {
    // The result is dereferenced unchecked, so each id in this list must have a month command. The
    // lambda copies it because the loop variable is gone when the command arrives.
    const MonthCommand command = *MonthCommandOf(id);
    OnCommandId(static_cast<UINT>(id), [this, command] { OnMonthCommand(command); });
  }
  OnCommandId(ID_YEARMONTH, [this] { m_tools.OpenYearMonth(m_shownYear, m_shownMonth); });
  OnCommandId(ID_SETTINGS, [this] { m_tools.OpenSettings(); });
  OnCommandId(ID_MEMO_LIST, [this] { m_tools.OpenMemoList(m_shownYear, m_shownMonth); });
  OnCommandId(ID_RECEIVE_MAIL, [this] { m_tools.OpenReceiveMail(); });
  OnCommandId(ID_NEW_MAIL_LIST, [this] { m_tools.OpenNewMailList(); });
  OnCommandId(ID_VERSION, [this] { CHomePageDlg(this).DoModal(); });
  OnCommandId(ID_TIPS, [this] { CTipDlg(this).DoModal(); });

  // Serves the kinds that need nothing beyond releasing their object. The kind is captured by
  // value, as the message comes long after this function has returned.
  auto closed = [this](UINT msg, Kind kind) {
    OnMessage(msg, [this, kind](WPARAM, LPARAM) {
      m_tools.Closed(kind);
      return LRESULT(0);
    });
  };
  closed(UM_SEARCHDLG_CLOSED, Kind::Search);
  closed(UM_MEMOLIST_CLOSED, Kind::MemoList);
  closed(UM_MEMOPAD_CLOSED, Kind::MemoPad);
  closed(UM_NEWMAILLIST_CLOSED, Kind::NewMailList);
  // The chosen month travels in the message parameters, so it outlives the dialog object released
  // first.
  OnMessage(UM_YEARDLG_CLOSED, [this](WPARAM year, LPARAM month) {
    m_tools.Closed(Kind::YearMonth);
    return OnJumpToMonth(year, month);
  });
  OnMessage(UM_JUMP_TO_MONTH, &CLumivera2001Dlg::OnJumpToMonth);
  // Closing the receive window leads on to the new-mail list, unless that is already open.
  OnMessage(UM_MAILRECV_CLOSED, [this](WPARAM, LPARAM) {
    m_tools.Closed(Kind::ReceiveMail);
    if (!m_tools.IsOpen(Kind::NewMailList)) m_tools.OpenNewMailList();
    return LRESULT(0);
  });
  OnOwnedMessage<CMarqueeItemList>(UM_MARQUEE_READY, [this](std::unique_ptr<CMarqueeItemList> list, LPARAM) {
    // The list travels owned; the view takes it over.
    m_view.SetMarqueeItems(std::move(list));
    return LRESULT(0);
  });
  OnMessage(UM_FPSFONT_CHANGED, [this](WPARAM which, LPARAM noFps) {
    // With 0 the font has changed and noFps is ignored; any other value means noFps carries the
    // new display setting.
    if (which == 0) {
      m_view.ResetFrameRateFont();
    } else {
      m_view.SetNoFps(static_cast<int>(noFps));
    }
    return LRESULT(0);
  });
  OnMessage(UM_MEMOFONT_CHANGED, [this](WPARAM, LPARAM) {
    // Null while no memo pad is open; there is nothing to lay out then.
    if (CMemoPadDlg* pad = m_tools.MemoPad()) pad->Relayout();
    return LRESULT(0);
  });
  OnMessage(UM_MARQUEEFONT_CHANGED, [this](WPARAM, LPARAM) {
    m_view.ResetMarkeyFont();
    return LRESULT(0);
  });
  OnMessage(UM_STREAMSPEED_CHANGED, [this](WPARAM speed, LPARAM) {
    m_view.SetStreamSpeed(static_cast<int>(speed));
    return LRESULT(0);
  });
  OnMessage(UM_READ_MAIL, [this](WPARAM, LPARAM) {
    m_view.StartMailReading();
    return LRESULT(0);
  });
  OnMessage(UM_QUERY_VERSION, [](WPARAM, LPARAM) { return kProtocolVersion; });
}

void CLumivera2001Dlg::OnMonthCommand(MonthCommand command) {
  if (m_view.IsBusy()) return;  // dropped, not queued
  const std::time_t now = GetCurrentTime();
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 101 and 0 become January 2001.
  const YearMonth today{local.tm_year + 1900, local.tm_mon + 1};
  const YearMonth next = ApplyMonthCommand(command, {m_shownYear, m_shownMonth}, today);
  ShowMonth(next.year, next.month);  // at a bound the same month is laid out again
  UpdateYearMonthText();
}

// A pair that IsShowableMonth rejects leaves the shown month as it is; the result is 0 either way.
LRESULT CLumivera2001Dlg::OnJumpToMonth(WPARAM year, LPARAM month) {
  const int y = static_cast<int>(year);
  const int m = static_cast<int>(month);
  if (IsShowableMonth(y, m)) ShowMonth(y, m);
  return 0;
}

void CLumivera2001Dlg::OnSearch() { m_tools.OpenSearch(); }

void CLumivera2001Dlg::contextMenuEvent(QContextMenuEvent* e) {
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  // (-1, -1) stands for a keyboard request: with the client origin at (100, 200) the menu opens at
  // (105, 205).
  POINT requested{-1, -1};
  if (e->reason() != QContextMenuEvent::Keyboard) requested = POINT{e->globalPos().x(), e->globalPos().y()};
  const POINT at = maincmd::ContextMenuPoint(requested, POINT{origin.x(), origin.y()});
  QMenu menu(this);
  // Posted, not sent, so the command does not run inside the menu item's own callback.
  maincmd::FillContextMenu(menu, [this](int id) { PostMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); });
  TrackContextMenu(menu, QPoint(at.x, at.y));
  e->accept();
}

// Blocks until the menu closes. An override must not keep the reference, since the menu is a local
// of the caller.
void CLumivera2001Dlg::TrackContextMenu(QMenu& menu, QPoint at) { menu.exec(at); }
