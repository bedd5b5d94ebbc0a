// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dbus/TQtTrayHostWatch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int CallTimeoutMs = 1000;

} // namespace

TQtTrayHostWatch::TQtTrayHostWatch(const QDBusConnection& Bus, QObject* Parent) : QObject(Parent), FBus(Bus)
{
  if (!FBus.isConnected() || !FBus.interface())
    return;
  FWatcherRuns = FBus.interface()->isServiceRegistered(WatcherService).value();
  if (FWatcherRuns) {
    QDBusMessage Get = QDBusMessage::createMethodCall(WatcherService, WatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    Get << WatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    Get.setAutoStartService(false);
    const QDBusMessage Reply = FBus.call(Get, QDBus::Block, CallTimeoutMs);
    FDBusTray = Reply.type() == QDBusMessage::ReplyMessage && !Reply.arguments().isEmpty() &&
                Reply.arguments().at(0).value<QDBusVariant>().variant().toBool();
  }
  if (!FDBusTray)
    return;
  FWatcher = new QDBusServiceWatcher(WatcherService, FBus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& NewOwner) {
            const bool Was = Present();
            FWatcherRuns = !NewOwner.isEmpty();
            if (Present() != Was)
              emit PresentChanged(Present());
          });
}
