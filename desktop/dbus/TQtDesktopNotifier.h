// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's alerts as desktop notifications: org.freedesktop.Notifications
// on the session bus through QtDBus, else the tray icon's balloon, else a box
// that does not block.
#pragma once
#include "desktop/dbus/TLazyBus.h"
#include <QDBusConnection>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

class QMessageBox;

// One alert as the notification shows it; the journal's plan alert carries
// the same fields (summary "Forfait Internet", body such as "80 % du forfait
// utilisé : 40 h 00 sur 50 h", critical from 95 %).
struct TDesktopAlert {
  std::string Summary;
  std::string Body;
  bool Critical = false;
};

// Port to what shows an alert.
class TAlertPort {
public:
  virtual ~TAlertPort() = default;
  // Show Alert; a later alert replaces the earlier one.
  virtual void ShowAlert(const TDesktopAlert& Alert) = 0;
};

// The desktop's identity, which the notification names as its desktop entry and icon.
inline constexpr char DesktopEntryId[] = "io.github.tavrelo.Tavrelo";

// Shows alerts through the notification service of Bus when one runs (never
// started for it): app name "Tavrelo", the program's icon, the hints
// urgency (1 normal, 2 critical) and desktop-entry, each alert replacing the
// previous one (replaces_id).  Without a service, the tray's balloon when
// ShowBalloon answers that it showed one, else a box that does not block,
// the next alert replacing its text.
class TQtDesktopNotifier : public TAlertPort {
public:
  // Show Title and Text in the tray icon's balloon, critical or not; answer
  // false when there is no tray icon to show it.
  using TShowBalloon = std::function<bool(const QString& Title, const QString& Text, bool Critical)>;

  // Send notifications over Bus, opened at the first alert.
  explicit TQtDesktopNotifier(TLazyBus Bus = TLazyBus::Session(), TShowBalloon ShowBalloon = {});
  explicit TQtDesktopNotifier(const QDBusConnection& Bus, TShowBalloon ShowBalloon = {});
  ~TQtDesktopNotifier() override;

  void ShowAlert(const TDesktopAlert& Alert) override;

  // How the last alert was shown.
  enum class TWay { None, Notification, Balloon, Box };
  TWay LastWay() const { return FLastWay; }
  // Answer the service's id of the last notification, 0 when none.
  uint32_t LastId() const { return FLastId; }
  // Answer the box of the last alert shown in one, or nullptr.
  QMessageBox* Box() const;

private:
  // Send Alert to the notification service; answer false when none answered.
  bool Notify(const TDesktopAlert& Alert);

  TLazyBus FBus;
  TShowBalloon FShowBalloon;
  uint32_t FLastId = 0;
  TWay FLastWay = TWay::None;
  QPointer<QMessageBox> FBox;
};
