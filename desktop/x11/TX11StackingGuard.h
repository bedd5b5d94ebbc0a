// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a window above the others without raising it on a timer.
#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>
#include <xcb/xproto.h>

// Raises Window when the X server tells that something covers it: a
// VisibilityNotify that says it is obscured, or a change of the window
// manager's stacking order (_NET_CLIENT_LIST_STACKING on the root window)
// that puts another window above it (the window itself may be absent from
// the list: an override-redirect window is raised after each change that
// puts a viewable window on top).  With no window manager keeping the list,
// the root's children tell: a window mapped or restacked above this one, over
// what it shows.  Nothing is asked or sent while nothing changes.  MayRaise
// answers whether the window may be raised now (not while a popup is open).
// The window's own configure events, which Qt would follow with questions to
// the X server at each move, are taken as sent, or dropped where they tell Qt
// nothing; a window the window manager does not manage says it has no frame.
class TX11StackingGuard : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
public:
  TX11StackingGuard(QWidget* Window, std::function<bool()> MayRaise, QObject* Parent = nullptr);
  ~TX11StackingGuard() override;

  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

  // Mark the window as frameless where no window manager manages it, and follow its stacking from the event
  // loop's next turn; done on its first show, once the window has its X window.
  void Watch();
  // Raise the window when the stacking order puts another window above it.
  void CheckStacking();
  // Raise the window if it was covered while it could not be raised; asks the X server nothing.
  void RetryPending()
  {
    if (FPending)
      Raise();
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // Ask the X server for the events that tell of the stacking, and check it once.
  void FollowStacking();
  void Raise();
  // With no window manager: raise the window when a viewable root child above it overlaps what it shows.
  void CheckBareStacking();
  // Answer whether the window's configure event puts it where Qt already has it, once it was exposed, at the
  // size of the one before.
  bool PlacedAsKnown(const xcb_configure_notify_event_t& Configure);

  QPointer<QWidget> FWindow;
  std::function<bool()> FMayRaise;
  unsigned long FWindowId = 0;
  // The root window, whose children's events tell of the stacking with no window manager.
  unsigned long FRootId = 0;
  unsigned long FStackingAtom = 0;
  // Whether a window manager keeps the stacking list; read when the window is first shown.
  bool FManaged = true;
  // Covered while MayRaise said no.
  bool FPending = false;
  // The window's size in its last configure event.
  QSize FConfiguredSize;
  // The stacking order last raised against: a window manager that keeps the
  // window below (a full-screen window, a dock) is not asked again until it changes.
  std::vector<unsigned long> FRaisedAgainst;
};
