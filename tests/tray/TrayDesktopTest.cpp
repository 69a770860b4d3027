// The real tray manager on a desktop with a real tray: an X11 system tray that
// docks its icon and is clicked with the pointer, and a StatusNotifierItem host
// whose calls come over a real session bus. The main program is the recording
// stand-in, so the starts show what each click did.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "platform/WindowFind.h"
#include "platform/Wnd.h"
#include "tests/support/ProgramFolder.h"
#include "tests/tray/StatusNotifierWatcher.h"
#include "tests/tray/TrayDesktop.h"
#include "tests/tray/TrayTestSupport.h"

namespace {

using traytest::WaitUntil;
using Starts = std::vector<std::string>;

const char* const kManager = "Lumivera2001 Manager";

class TrayOnADesktop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(lumitest::CopyProgram("Traymate", folder.Dir())); }
  // The desktop of this test, with its tray.
  void OnDesktop(traytest::Desktop::Tray tray) {
    desktopOwned = std::make_unique<traytest::Desktop>(tray);
    ASSERT_EQ(desktopOwned->Error(), "");
  }
  void TearDown() override {
    for (auto& tray : trays) {
      if (tray->state() == QProcess::NotRunning) continue;
      tray->kill();
      tray->waitForFinished(5000);
    }
  }
  QProcess& StartTraymate() {
    trays.push_back(lumitest::StartProgram(folder.Dir(), "Traymate", {}, desktop().Env()));
    EXPECT_TRUE(trays.back()->waitForStarted(5000));
    return *trays.back();
  }
  static bool ManagerRuns() { return FindWindow("#32770", kManager) != nullptr; }
  void Xdo(const QStringList& args) { desktop().Run("xdotool", args); }
  void Keys(const QStringList& keys) { Xdo(QStringList{"key", "--delay", "50"} + keys); }
  bool WaitForMenu(const QString& windowClass = "Traymate") {
    if (WaitUntil([&] { return desktop().ShownMenus(windowClass) == 1; })) return true;
    ADD_FAILURE() << desktop().Run("xwininfo", {"-root", "-tree"});
    return false;
  }
  traytest::Desktop& desktop() { return *desktopOwned; }

  std::unique_ptr<traytest::Desktop> desktopOwned;
  traytest::StandInFolder folder;
  std::vector<std::unique_ptr<QProcess>> trays;
};

using X11Tray = TrayOnADesktop;

TEST_F(X11Tray, APressShowsTheMenuADoubleClickStartsTheCalendarAndExitTakesTheIcon) {
  ASSERT_NO_FATAL_FAILURE(OnDesktop(traytest::Desktop::kX11Tray));
  QProcess& tray = StartTraymate();
  // The tray lays its icons out after it has taken them in: the place counts once
  // it holds still.
  std::optional<QPoint> icon, before;
  ASSERT_TRUE(WaitUntil([&] {
    before = std::exchange(icon, desktop().DockedIcon());
    return icon && icon == before;
  }));
  const QStringList at = {"mousemove", QString::number(icon->x()), QString::number(icon->y())};
  // The pointer leaves the icon after each click, so that no tip shows.
  const QStringList away = {"mousemove", "0", "400"};

  // A left press, once no second click followed, shows the menu; its second
  // command is the settings run.
  Xdo(at + QStringList{"click", "1"} + away);
  ASSERT_TRUE(WaitForMenu());
  Keys({"Down", "Down", "Return"});
  EXPECT_EQ(folder.WaitForStarts(1), (Starts{"1:/c"}));

  // A right press shows it at once.
  Xdo(at + QStringList{"click", "3"} + away);
  ASSERT_TRUE(WaitForMenu());
  Keys({"Down", "Down", "Return"});
  EXPECT_EQ(folder.WaitForStarts(2), (Starts{"1:/c", "1:/c"}));

  // A double click starts the calendar and shows no menu, not even for a moment.
  ASSERT_TRUE(WaitUntil([&] { return desktop().ShownMenus() == 0; }));
  traytest::MapWatch maps(desktop());
  Xdo(at + QStringList{"click", "--repeat", "2", "--delay", "120", "1"} + away);
  EXPECT_EQ(folder.WaitForStarts(3), (Starts{"1:/c", "1:/c", "0:"}));
  WaitUntil([] { return false; }, 1000);  // past the double-click interval
  EXPECT_EQ(maps.Maps(), 0);
  EXPECT_EQ(desktop().ShownMenus(), 0);

  // "終了", the menu's last command, ends the program and takes the icon away.
  Xdo(at + QStringList{"click", "3"} + away);
  ASSERT_TRUE(WaitForMenu());
  Keys({"Up", "Return"});
  ASSERT_TRUE(tray.waitForFinished(10000));
  EXPECT_EQ(tray.exitCode(), 0);
  EXPECT_FALSE(desktop().DockedIcon().has_value());
  EXPECT_EQ(folder.Starts().size(), 3u);
}

TEST_F(X11Tray, ATrayThatStartsLaterGetsTheIconAndASecondCopyStillEnds) {
  ASSERT_NO_FATAL_FAILURE(OnDesktop(traytest::Desktop::kNoTrayYet));
  QProcess& first = StartTraymate();
  ASSERT_TRUE(WaitUntil(ManagerRuns));
  QProcess& second = StartTraymate();
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(second.readAllStandardError().toStdString(), "");
  EXPECT_EQ(first.state(), QProcess::Running);

  ASSERT_TRUE(desktop().StartTray()) << desktop().Error();
  EXPECT_TRUE(WaitUntil([&] { return desktop().DockedIcon().has_value(); }));

  PostMessage(FindWindow("#32770", kManager), WM_COMMAND, 1, 0);
  ASSERT_TRUE(first.waitForFinished(10000));
  const std::string err = first.readAllStandardError().toStdString();
  const std::string said = "no notification area";
  ASSERT_NE(err.find(said), std::string::npos) << err;
  EXPECT_EQ(err.find(said, err.find(said) + 1), std::string::npos) << err;
}

// One entry of a menu as a StatusNotifierItem host reads it over the bus.
struct HostMenuEntry {
  int id = 0;
  QString label;  // "-" for a separator
  std::vector<HostMenuEntry> items;
};

void ReadLayout(const QDBusArgument& arg, HostMenuEntry* entry) {
  QVariantMap properties;
  arg.beginStructure();
  arg >> entry->id >> properties;
  entry->label = properties.value("type").toString() == "separator" ? "-" : properties.value("label").toString();
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    entry->items.emplace_back();
    ReadLayout(qvariant_cast<QDBusArgument>(child.variant()), &entry->items.back());
  }
  arg.endArray();
  arg.endStructure();
}

std::vector<QString> Labels(const std::vector<HostMenuEntry>& entries) {
  std::vector<QString> labels;
  for (const HostMenuEntry& e : entries) labels.push_back(e.label);
  return labels;
}

class StatusNotifierHost : public TrayOnADesktop {
 protected:
  // A desktop without a tray, whose host is the test.
  void SetUp() override {
    TrayOnADesktop::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(OnDesktop(traytest::Desktop::kNoTrayYet));
    watcher = std::make_unique<traytest::StatusNotifierWatcher>(desktop().BusAddress());
  }
  void TearDown() override {
    TrayOnADesktop::TearDown();
    watcher.reset();
  }
  bool WaitForItem() {
    return WaitUntil([&] { return !watcher->Items().isEmpty(); });
  }
  // A call to the registered item, as the host makes it.
  QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(watcher->Items().first(), path, interface, method);
    call.setArguments(args);
    return watcher->Bus().call(call, QDBus::Block, 5000);
  }
  QDBusMessage CallItem(const QString& method) {
    return Call("/StatusNotifierItem", "org.kde.StatusNotifierItem", method, {0, 0});
  }

  std::unique_ptr<traytest::StatusNotifierWatcher> watcher;
};

TEST_F(StatusNotifierHost, ItsMenuRequestAndActivationShowTheRealMenu) {
  ASSERT_TRUE(watcher->Start());
  QProcess& tray = StartTraymate();
  ASSERT_TRUE(WaitForItem());

  // A host that draws the menu itself finds the real one behind the item.
  const QDBusMessage menuPath =
      Call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get", {"org.kde.StatusNotifierItem", "Menu"});
  ASSERT_EQ(menuPath.type(), QDBusMessage::ReplyMessage) << menuPath.errorMessage().toStdString();
  const QString path =
      qvariant_cast<QDBusObjectPath>(menuPath.arguments().at(0).value<QDBusVariant>().variant()).path();
  ASSERT_NE(path, "/NO_DBUSMENU");
  const QDBusMessage layout = Call(path, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList{}});
  ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
  HostMenuEntry root;
  ReadLayout(qvariant_cast<QDBusArgument>(layout.arguments().at(1)), &root);
  ASSERT_EQ(Labels(root.items),
            (std::vector<QString>{"Lumivera2001 起動", "-", "動作設定", "電子メール", "-", "バージョン情報", "終了"}));
  EXPECT_EQ(Labels(root.items[3].items), (std::vector<QString>{"メール受信", "-", "新着メール表示", "既着メール表示"}));
  // Choosing a command there runs it.
  const QDBusMessage clicked = Call(path, "com.canonical.dbusmenu", "Event",
                                    {root.items[2].id, "clicked", QVariant::fromValue(QDBusVariant(0)), 0u});
  EXPECT_EQ(clicked.type(), QDBusMessage::ReplyMessage) << clicked.errorMessage().toStdString();
  EXPECT_EQ(folder.WaitForStarts(1), (Starts{"1:/c"}));

  // A host that asks the item to show its menu gets it on the screen.
  EXPECT_EQ(CallItem("ContextMenu").type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(WaitForMenu());
  Keys({"Down", "Down", "Return"});
  EXPECT_EQ(folder.WaitForStarts(2), (Starts{"1:/c", "1:/c"}));

  // Activation behaves as the press: the menu, at once (such a host knows no
  // double click).
  ASSERT_TRUE(WaitUntil([&] { return desktop().ShownMenus() == 0; }));
  EXPECT_EQ(CallItem("Activate").type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(WaitForMenu());
  Keys({"Down", "Return"});
  EXPECT_EQ(folder.WaitForStarts(3), (Starts{"1:/c", "1:/c", "0:"}));

  // "終了" from the host's menu ends the program.
  Call(path, "com.canonical.dbusmenu", "Event",
       {root.items[6].id, "clicked", QVariant::fromValue(QDBusVariant(0)), 0u});
  ASSERT_TRUE(tray.waitForFinished(10000));
  EXPECT_EQ(tray.exitCode(), 0);
}

TEST_F(StatusNotifierHost, AHostThatStartsLaterGetsTheItem) {
  QProcess& tray = StartTraymate();
  ASSERT_TRUE(WaitUntil(ManagerRuns));
  ASSERT_TRUE(watcher->Start());
  ASSERT_TRUE(WaitForItem());
  EXPECT_EQ(CallItem("Activate").type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(WaitForMenu());
  Keys({"Down", "Return"});
  EXPECT_EQ(folder.WaitForStarts(1), (Starts{"0:"}));
  PostMessage(FindWindow("#32770", kManager), WM_COMMAND, 1, 0);
  ASSERT_TRUE(tray.waitForFinished(10000));
}

// The real host of the test desktops, which draws the item in its panel, shows
// the item's menu itself at a right click and activates the item at a left one.
using RealStatusNotifierHost = TrayOnADesktop;

TEST_F(RealStatusNotifierHost, ARightClickShowsTheRealMenuAndALeftClickBehavesAsThePress) {
  ASSERT_NO_FATAL_FAILURE(OnDesktop(traytest::Desktop::kStatusNotifierHost));
  QProcess& tray = StartTraymate();
  ASSERT_TRUE(WaitUntil(ManagerRuns));
  std::optional<QPoint> icon;
  ASSERT_TRUE(WaitUntil([&] { return (icon = desktop().HostIcon()).has_value(); }));
  const QStringList at = {"mousemove", QString::number(icon->x()), QString::number(icon->y())};
  const QStringList away = {"mousemove", "0", "0"};

  // The host's own menu holds the real commands: its second is the settings run.
  const QString host = "gtk-sni-tray-standalone";
  ASSERT_TRUE(WaitUntil([&] {
    Xdo(at + QStringList{"click", "3"} + away);
    return WaitUntil([&] { return desktop().ShownMenus(host) == 1; }, 1000);
  }));
  Keys({"Down", "Down", "Return"});
  EXPECT_EQ(folder.WaitForStarts(1), (Starts{"1:/c"}));

  // A left click activates the item: the tray manager's menu, at once.
  ASSERT_TRUE(WaitUntil([&] { return desktop().ShownMenus(host) == 0; }));
  Xdo(at + QStringList{"click", "1"} + away);
  ASSERT_TRUE(WaitForMenu());
  Keys({"Down", "Return"});
  EXPECT_EQ(folder.WaitForStarts(2), (Starts{"1:/c", "0:"}));

  PostMessage(FindWindow("#32770", kManager), WM_COMMAND, 1, 0);
  ASSERT_TRUE(tray.waitForFinished(10000));
}

}  // namespace
