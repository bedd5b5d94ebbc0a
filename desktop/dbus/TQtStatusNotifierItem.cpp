// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dbus/TQtStatusNotifierItem.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QImage>
#include <QWidget>
#include <QtEndian>

#include "desktop/dbus/TQtTrayHostWatch.h"

namespace {

// Object path for the item; Register exports it before taking a bus name, and Withdraw unregisters
// the same path.
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
// Menu() answers this path only while a menu exporter exists.
const QString MenuPath = QStringLiteral("/MenuBar");
// Tries at a free bus name before giving up: another item of this process may hold the first ones.
constexpr int NameTries = 16;

void RegisterItemTypes()
{
  // A function-local static runs the lambda once per process, however many items are built, so the
  // three types are registered with D-Bus before a host reads a property of them.
  static const bool Registered = [] {
    qDBusRegisterMetaType<TSniPixmap>();
    qDBusRegisterMetaType<TSniPixmapList>();
    qDBusRegisterMetaType<TSniToolTip>();
    return true;
  }();
  (void)Registered;
}

} // namespace

// Writes the fields in the (iiay) order; operator>> must read them back in the same order.
QDBusArgument& operator<<(QDBusArgument& Argument, const TSniPixmap& Pixmap)
{
  Argument.beginStructure();
  Argument << Pixmap.Width << Pixmap.Height << Pixmap.Bytes;
  Argument.endStructure();
  return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TSniPixmap& Pixmap)
{
  Argument.beginStructure();
  Argument >> Pixmap.Width >> Pixmap.Height >> Pixmap.Bytes;
  Argument.endStructure();
  return Argument;
}

// Marshals (sa(iiay)ss); each element of Pixmaps goes through the TSniPixmap operator above.
QDBusArgument& operator<<(QDBusArgument& Argument, const TSniToolTip& Tip)
{
  Argument.beginStructure();
  Argument << Tip.IconName << Tip.Pixmaps << Tip.Title << Tip.Description;
  Argument.endStructure();
  return Argument;
}

const QDBusArgument& operator>>(const QDBusArgument& Argument, TSniToolTip& Tip)
{
  Argument.beginStructure();
  Argument >> Tip.IconName >> Tip.Pixmaps >> Tip.Title >> Tip.Description;
  Argument.endStructure();
  return Argument;
}

TSniPixmapList SniPixmaps(const QIcon& Icon)
{
  // A null icon answers an empty list, which IconPixmap then publishes as an empty array.
  TSniPixmapList Pixmaps;
  if (Icon.isNull())
    return Pixmaps;
  QList<QSize> Sizes = Icon.availableSizes();
  // An icon that names no sizes is rendered at four usual tray sizes instead.
  if (Sizes.isEmpty())
    Sizes = {QSize(16, 16), QSize(22, 22), QSize(32, 32), QSize(48, 48)};
  for (const QSize& Size : Sizes) {
    // After the ARGB32 conversion each pixel is one quint32 of 0xAARRGGBB in host order, whatever
    // the pixmap's own format; an image the icon cannot give is skipped.
    const QImage Image = Icon.pixmap(Size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (Image.isNull())
      continue;
    TSniPixmap Pixmap{Image.width(), Image.height(), QByteArray()};
    // Four bytes a pixel: a 22×22 image takes 22*22*4 = 1936 bytes. The width is widened to
    // qsizetype before the multiplication.
    Pixmap.Bytes.resize(qsizetype(Image.width()) * Image.height() * 4);
    auto* Out = reinterpret_cast<uchar*>(Pixmap.Bytes.data());
    for (int Y = 0; Y < Image.height(); ++Y) {
      const auto* Line = reinterpret_cast<const quint32*>(Image.constScanLine(Y));
      for (int X = 0; X < Image.width(); ++X, Out += 4)
        qToBigEndian<quint32>(Line[X], Out);
    }
    Pixmaps.append(Pixmap);
  }
  return Pixmaps;
}

TQtStatusNotifierItem::TQtStatusNotifierItem(const QDBusConnection& Bus, QObject* Parent) : QObject(Parent), FBus(Bus)
{
  RegisterItemTypes();
}

TQtStatusNotifierItem::~TQtStatusNotifierItem()
{
  // Gives back the name and the object path, so that the path no longer leads to this object once
  // it is destroyed.
  Withdraw();
}

bool TQtStatusNotifierItem::Register()
{
  if (!FBus.isConnected() || FBus.interface() == nullptr)
    return false;
  // With a name already held, a later call skips straight to the watcher call, so the name and the
  // objects are taken only once.
  if (FService.isEmpty()) {
    // The objects first, so that a host that reads the item as soon as its name appears finds them.
    if (!FBus.registerObject(ItemPath, this,
                             QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals |
                                 QDBusConnection::ExportAllProperties))
      return false;
    FExported = true;
    if (FMenu)
      FMenu->Export(FBus, MenuPath);
    // Shared by every item of the process and raised on each try. For two items of pid 4242 the
    // first takes ...-4242-1 and the second tries ...-4242-2, so no suffix is asked for twice.
    static int Instances = 0;
    for (int Try = 0; Try < NameTries && FService.isEmpty(); ++Try) {
      const QString Name = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(++Instances);
      // DontQueueService makes an owned name fail at once instead of queueing;
      // DontAllowReplacement keeps another connection from taking the name later.
      const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> Reply = FBus.interface()->registerService(
          Name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
      if (Reply.isValid() && Reply.value() == QDBusConnectionInterface::ServiceRegistered)
        FService = Name;
    }
    if (FService.isEmpty()) {
      // Unregisters the objects exported above, so that a later Register starts afresh.
      Withdraw();
      return false;
    }
  }
  QDBusMessage Call = QDBusMessage::createMethodCall(TQtTrayHostWatch::WatcherService(), TQtTrayHostWatch::WatcherPath(),
                                                     TQtTrayHostWatch::WatcherService(),
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  Call << FService;
  // With no watcher running, the call fails rather than starting one. The reply is not awaited, so
  // true means only that the name and the objects are held.
  Call.setAutoStartService(false);
  FBus.asyncCall(Call);
  return true;
}

void TQtStatusNotifierItem::Withdraw()
{
  if (!FBus.isConnected())
    return;
  if (!FService.isEmpty())
    FBus.unregisterService(FService);
  FService.clear();
  // The menu is withdrawn before the item's own path.
  if (FMenu)
    FMenu->Withdraw();
  if (FExported)
    FBus.unregisterObject(ItemPath);
  FExported = false;
}

void TQtStatusNotifierItem::SetIcon(const QIcon& Icon)
{
  // Compares cache keys, so only the same icon or a copy of it is ignored; a new QIcon with the
  // same look still emits NewIcon.
  if (Icon.cacheKey() == FIcon.cacheKey())
    return;
  FIcon = Icon;
  // Drops the cached images; IconPixmap renders the new icon only when a host next reads it.
  FPixmapsKnown = false;
  emit NewIcon();
}

void TQtStatusNotifierItem::SetToolTipText(const QString& Text)
{
  if (Text == FToolTip)
    return;
  FToolTip = Text;
  emit NewToolTip();
}

void TQtStatusNotifierItem::SetNeedsAttention(bool Attention)
{
  if (Attention == FNeedsAttention)
    return;
  FNeedsAttention = Attention;
  // Status() already reads the new flag, so the signal carries "NeedsAttention" or "Active".
  emit NewStatus(Status());
}

void TQtStatusNotifierItem::SetMenu(QMenu* Menu)
{
  if (FMenu && FMenu->Menu() == Menu)
    return;
  FMenu.reset();
  if (Menu != nullptr) {
    FMenu = std::make_unique<TQtDBusMenuExporter>(Menu);
    // An item that is not yet registered exports the menu in Register, right after its own object.
    if (Registered())
      FMenu->Export(FBus, MenuPath);
  }
  emit NewMenu();
}

QString TQtStatusNotifierItem::Title() const
{
  const QString Name = QCoreApplication::applicationName();
  // Falls back to the Id "tavrelo" when no application name is set.
  return Name.isEmpty() ? Id() : Name;
}

int TQtStatusNotifierItem::WindowId() const
{
  // 0 when no window is named or the window was destroyed, since the QPointer then reads null.
  return FWindow != nullptr ? static_cast<int>(FWindow->internalWinId()) : 0;
}

TSniPixmapList TQtStatusNotifierItem::IconPixmap() const
{
  // Renders on first read after a change and caches; the cache is mutable so the const property
  // getter can fill it.
  if (!FPixmapsKnown) {
    FPixmaps = SniPixmaps(FIcon);
    FPixmapsKnown = true;
  }
  return FPixmaps;
}

TSniToolTip TQtStatusNotifierItem::ToolTip() const
{
  // Only the title is filled; the icon name, images and description stay empty.
  return TSniToolTip{QString(), {}, FToolTip, QString()};
}

QDBusObjectPath TQtStatusNotifierItem::Menu() const
{
  return QDBusObjectPath(FMenu ? MenuPath : QStringLiteral("/NO_DBUSMENU"));
}

// The host's coordinates are dropped; each press becomes a plain signal for the owner.
void TQtStatusNotifierItem::Activate(int, int)
{
  emit PressedPrimary();
}

void TQtStatusNotifierItem::SecondaryActivate(int, int)
{
  emit PressedSecondary();
}

void TQtStatusNotifierItem::ContextMenu(int, int)
{
  emit PressedContext();
}

void TQtStatusNotifierItem::Scroll(int, const QString&)
{
  // The icon has nothing to change on a scroll.
}
