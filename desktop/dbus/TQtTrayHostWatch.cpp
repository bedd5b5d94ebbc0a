// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/dbus/TQtTrayHostWatch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

// Bounds both the blocking first read and the later asynchronous reads.
constexpr int CallTimeoutMs = 1000;

// Answer the call that reads whether a host registered with the watcher.
QDBusMessage HostQuestion()
{
  QDBusMessage Get = QDBusMessage::createMethodCall(TQtTrayHostWatch::WatcherService(), TQtTrayHostWatch::WatcherPath(),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  // Properties.Get takes the interface and then the property name; here the interface name equals
  // the service name.
  Get << TQtTrayHostWatch::WatcherService() << QStringLiteral("IsStatusNotifierHostRegistered");
  Get.setAutoStartService(false);
  return Get;
}

// Answer the watcher's answer held in Reply, false when it is an error.
bool HostAnswer(const QDBusMessage& Reply)
{
  // An error reply, a timeout or a reply without arguments all count as no host registered.
  return Reply.type() == QDBusMessage::ReplyMessage && !Reply.arguments().isEmpty() &&
         Reply.arguments().at(0).value<QDBusVariant>().variant().toBool();
}

} // namespace

QString TQtTrayHostWatch::WatcherService()
{
  return QStringLiteral("org.kde.StatusNotifierWatcher");
}

QString TQtTrayHostWatch::WatcherPath()
{
  return QStringLiteral("/StatusNotifierWatcher");
}

TQtTrayHostWatch::TQtTrayHostWatch(const QDBusConnection& Bus, QObject* Parent)
    : TQtTrayHostWatch(TLazyBus(Bus), Parent)
{
  // This constructor reads the answer during construction; the TLazyBus one waits for Start.
  Start();
}

TQtTrayHostWatch::TQtTrayHostWatch(TLazyBus Bus, QObject* Parent) : QObject(Parent), FBus(std::move(Bus))
{
  // Unknown until Start reads, although the field defaults to true.
  FKnown = false;
}

void TQtTrayHostWatch::Start()
{
  if (FStarted)
    return;
  FStarted = true;
  Read();
  // Those that follow a watch built unstarted learn its first answer.
  if (Present())
    emit PresentChanged(true);
  emit Changed();
}

void TQtTrayHostWatch::Read()
{
  FKnown = true;
  QDBusConnection& Bus = FBus.Get();
  // Without a bus, FKnown stays true and FOwner empty, so Present() is a known false.
  if (!Bus.isConnected() || !Bus.interface())
    return;
  // The owner watch is set up before the owner is read, so a watcher that appears in between still
  // reaches TakeOwner.
  FWatcher = new QDBusServiceWatcher(WatcherService(), Bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(FWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& NewOwner) { TakeOwner(NewOwner); });
  for (const char* Signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
    Bus.connect(WatcherService(), WatcherPath(), WatcherService(), QLatin1String(Signal), this, SLOT(ReadHost()));
  const QDBusReply<QString> Owner = Bus.interface()->serviceOwner(WatcherService());
  // No watcher owns the name: FOwner stays empty and Present() false until TakeOwner sees one
  // appear.
  if (!Owner.isValid())
    return;
  FOwner = Owner.value();
  // The first answer blocks for up to CallTimeoutMs, so Present() holds an answer as soon as Start
  // returns.
  FHostRegistered = HostAnswer(Bus.call(HostQuestion(), QDBus::Block, CallTimeoutMs));
}

void TQtTrayHostWatch::TakeOwner(const QString& NewOwner)
{
  // A repeated owner notice changes nothing and emits nothing.
  if (NewOwner == FOwner)
    return;
  const bool Was = Present();
  FOwner = NewOwner;
  if (FOwner.isEmpty()) {
    FHostRegistered = false;
    FKnown = true;
  } else {
    // A new watcher knows nothing of the former one's host: until it answers, the last answer holds.
    FKnown = false;
    ReadHost();
  }
  if (Present() != Was)
    emit PresentChanged(Present());
  emit Changed();
}

void TQtTrayHostWatch::ReadHost()
{
  if (FOwner.isEmpty())
    return;
  const QString Asked = FOwner;
  auto* Call = new QDBusPendingCallWatcher(FBus.Get().asyncCall(HostQuestion(), CallTimeoutMs), this);
  // Asked keeps the owner at the time of asking, so TakeHost drops the answer if the owner has
  // changed meanwhile.
  connect(Call, &QDBusPendingCallWatcher::finished, this, [this, Asked](QDBusPendingCallWatcher* Done) {
    Done->deleteLater();
    TakeHost(Asked, HostAnswer(Done->reply()));
  });
}

void TQtTrayHostWatch::TakeHost(const QString& Owner, bool Registered)
{
  // An answer from a watcher that has gone since is no answer.
  if (Owner != FOwner)
    return;
  const bool Was = Present();
  const bool WasKnown = FKnown;
  const bool WasRegistered = FHostRegistered;
  FHostRegistered = Registered;
  FKnown = true;
  if (Present() != Was)
    emit PresentChanged(Present());
  // The first answer after a new owner emits Changed even when the value is the same, because
  // Known() has changed.
  if (!WasKnown || WasRegistered != Registered)
    emit Changed();
}
