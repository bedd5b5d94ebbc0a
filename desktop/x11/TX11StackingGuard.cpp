// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11/TX11StackingGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Answer the program's X display, or null off X11.
Display* XDisplay()
{
  if (auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    return X11->display();
  return nullptr;
}

// Add Mask to the events this client selects on Win, keeping those it (Qt) already selects.
void AddEventMask(Display* D, ::Window Win, long Mask)
{
  XWindowAttributes Attributes;
  if (XGetWindowAttributes(D, Win, &Attributes) == 0)
    return;
  if ((Attributes.your_event_mask & Mask) != Mask)
    XSelectInput(D, Win, Attributes.your_event_mask | Mask);
}

// Answer whether Ancestor is Win or one of its ancestors (a window manager's frame around it).
bool IsOrContains(Display* D, ::Window Ancestor, ::Window Win)
{
  for (int Depth = 0; Win != 0 && Depth < 16; ++Depth) {
    if (Win == Ancestor)
      return true;
    ::Window Root = 0, Parent = 0;
    ::Window* Children = nullptr;
    unsigned int Count = 0;
    if (XQueryTree(D, Win, &Root, &Parent, &Children, &Count) == 0)
      return false;
    if (Children != nullptr)
      XFree(Children);
    if (Parent == Root)
      return false;
    Win = Parent;
  }
  return false;
}

} // namespace

TX11StackingGuard::TX11StackingGuard(QWidget* Window, std::function<bool()> MayRaise, QObject* Parent)
    : QObject(Parent), FWindow(Window), FMayRaise(std::move(MayRaise))
{
  if (XDisplay() == nullptr || Window == nullptr)
    return;
  QCoreApplication::instance()->installNativeEventFilter(this);
  Window->installEventFilter(this);
  if (Window->isVisible())
    Watch();
}

TX11StackingGuard::~TX11StackingGuard()
{
  if (QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TX11StackingGuard::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == FWindow && Event->type() == QEvent::Show)
    Watch();
  return false;
}

void TX11StackingGuard::Watch()
{
  Display* D = XDisplay();
  if (D == nullptr || FWindow == nullptr || FWindow->windowHandle() == nullptr)
    return;
  const auto Win = static_cast<::Window>(FWindow->winId());
  if (Win == FWindowId)
    return;
  FWindowId = Win;
  FRootId = DefaultRootWindow(D);
  char* Names[] = {const_cast<char*>("_NET_CLIENT_LIST_STACKING"), const_cast<char*>("_NET_FRAME_EXTENTS")};
  Atom Atoms[2] = {None, None};
  XInternAtoms(D, Names, 2, False, Atoms);
  FStackingAtom = Atoms[0];
  if (FWindow->windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
    // No window manager writes a frame on a window it does not manage, and where one supports the property
    // Qt looks for the frame at each move of a window without it, walking the tree: four round trips to the
    // X server at each step of the marquee, where reading the property is one.
    const long NoFrame[4] = {0, 0, 0, 0};
    XChangeProperty(D, Win, Atoms[1], XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(NoFrame),
                    4);
  }
  XFlush(D);
  // Nothing covers the window before it is mapped, and Qt maps it right after this show event: the
  // stacking is followed from the event loop's next turn, so that the map waits for no answer of the
  // X server.
  QTimer::singleShot(0, this, &TX11StackingGuard::FollowStacking);
}

void TX11StackingGuard::FollowStacking()
{
  Display* D = XDisplay();
  if (D == nullptr || FWindowId == 0)
    return;
  AddEventMask(D, FWindowId, VisibilityChangeMask);
  // The root tells of the window manager's stacking list.  (Not of its children's moves: a
  // ConfigureNotify reported on the root makes Qt read the screens' outputs again.)
  AddEventMask(D, FRootId, PropertyChangeMask);
  XFlush(D);
  CheckStacking();
}

void TX11StackingGuard::Raise()
{
  if (FWindow == nullptr || !FWindow->isVisible())
    return;
  FPending = FMayRaise && !FMayRaise();
  if (FPending)
    return;
  FWindow->raise();
}

void TX11StackingGuard::CheckStacking()
{
  Display* D = XDisplay();
  if (D == nullptr || FWindowId == 0)
    return;
  std::vector<unsigned long> Order;
  bool Covered = false;
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  if (XGetWindowProperty(D, FRootId, FStackingAtom, 0, 4096, False, XA_WINDOW, &Type, &Format, &Count,
                         &After, &Data) == Success &&
      Data != nullptr && Type == XA_WINDOW) {
    FManaged = true;
    // The window manager's list, bottom to top: covered when a viewable window comes after this one.
    const auto* Windows = reinterpret_cast<const unsigned long*>(Data);
    Order.assign(Windows, Windows + Count);
    XFree(Data);
    for (size_t At = Order.size(); At-- > 0;) {
      if (Order[At] == FWindowId || IsOrContains(D, Order[At], FWindowId))
        break;
      XWindowAttributes Attributes;
      if (XGetWindowAttributes(D, static_cast<::Window>(Order[At]), &Attributes) != 0 &&
          Attributes.map_state == IsViewable) {
        Covered = true;
        break;
      }
    }
  } else {
    if (Data != nullptr)
      XFree(Data);
    // No window manager keeps a stacking list: the root's children tell of each window mapped or restacked.
    if (FManaged) {
      FManaged = false;
      AddEventMask(D, FRootId, PropertyChangeMask | SubstructureNotifyMask);
      XFlush(D);
    }
    CheckBareStacking();
    return;
  }
  if (!Covered || Order == FRaisedAgainst)
    return;
  FRaisedAgainst = std::move(Order);
  Raise();
}

void TX11StackingGuard::CheckBareStacking()
{
  Display* D = XDisplay();
  if (D == nullptr || FWindowId == 0 || FWindow == nullptr || !FWindow->isVisible())
    return;
  // What shows of the window: its shape's bounds where it has one.
  const QRect Mask = FWindow->mask().boundingRect();
  const QRect Shown = (Mask.isEmpty() ? FWindow->rect() : Mask).translated(FWindow->pos());
  ::Window Root = 0, Parent = 0;
  ::Window* Children = nullptr;
  unsigned int Count = 0;
  if (XQueryTree(D, FRootId, &Root, &Parent, &Children, &Count) == 0)
    return;
  // The root's children bottom to top: covered when a viewable window above this one overlaps what shows.
  bool PastThis = false;
  bool Covered = false;
  for (unsigned int At = 0; At < Count && !Covered; ++At) {
    if (Children[At] == FWindowId) {
      PastThis = true;
      continue;
    }
    XWindowAttributes Attributes;
    if (PastThis && XGetWindowAttributes(D, Children[At], &Attributes) != 0 && Attributes.map_state == IsViewable &&
        Attributes.c_class == InputOutput &&
        Shown.intersects(QRect(Attributes.x, Attributes.y, Attributes.width, Attributes.height)))
      Covered = true;
  }
  if (Children != nullptr)
    XFree(Children);
  if (Covered)
    Raise();
}

bool TX11StackingGuard::PlacedAsKnown(const xcb_configure_notify_event_t& Configure)
{
  // A new size always goes through: Qt repaints a window that shrank from what it last heard.
  const QSize Size(Configure.width, Configure.height);
  const bool Resized = Size != FConfiguredSize;
  FConfiguredSize = Size;
  // Until the first exposure, Qt waits for a configure event to show the window.
  if (Resized || FWindow == nullptr || !FWindow->testAttribute(Qt::WA_Mapped))
    return false;
  const QWindow* Handle = FWindow->windowHandle();
  // Qt's geometry is the X server's in pixels at a device pixel ratio of 1 only.
  return Handle != nullptr && Handle->devicePixelRatio() == 1.0 &&
         Handle->geometry() == QRect(QPoint(Configure.x, Configure.y), Size);
}

bool TX11StackingGuard::nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*)
{
  if (FWindowId == 0 || EventType != "xcb_generic_event_t")
    return false;
  const auto* Event = static_cast<const xcb_generic_event_t*>(Message);
  switch (Event->response_type & 0x7f) {
  case XCB_VISIBILITY_NOTIFY: {
    const auto* Visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(Event);
    if (Visibility->window == FWindowId && Visibility->state != XCB_VISIBILITY_UNOBSCURED)
      Raise();
    break;
  }
  case XCB_PROPERTY_NOTIFY: {
    const auto* Property = reinterpret_cast<const xcb_property_notify_event_t*>(Event);
    if (Property->atom == FStackingAtom)
      CheckStacking();
    break;
  }
  case XCB_MAP_NOTIFY: {
    // Reported on the root with no window manager: another window mapped, perhaps over this one.
    const auto* Map = reinterpret_cast<const xcb_map_notify_event_t*>(Event);
    if (!FManaged && Map->window != FWindowId && Map->event == FRootId)
      CheckBareStacking();
    break;
  }
  case XCB_CONFIGURE_NOTIFY: {
    auto* Configure = static_cast<xcb_configure_notify_event_t*>(Message);
    if (Configure->event == FWindowId && Configure->window == FWindowId && Configure->override_redirect) {
      // After each of these Qt looks for the window's frame again at its next move: three round trips to the
      // X server with no window manager, one with one, at each step of the marquee.  Once the window has
      // been exposed, one that puts it where Qt already has it tells Qt nothing.
      if (PlacedAsKnown(*Configure))
        return true;
      // A window no window manager reparents is the root's child: the X server gives its place on the root.
      // Marked as sent, as a window manager's are, Qt takes it as it stands instead of asking again.
      Configure->response_type |= 0x80;
      break;
    }
    if (Configure->event != FRootId || Configure->window == FRootId)
      break;
    // Another root child moved or was restacked. Qt never asked for these: taken for the root's own, they
    // would make it read the screens' outputs again, at each step of the marquee.
    if (!FManaged && Configure->window != FWindowId)
      CheckBareStacking();
    return true;
  }
  default:
    break;
  }
  return false;
}
