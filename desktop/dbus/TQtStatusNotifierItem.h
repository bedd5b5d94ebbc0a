// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon as a StatusNotifierItem (org.kde.StatusNotifierItem) with its menu over com.canonical.dbusmenu.
#pragma once
#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "desktop/dbus/TQtDBusMenuExporter.h"

class QWidget;

// One image of an item, (iiay): width, height, then ARGB32 pixels in network byte order.
struct TSniPixmap {
  int Width = 0;
  int Height = 0;
  QByteArray Bytes;
};
using TSniPixmapList = QList<TSniPixmap>;
// An item's tooltip, (sa(iiay)ss): icon name, images, title, description.
struct TSniToolTip {
  QString IconName;
  TSniPixmapList Pixmaps;
  QString Title;
  QString Description;
};

QDBusArgument& operator<<(QDBusArgument& Argument, const TSniPixmap& Pixmap);
const QDBusArgument& operator>>(const QDBusArgument& Argument, TSniPixmap& Pixmap);
QDBusArgument& operator<<(QDBusArgument& Argument, const TSniToolTip& Tip);
const QDBusArgument& operator>>(const QDBusArgument& Argument, TSniToolTip& Tip);

Q_DECLARE_METATYPE(TSniPixmap)
Q_DECLARE_METATYPE(TSniToolTip)

// Answer Icon's images at the sizes it holds (a few usual tray sizes when it
// names none), as an item publishes them.
TSniPixmapList SniPixmaps(const QIcon& Icon);

// An item on the session bus: a name of its own (org.kde.StatusNotifierItem-<pid>-<n>),
// the item at /StatusNotifierItem and its menu at /MenuBar, registered with the
// StatusNotifierWatcher.  The host's presses come out as the signals Pressed*.
class TQtStatusNotifierItem : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ Category)
  Q_PROPERTY(QString Id READ Id)
  Q_PROPERTY(QString Title READ Title)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(int WindowId READ WindowId)
  Q_PROPERTY(QString IconThemePath READ IconThemePath)
  Q_PROPERTY(QString IconName READ IconName)
  Q_PROPERTY(QList<TSniPixmap> IconPixmap READ IconPixmap)
  Q_PROPERTY(QString OverlayIconName READ OverlayIconName)
  Q_PROPERTY(QList<TSniPixmap> OverlayIconPixmap READ OverlayIconPixmap)
  Q_PROPERTY(QString AttentionIconName READ AttentionIconName)
  Q_PROPERTY(QList<TSniPixmap> AttentionIconPixmap READ AttentionIconPixmap)
  Q_PROPERTY(QString AttentionMovieName READ AttentionMovieName)
  Q_PROPERTY(TSniToolTip ToolTip READ ToolTip)
  Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ Menu)

public:
  explicit TQtStatusNotifierItem(const QDBusConnection& Bus = QDBusConnection::sessionBus(), QObject* Parent = nullptr);
  ~TQtStatusNotifierItem() override;

  // Take a bus name and the objects when not held yet, then register with the
  // watcher; answer false when the bus refused them.
  bool Register();
  // Let the name and the objects go: the watcher forgets the item.
  void Withdraw();
  // Answer whether the item holds its name on the bus.
  bool Registered() const { return !FService.isEmpty(); }
  // Answer the item's bus name, empty while withdrawn.
  const QString& Service() const { return FService; }

  // Show Icon; hosts are told.
  void SetIcon(const QIcon& Icon);
  // Show Text, plain, as the tooltip; hosts are told.
  void SetToolTipText(const QString& Text);
  // Publish Menu as the item's menu (none when nullptr).
  void SetMenu(QMenu* Menu);
  // Name the window the item stands for.
  void SetWindow(QWidget* Window) { FWindow = Window; }
  // Say whether the item asks for attention (Status "NeedsAttention"); hosts are told.
  void SetNeedsAttention(bool Attention);

  QString Category() const { return QStringLiteral("ApplicationStatus"); }
  QString Id() const { return QStringLiteral("tavrelo"); }
  QString Title() const;
  QString Status() const { return FNeedsAttention ? QStringLiteral("NeedsAttention") : QStringLiteral("Active"); }
  int WindowId() const;
  QString IconThemePath() const { return {}; }
  QString IconName() const { return {}; }
  TSniPixmapList IconPixmap() const;
  QString OverlayIconName() const { return {}; }
  TSniPixmapList OverlayIconPixmap() const { return {}; }
  QString AttentionIconName() const { return {}; }
  // The same image: hosts that swap to the attention icon still show it.
  TSniPixmapList AttentionIconPixmap() const { return IconPixmap(); }
  QString AttentionMovieName() const { return {}; }
  TSniToolTip ToolTip() const;
  bool ItemIsMenu() const { return false; }
  QDBusObjectPath Menu() const;

public Q_SLOTS:
  Q_SCRIPTABLE void Activate(int X, int Y);
  Q_SCRIPTABLE void SecondaryActivate(int X, int Y);
  Q_SCRIPTABLE void ContextMenu(int X, int Y);
  Q_SCRIPTABLE void Scroll(int Delta, const QString& Orientation);

Q_SIGNALS:
  Q_SCRIPTABLE void NewTitle();
  Q_SCRIPTABLE void NewIcon();
  Q_SCRIPTABLE void NewAttentionIcon();
  Q_SCRIPTABLE void NewOverlayIcon();
  Q_SCRIPTABLE void NewToolTip();
  Q_SCRIPTABLE void NewStatus(const QString& Status);
  Q_SCRIPTABLE void NewMenu();
  // The host's primary press (a left click).
  void PressedPrimary();
  // The host's secondary press (a middle click).
  void PressedSecondary();
  // The host asks for the item's own menu (a right click on a host that shows no published menu).
  void PressedContext();

private:
  QDBusConnection FBus;
  QString FService;
  bool FExported = false;
  QIcon FIcon;
  mutable TSniPixmapList FPixmaps;
  mutable bool FPixmapsKnown = false;
  QString FToolTip;
  bool FNeedsAttention = false;
  QPointer<QWidget> FWindow;
  std::unique_ptr<TQtDBusMenuExporter> FMenu;
};
