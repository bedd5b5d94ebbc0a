// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

#include "desktop/dbus/TQtStatusNotifierItem.h"
#include "desktop/presenter/TTrayIcon.h"
#include "desktop/qt/TQtTrayShell.h"
#include "desktop/qt/tray/TQtPopupMenu.h"
#include "tests/dbus/TSniWatcher.h"
#include "tests/dbus/TestBus.h"

namespace {

const QString ItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");

// The banner as the tray icon component sees it.
class TBanner : public TTrayForm {
public:
  bool Visible() const override { return FVisible; }
  void SetVisible(bool Value) override { FVisible = Value; }

private:
  bool FVisible = true;
};

// An image of one colour, 16 x 16, named by an id of its own.
int32_t Solid(const QColor& Colour)
{
  QPixmap Picture(16, 16);
  Picture.fill(Colour);
  return AddQtImage(QIcon(Picture));
}

// The item's property Name, read over the bus as a host reads it.
QVariant ItemProperty(QDBusConnection& Host, const QString& Service, const QString& Name)
{
  const QDBusMessage Reply = GetProperty(Host, Service, ItemPath, ItemInterface, Name);
  return Reply.type() == QDBusMessage::ReplyMessage ? Reply.arguments().at(0).value<QDBusVariant>().variant()
                                                    : QVariant();
}

// Call Method (x, y) on the item, as a host does on a press.
QDBusMessage Press(QDBusConnection& Host, const QString& Service, const QString& Method)
{
  QDBusMessage Call = QDBusMessage::createMethodCall(Service, ItemPath, ItemInterface, Method);
  Call << 10 << 10;
  return CallAndWait(Host, Call);
}

TEST(TQtTrayShellTest, TheIconGoesToAHostThatComesAfterTheStartAndBackToTheTray)
{
  TTestBus Bus(QStringLiteral("tray-shell"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  QDBusConnection Host = QDBusConnection::connectToBus(Bus.Address, QStringLiteral("tray-shell-host"));
  TQtTrayShell Shell(*Bus.Connection);
  TBanner Banner;
  QMenu Menu;
  Menu.addAction(QStringLiteral("Version Info"));
  TQtPopupMenu Popup(&Menu);
  TTrayApplication Application;
  Application.MainForm = &Banner;
  Application.Icon.SetImage(Solid(QColor(0x12, 0x34, 0x56)));
  auto Tray = std::make_unique<TPiconeBarreTache>(Banner, Application, Shell);
  Tray->SetMenuPop(&Popup);
  Tray->SetPetiteIconeVisible(true);
  Tray->SetHint("Tavrelo - le forfait tient");
  Tray->Loaded();

  // No host yet: the icon waits in the tray.
  ASSERT_NE(Shell.EmbeddedIcon(), nullptr);
  EXPECT_TRUE(Shell.EmbeddedIcon()->isVisible());
  EXPECT_EQ(Shell.Item(), nullptr);

  // A panel starts: the item registers with its watcher, and the embedded icon goes.
  auto Watcher = std::make_unique<TSniWatcher>(Bus);
  ASSERT_TRUE(Watcher->Serving);
  ASSERT_TRUE(WaitFor([&] { return Watcher->Items().size() == 1; })) << "the item registered with the late watcher";
  EXPECT_EQ(Watcher->Items().at(0), Bus.Connection->baseService() + ItemPath);
  EXPECT_FALSE(Shell.EmbeddedIcon()->isVisible()) << "one icon only";
  ASSERT_NE(Shell.Item(), nullptr);
  const QString Service = Shell.Item()->Service();
  EXPECT_TRUE(Service.startsWith(QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid())))
      << Service.toStdString();
  EXPECT_TRUE(Bus.HasOwner(Service));

  // What a host reads: the menu's path, the image and the tooltip.
  EXPECT_EQ(ItemProperty(Host, Service, QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
            QStringLiteral("/MenuBar"));
  EXPECT_EQ(ItemProperty(Host, Service, QStringLiteral("Id")).toString(), QStringLiteral("tavrelo"));
  EXPECT_EQ(ItemProperty(Host, Service, QStringLiteral("ItemIsMenu")).toBool(), false);
  const auto Pixmaps = qdbus_cast<TSniPixmapList>(ItemProperty(Host, Service, QStringLiteral("IconPixmap")));
  ASSERT_FALSE(Pixmaps.isEmpty());
  for (const TSniPixmap& Pixmap : Pixmaps) {
    ASSERT_EQ(Pixmap.Bytes.size(), Pixmap.Width * Pixmap.Height * 4);
    // Alpha, red, green, blue, in that order whatever the machine's byte order.
    EXPECT_EQ(Pixmap.Bytes.left(4), QByteArray("\xff\x12\x34\x56", 4));
  }
  auto Tip = qdbus_cast<TSniToolTip>(ItemProperty(Host, Service, QStringLiteral("ToolTip")));
  EXPECT_EQ(Tip.Title, QStringLiteral("Tavrelo - le forfait tient"));

  // The tooltip and the image change on the item, and hosts are told.
  TSignalRecorder NewToolTip(Host, Service, ItemPath, ItemInterface, QStringLiteral("NewToolTip"));
  TSignalRecorder NewIcon(Host, Service, ItemPath, ItemInterface, QStringLiteral("NewIcon"));
  Tray->SetHint("Tavrelo - forfait épuisé");
  TIcon Frame;
  Frame.SetImage(Solid(QColor(0xab, 0xcd, 0xef)));
  Tray->SetIcone(Frame);
  ASSERT_TRUE(WaitFor([&] { return !NewToolTip.Signals.isEmpty() && !NewIcon.Signals.isEmpty(); }));
  Tip = qdbus_cast<TSniToolTip>(ItemProperty(Host, Service, QStringLiteral("ToolTip")));
  EXPECT_EQ(Tip.Title, QString::fromUtf8("Tavrelo - forfait épuisé"));
  EXPECT_EQ(qdbus_cast<TSniPixmapList>(ItemProperty(Host, Service, QStringLiteral("IconPixmap"))).value(0).Bytes.left(4),
            QByteArray("\xff\xab\xcd\xef", 4));

  // The host's presses reach the component: a left press shows the banner, a right press pops the menu up.
  Banner.SetVisible(false);
  EXPECT_EQ(Press(Host, Service, QStringLiteral("Activate")).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(WaitFor([&] { return Banner.Visible(); }));
  EXPECT_EQ(Press(Host, Service, QStringLiteral("ContextMenu")).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(WaitFor([&] { return Menu.isVisible(); }));
  Menu.hide();

  // The panel goes: the icon is back in the tray with what changed meanwhile; the panel comes back: registered again.
  Watcher->Stop();
  ASSERT_TRUE(WaitFor([&] { return Shell.EmbeddedIcon()->isVisible(); }));
  EXPECT_FALSE(Shell.Item()->Registered());
  EXPECT_EQ(Shell.EmbeddedIcon()->toolTip(), QString::fromUtf8("Tavrelo - forfait épuisé"));
  EXPECT_EQ(Shell.EmbeddedIcon()->icon().cacheKey(), QtImage(Frame.Image()).cacheKey());
  Watcher = std::make_unique<TSniWatcher>(Bus);
  ASSERT_TRUE(WaitFor([&] { return Watcher->Items().size() == 1; })) << "registered again";
  EXPECT_FALSE(Shell.EmbeddedIcon()->isVisible());

  // The icon removed: the item leaves the bus.
  Tray.reset();
  EXPECT_FALSE(Shell.Item()->Registered());
  EXPECT_FALSE(Shell.EmbeddedIcon()->isVisible());
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-shell-host"));
}

// The tray component over Shell, with its icon of one colour added.
struct TTrayRig {
  TTrayRig(TQtTrayShell& Shell, const QColor& Colour)
  {
    Application.MainForm = &Banner;
    Application.Icon.SetImage(Solid(Colour));
    Tray = std::make_unique<TPiconeBarreTache>(Banner, Application, Shell);
    Tray->SetPetiteIconeVisible(true);
    Tray->Loaded();
  }
  TBanner Banner;
  TTrayApplication Application;
  std::unique_ptr<TPiconeBarreTache> Tray;
};

TEST(TQtTrayShellTest, AHostAtStartGetsTheItemAndNoTrayIconIsMade)
{
  TTestBus Bus(QStringLiteral("tray-shell-start"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  TSniWatcher Watcher(Bus);
  ASSERT_TRUE(Watcher.Serving);
  TQtTrayShell Shell(*Bus.Connection);
  TTrayRig Rig(Shell, Qt::red);
  ASSERT_TRUE(WaitFor([&] { return Watcher.Items().size() == 1; }));
  EXPECT_EQ(Shell.EmbeddedIcon(), nullptr) << "Qt would publish its own item beside ours";
  ASSERT_NE(Shell.Item(), nullptr);
  EXPECT_TRUE(Shell.Item()->Registered());

  // A used-up plan: the host reads that the item asks for attention, and that it no longer does.
  QDBusConnection Host = QDBusConnection::connectToBus(Bus.Address, QStringLiteral("tray-shell-start-host"));
  const QString Service = Shell.Item()->Service();
  EXPECT_EQ(ItemProperty(Host, Service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
  Shell.SetNeedsAttention(true);
  EXPECT_EQ(ItemProperty(Host, Service, QStringLiteral("Status")).toString(), QStringLiteral("NeedsAttention"));
  EXPECT_FALSE(ItemProperty(Host, Service, QStringLiteral("AttentionIconPixmap")).isNull());
  Shell.SetNeedsAttention(false);
  EXPECT_EQ(ItemProperty(Host, Service, QStringLiteral("Status")).toString(), QStringLiteral("Active"));
}

TEST(TQtTrayShellTest, AWatcherWithNoHostLeavesTheIconInTheTrayUntilAHostRegisters)
{
  TTestBus Bus(QStringLiteral("tray-shell-hostless"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  TSniWatcher Watcher(Bus, {QStringLiteral("--no-host")});
  ASSERT_TRUE(Watcher.Serving);
  TQtTrayShell Shell(*Bus.Connection);
  TTrayRig Rig(Shell, Qt::blue);
  // Nothing would show an item: the icon waits in the tray.
  ASSERT_NE(Shell.EmbeddedIcon(), nullptr);
  EXPECT_TRUE(Shell.EmbeddedIcon()->isVisible());
  EXPECT_TRUE(Watcher.Items().isEmpty());

  // The panel's host registers with the watcher: the icon moves to the item.
  QDBusConnection Host = QDBusConnection::connectToBus(Bus.Address, QStringLiteral("tray-shell-hostless-host"));
  QDBusMessage Register = QDBusMessage::createMethodCall(SniWatcherName, QStringLiteral("/StatusNotifierWatcher"),
                                                         SniWatcherName, QStringLiteral("RegisterStatusNotifierHost"));
  Register << QStringLiteral("org.kde.StatusNotifierHost-1");
  EXPECT_EQ(CallAndWait(Host, Register).type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(WaitFor([&] { return Watcher.Items().size() == 1; }));
  EXPECT_FALSE(Shell.EmbeddedIcon()->isVisible());
  QDBusConnection::disconnectFromBus(QStringLiteral("tray-shell-hostless-host"));
}

TEST(TQtTrayShellTest, AShellOverALaterBusPlacesTheIconOnlyOnceStarted)
{
  TTestBus Bus(QStringLiteral("tray-shell-later"));
  ASSERT_TRUE(Bus.Connection->isConnected());
  TSniWatcher Watcher(Bus);
  ASSERT_TRUE(Watcher.Serving);
  int Opened = 0;
  TQtTrayShell Shell(TLazyBus([&] {
    ++Opened;
    return *Bus.Connection;
  }));
  TTrayRig Rig(Shell, Qt::green);
  QCoreApplication::processEvents();
  // Before the start nothing touches the bus, and no tray icon is made, which would fix Qt's choice for good.
  EXPECT_EQ(Opened, 0);
  EXPECT_EQ(Shell.EmbeddedIcon(), nullptr);
  EXPECT_EQ(Shell.Item(), nullptr);
  EXPECT_FALSE(Shell.HostWatch().Known());

  Shell.Start();
  EXPECT_EQ(Opened, 1);
  ASSERT_TRUE(WaitFor([&] { return Watcher.Items().size() == 1; })) << "the icon added before the start was placed";
  EXPECT_EQ(Shell.EmbeddedIcon(), nullptr);
  EXPECT_TRUE(Shell.HostWatch().Present());
}

} // namespace

