// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dbus/TQtDesktopNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMessageBox>
#include <QStringList>
#include <QVariantMap>

namespace {

// The service name doubles as the interface name in the call built in Notify.
const QString NotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
// A notification service that hangs must not freeze the banner for long.
constexpr int CallTimeoutMs = 2000;
// Urgency levels of the notification protocol.
constexpr uchar UrgencyNormal = 1;
constexpr uchar UrgencyCritical = 2;

} // namespace

TQtDesktopNotifier::TQtDesktopNotifier(TLazyBus Bus, TShowBalloon ShowBalloon)
    : FBus(std::move(Bus)), FShowBalloon(std::move(ShowBalloon))
{
}

TQtDesktopNotifier::TQtDesktopNotifier(const QDBusConnection& Bus, TShowBalloon ShowBalloon)
    : TQtDesktopNotifier(TLazyBus(Bus), std::move(ShowBalloon))
{
}

TQtDesktopNotifier::~TQtDesktopNotifier()
{
  // When the box was closed, WA_DeleteOnClose has already deleted it and the QPointer reads null,
  // so this delete does nothing; otherwise it removes a box still on screen.
  delete FBox.data();
}

QMessageBox* TQtDesktopNotifier::Box() const
{
  return FBox.data();
}

bool TQtDesktopNotifier::Notify(const TDesktopAlert& Alert)
{
  QDBusConnection& Bus = FBus.Get();
  // Answer false without calling when the bus is down or no one owns the service name, since the
  // call below never starts the service.
  if (!Bus.isConnected() || !Bus.interface() || !Bus.interface()->isServiceRegistered(NotificationsService).value())
    return false;
  QDBusMessage Message = QDBusMessage::createMethodCall(NotificationsService, NotificationsPath, NotificationsService,
                                                        QStringLiteral("Notify"));
  QVariantMap Hints;
  // The urgency is a uchar so that the hint goes out as a D-Bus byte, as the protocol expects.
  Hints.insert(QStringLiteral("urgency"), QVariant::fromValue(Alert.Critical ? UrgencyCritical : UrgencyNormal));
  Hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(DesktopEntryId));
  // Arguments in the order Notify takes them: app name, replaces_id, icon, summary, body, no
  // actions, hints, and -1 to let the server pick the timeout. FLastId is 0 at first, which asks
  // for a new notification.
  Message << QStringLiteral("Tavrelo") << QVariant::fromValue(FLastId) << QString::fromLatin1(DesktopEntryId)
          << QString::fromStdString(Alert.Summary) << QString::fromStdString(Alert.Body) << QStringList() << Hints
          << int32_t(-1);
  Message.setAutoStartService(false);
  const QDBusMessage Reply = Bus.call(Message, QDBus::Block, CallTimeoutMs);
  if (Reply.type() != QDBusMessage::ReplyMessage || Reply.arguments().isEmpty())
    return false;
  // Keep the id the service gave, so that the next alert replaces this notification instead of
  // adding one.
  FLastId = Reply.arguments().at(0).toUInt();
  return true;
}

void TQtDesktopNotifier::ShowAlert(const TDesktopAlert& Alert)
{
  if (Notify(Alert)) {
    FLastWay = TWay::Notification;
    return;
  }
  const QString Title = QString::fromStdString(Alert.Summary);
  const QString Text = QString::fromStdString(Alert.Body);
  // The balloon is tried only when a callback was given, and counts only when it answers true.
  if (FShowBalloon && FShowBalloon(Title, Text, Alert.Critical)) {
    FLastWay = TWay::Balloon;
    return;
  }
  // A box that does not block: the tick goes on, and the next alert replaces its text.
  if (!FBox) {
    // Built once and reused. Closing it deletes it and clears FBox, so the alert after that builds
    // a fresh one.
    FBox = new QMessageBox();
    FBox->setAttribute(Qt::WA_DeleteOnClose);
    FBox->setWindowModality(Qt::NonModal);
    FBox->setStandardButtons(QMessageBox::Ok);
    FBox->setTextFormat(Qt::PlainText);
  }
  FBox->setIcon(Alert.Critical ? QMessageBox::Critical : QMessageBox::Information);
  FBox->setWindowTitle(Title);
  FBox->setText(Text);
  FBox->show();
  // Raise a reused box that another window may be covering.
  FBox->raise();
  FLastWay = TWay::Box;
}
