// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11/TX11Desktop.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

TX11Desktop* X11Desktop = nullptr;

namespace {

// Answer the program's X display, or null off X11.
Display* XDisplay()
{
  if (auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    return X11->display();
  return nullptr;
}

// Answer the program's connection to the X server, the one Qt reads its events from, or null off X11.
xcb_connection_t* XConnection()
{
  if (auto* X11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
    return X11->connection();
  return nullptr;
}

// Answer the name of the selection Name of the default screen (its number appended).
std::string ScreenSelection(Display* D, const char* Name)
{
  return std::string(Name) + std::to_string(DefaultScreen(D));
}

// Intern at once the atoms that the windows ask for before the banner is mapped.  Xlib keeps what it has
// interned: their later XInternAtom calls then ask the X server nothing, where each would wait for it.
void InternEarlyAtoms(Display* D)
{
  const std::string Compositor = ScreenSelection(D, "_NET_WM_CM_S");
  const std::string Tray = ScreenSelection(D, "_NET_SYSTEM_TRAY_S");
  const char* Names[] = {Compositor.c_str(),
                         Tray.c_str(),
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_SKIP_TASKBAR",
                         "_NET_WM_STATE_SKIP_PAGER",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_CLIENT_LIST_STACKING",
                         "_NET_FRAME_EXTENTS"};
  constexpr int Count = sizeof Names / sizeof Names[0];
  Atom Atoms[Count] = {};
  XInternAtoms(D, const_cast<char**>(Names), Count, False, Atoms);
}

// Answer whether the environment variable Name is set and not empty.
bool EnvSet(const char* Name)
{
  const char* Value = std::getenv(Name);
  return Value != nullptr && *Value != '\0';
}

// Adds the skip states to a window's _NET_WM_STATE just before it is mapped, where Qt writes its own.
class TSkipTaskbarFilter : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    // Qt sends its own show event just before it maps the window; the window system's come once it is mapped.
    if (Event->type() == QEvent::Show && !Event->spontaneous())
      WriteStates(static_cast<QWidget*>(Watched));
    // Some window managers rewrite the states of a modal window once mapped: ask again when it gets the focus.
    else if (Event->type() == QEvent::Show || Event->type() == QEvent::WindowActivate)
      AddStates(static_cast<QWidget*>(Watched));
    return false;
  }

private:
  // Write skip-taskbar and skip-pager as Window's states before Qt maps it.  The window is withdrawn then,
  // so the property is the client's to write, and nothing in it stays from a mapping before (the window
  // manager removes it at the unmapping); Qt merges its own states into it before the mapping.  Nothing is
  // asked of the X server.
  static void WriteStates(QWidget* Window)
  {
    Display* D = XDisplay();
    if (D == nullptr || Window->windowHandle() == nullptr)
      return;
    const Atom Skips[] = {XInternAtom(D, "_NET_WM_STATE_SKIP_TASKBAR", False),
                          XInternAtom(D, "_NET_WM_STATE_SKIP_PAGER", False)};
    XChangeProperty(D, static_cast<::Window>(Window->winId()), XInternAtom(D, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(Skips), 2);
    XFlush(D);
  }

  // Add skip-taskbar and skip-pager to Window's states, or ask the window manager when it is mapped.
  static void AddStates(QWidget* Window)
  {
    Display* D = XDisplay();
    if (D == nullptr || Window->windowHandle() == nullptr)
      return;
    const ::Window Win = static_cast<::Window>(Window->winId());
    const Atom State = XInternAtom(D, "_NET_WM_STATE", False);
    const Atom Skips[] = {XInternAtom(D, "_NET_WM_STATE_SKIP_TASKBAR", False),
                          XInternAtom(D, "_NET_WM_STATE_SKIP_PAGER", False)};
    XWindowAttributes Attributes;
    if (XGetWindowAttributes(D, Win, &Attributes) != 0 && Attributes.map_state != IsUnmapped) {
      XEvent Event{};
      Event.xclient.type = ClientMessage;
      Event.xclient.window = Win;
      Event.xclient.message_type = State;
      Event.xclient.format = 32;
      Event.xclient.data.l[0] = 1; // add
      Event.xclient.data.l[1] = static_cast<long>(Skips[0]);
      Event.xclient.data.l[2] = static_cast<long>(Skips[1]);
      Event.xclient.data.l[3] = 1;
      XSendEvent(D, DefaultRootWindow(D), False, SubstructureRedirectMask | SubstructureNotifyMask, &Event);
    }
    // The property also holds for the next mapping, and for window managers that read it only then.
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0;
    unsigned long After = 0;
    unsigned char* Data = nullptr;
    bool Has[2] = {false, false};
    if (XGetWindowProperty(D, Win, State, 0, 64, False, XA_ATOM, &Type, &Format, &Count, &After, &Data) == Success &&
        Data != nullptr) {
      const auto* Atoms = reinterpret_cast<const Atom*>(Data);
      for (unsigned long I = 0; I < Count; ++I)
        for (int K = 0; K < 2; ++K)
          Has[K] = Has[K] || Atoms[I] == Skips[K];
      XFree(Data);
    }
    for (int K = 0; K < 2; ++K)
      if (!Has[K])
        XChangeProperty(D, Win, State, XA_ATOM, 32, PropModeAppend, reinterpret_cast<const unsigned char*>(&Skips[K]), 1);
    XFlush(D);
  }
};

// Reads the desktop again when the X server says that the owner of a watched selection changed.
class TSelectionFilter : public QAbstractNativeEventFilter {
public:
  TSelectionFilter(int EventBase, TX11Desktop& Desktop) : FEventBase(EventBase), FDesktop(Desktop) {}
  bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr*) override
  {
    if (EventType == "xcb_generic_event_t" &&
        (static_cast<const xcb_generic_event_t*>(Message)->response_type & 0x7f) ==
            FEventBase + XCB_XFIXES_SELECTION_NOTIFY)
      // The selections are read from the X server itself, once this event is handled.
      QTimer::singleShot(0, &FDesktop, &TX11Desktop::Poll);
    return false;
  }

private:
  int FEventBase;
  TX11Desktop& FDesktop;
};

// Ask the X server to tell of each change of owner of the selection Name (with the screen number appended).
void WatchSelection(Display* D, xcb_connection_t* C, const char* Name)
{
  xcb_xfixes_select_selection_input(C, DefaultRootWindow(D), XInternAtom(D, ScreenSelection(D, Name).c_str(), False),
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
}

} // namespace

TX11Desktop::TX11Desktop(QObject* Parent) : QObject(Parent)
{
  X11Desktop = this;
  connect(&FTimer, &QTimer::timeout, this, &TX11Desktop::Poll);
  Display* D = XDisplay();
  xcb_connection_t* C = XConnection();
  if (D != nullptr && C != nullptr) {
    // Two round trips to the X server in all: the XWAYLAND extension with the atoms, then the owners.
    const xcb_query_extension_cookie_t Wayland = xcb_query_extension(C, 8, "XWAYLAND");
    InternEarlyAtoms(D);
    ReadSelections();
    xcb_query_extension_reply_t* Reply = xcb_query_extension_reply(C, Wayland, nullptr);
    FShapeAlone = Reply == nullptr || Reply->present == 0;
    std::free(Reply);
    // The X server tells of each change of the two selections' owners (XFixes): nothing is read in between.
    // Qt has asked for the extension and its version on this connection already.
    const xcb_query_extension_reply_t* XFixes = xcb_get_extension_data(C, &xcb_xfixes_id);
    if (XFixes != nullptr && XFixes->present != 0) {
      WatchSelection(D, C, "_NET_WM_CM_S");
      WatchSelection(D, C, "_NET_SYSTEM_TRAY_S");
      xcb_flush(C);
      FFilter = std::make_unique<TSelectionFilter>(XFixes->first_event, *this);
      QCoreApplication::instance()->installNativeEventFilter(FFilter.get());
      return;
    }
  }
  // Without XFixes, or off X11, look twice a second.
  FTimer.setInterval(500);
  FTimer.start();
}

TX11Desktop::~TX11Desktop()
{
  if (FFilter && QCoreApplication::instance() != nullptr)
    QCoreApplication::instance()->removeNativeEventFilter(FFilter.get());
  if (X11Desktop == this)
    X11Desktop = nullptr;
}

void TX11Desktop::Poll()
{
  const bool Compositor = FCompositor;
  const bool TrayHost = FTrayHost;
  ReadSelections();
  if (Compositor != FCompositor)
    emit CompositorChanged(FCompositor);
  if (TrayHost != FTrayHost)
    emit TrayHostChanged(FTrayHost);
}

void TX11Desktop::ReadSelections()
{
  Display* D = XDisplay();
  xcb_connection_t* C = XConnection();
  if (D == nullptr || C == nullptr) {
    FCompositor = FTrayHost = false;
    return;
  }
  // Both owners asked together: one round trip.
  const xcb_get_selection_owner_cookie_t Cookies[2] = {
      xcb_get_selection_owner(C, XInternAtom(D, ScreenSelection(D, "_NET_WM_CM_S").c_str(), False)),
      xcb_get_selection_owner(C, XInternAtom(D, ScreenSelection(D, "_NET_SYSTEM_TRAY_S").c_str(), False))};
  bool Owned[2] = {false, false};
  for (int I = 0; I < 2; ++I) {
    xcb_get_selection_owner_reply_t* Reply = xcb_get_selection_owner_reply(C, Cookies[I], nullptr);
    Owned[I] = Reply != nullptr && Reply->owner != XCB_NONE;
    std::free(Reply);
  }
  FCompositor = Owned[0];
  FTrayHost = Owned[1];
}

bool TX11Desktop::OnX11()
{
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool TX11Desktop::ShapeAlone()
{
  Display* D = OnX11() ? XDisplay() : nullptr;
  if (D == nullptr)
    return false;
  // Read with the desktop's state, in the same round trip.
  if (X11Desktop != nullptr)
    return X11Desktop->FShapeAlone;
  int Opcode = 0;
  int Event = 0;
  int Error = 0;
  return !XQueryExtension(D, "XWAYLAND", &Opcode, &Event, &Error);
}

void TX11Desktop::ChooseQtPlatform()
{
  if (EnvSet("QT_QPA_PLATFORM"))
    return;
  const char* Session = std::getenv("XDG_SESSION_TYPE");
  const bool Wayland = EnvSet("WAYLAND_DISPLAY") || (Session != nullptr && std::string_view(Session) == "wayland");
  if (!Wayland)
    return;
  if (EnvSet("DISPLAY")) {
    // XWayland: the banner places itself on X11 only.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return;
  }
  std::fprintf(stderr, "tavrelo: pas de serveur X11 (XWayland) : le bandeau a besoin de X11 pour se placer au bord "
                       "de l'écran ; seuls l'icône de notification et les autres fenêtres sont disponibles.\n");
  std::fflush(stderr);
  setenv("QT_QPA_PLATFORM", "wayland", 1);
}

void TX11Desktop::SkipTaskbar(QWidget* Window)
{
  Window->installEventFilter(new TSkipTaskbarFilter(Window));
}
