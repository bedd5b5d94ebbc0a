// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TQtTrayShell.h"

#include <QCursor>
#include <QMenu>
#include <QGuiApplication>
#include <QTextDocument>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/qt/tray/TQtPopupMenu.h"
#include "platform/Cp1252.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Return the tooltip text held in a record, which may lack its NUL.
QString TipOf(const TNotifyIconData& Data)
{
  const std::string Bytes(Data.szTip, strnlen(Data.szTip, sizeof Data.szTip));
  return QString::fromStdString(Cp1252ToUtf8(Bytes));
}

// Return Tip as a Qt tooltip shows it as it stands: one that looks like markup is read as HTML, so it is
// escaped inside an explicit rich-text frame.
QString QtTip(const QString& Tip)
{
  return Qt::mightBeRichText(Tip) ? QStringLiteral("<qt>") + Tip.toHtmlEscaped() + QStringLiteral("</qt>") : Tip;
}

// Return the X display Qt draws on, or nullptr off X11.
Display* XDisplay()
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return nullptr;
  auto* X11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return X11 != nullptr ? X11->display() : nullptr;
}

// Answer whether a window manager announces itself on the root window.
bool HasWindowManager(Display* D)
{
  const Atom Check = XInternAtom(D, "_NET_SUPPORTING_WM_CHECK", False);
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  const bool Found = XGetWindowProperty(D, DefaultRootWindow(D), Check, 0, 1, False, XA_WINDOW, &Type, &Format, &Count,
                                        &After, &Data) == Success &&
                     Type == XA_WINDOW && Count == 1;
  if (Data != nullptr)
    XFree(Data);
  return Found;
}

// Add or remove State in the _NET_WM_STATE property of Win; the property is read first unless Win is new.
void ChangeStateProperty(Display* D, Window Win, Atom NetWmState, Atom State, bool Set, bool New)
{
  Atom Type = 0;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  std::vector<Atom> States;
  if (!New &&
      XGetWindowProperty(D, Win, NetWmState, 0, 64, False, XA_ATOM, &Type, &Format, &Count, &After, &Data) == Success &&
      Type == XA_ATOM && Format == 32)
    for (unsigned long I = 0; I < Count; ++I)
      if (reinterpret_cast<Atom*>(Data)[I] != State)
        States.push_back(reinterpret_cast<Atom*>(Data)[I]);
  if (Data != nullptr)
    XFree(Data);
  if (Set)
    States.push_back(State);
  XChangeProperty(D, Win, NetWmState, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(States.data()),
                  static_cast<int>(States.size()));
}

} // namespace

TQtTrayShell::TQtTrayShell(const QDBusConnection& Bus, QObject* Parent) : TQtTrayShell(TLazyBus(Bus), Parent)
{
  Start();
}

TQtTrayShell::TQtTrayShell(TLazyBus Bus, QObject* Parent)
    : QObject(Parent), FBus(std::move(Bus)), FHostWatch(TLazyBus([this] { return FBus.Get(); }))
{
  connect(&FHostWatch, &TQtTrayHostWatch::Changed, this, &TQtTrayShell::Place);
}

void TQtTrayShell::Start()
{
  FHostWatch.Start();
  Place();
}

TQtTrayShell::~TQtTrayShell() = default;

void TQtTrayShell::SetTaskbarWindow(QWidget* Window)
{
  FTaskbarWindow = Window;
  FTaskbarShown = -1;
  if (FItem)
    FItem->SetWindow(Window);
}

bool TQtTrayShell::Shell_NotifyIconA(uint32_t Message, const TNotifyIconData& Data)
{
  if (Message == NIM_DELETE) {
    if (!FAdded)
      return false;
    FAdded = false;
    Place();
    return true;
  }
  if (Message != NIM_ADD && Message != NIM_MODIFY)
    return false;
  if ((Message == NIM_ADD) == FAdded)
    return false;
  FWnd = Data.hWnd;
  FID = Data.uID;
  if (Data.uFlags & NIF_MESSAGE)
    FCallbackMessage = Data.uCallbackMessage;
  if (Data.uFlags & NIF_ICON) {
    FIcon = QtImage(TIcon::ImageOf(Data.hIcon));
    if (FItem)
      FItem->SetIcon(FIcon);
    if (FTray)
      FTray->setIcon(FIcon);
  }
  if (Data.uFlags & NIF_TIP) {
    FTip = TipOf(Data);
    if (FItem)
      FItem->SetToolTipText(FTip);
    if (FTray)
      FTray->setToolTip(QtTip(FTip));
  }
  if (Message == NIM_ADD) {
    FAdded = true;
    Place();
  }
  return true;
}

void TQtTrayShell::Place()
{
  // While a watcher that has just come is asked about its host, the icon stays on the side it is.
  const bool Known = FHostWatch.Known();
  const bool OverDBus = FAdded && (Known ? FHostWatch.Present() : FItem && FItem->Registered());
  if (OverDBus) {
    if (!FItem) {
      FItem = std::make_unique<TQtStatusNotifierItem>(FBus.Get());
      FItem->SetIcon(FIcon);
      FItem->SetToolTipText(FTip);
      FItem->SetMenu(FMenu);
      FItem->SetWindow(FTaskbarWindow);
      FItem->SetNeedsAttention(FNeedsAttention);
      connect(FItem.get(), &TQtStatusNotifierItem::PressedPrimary, this, [this] { Notify(QSystemTrayIcon::Trigger); });
      connect(FItem.get(), &TQtStatusNotifierItem::PressedSecondary, this,
              [this] { Notify(QSystemTrayIcon::MiddleClick); });
      connect(FItem.get(), &TQtStatusNotifierItem::PressedContext, this, [this] { Notify(QSystemTrayIcon::Context); });
    }
    // A watcher that restarted, or another that took its name, knows nothing of the item.
    if (!FItem->Registered() || FRegisteredWith != FHostWatch.Owner())
      FRegisteredWith = FItem->Register() ? FHostWatch.Owner() : QString();
  } else if (FItem && FItem->Registered()) {
    FItem->Withdraw();
    FRegisteredWith.clear();
  }
  // The embedded icon is made only while no host is known to run: Qt then decides for good that its
  // tray icons embed, and never publishes a second item beside ours.  Should the bus refuse our item
  // while a host runs, Qt's own item stands in.
  const bool Embedded = FAdded && !(OverDBus && FItem->Registered());
  if (Embedded && (FTray || Known)) {
    if (!FTray) {
      FTray = std::make_unique<QSystemTrayIcon>();
      FTray->setIcon(FIcon);
      FTray->setToolTip(QtTip(FTip));
      FTray->setContextMenu(FMenu);
      connect(FTray.get(), &QSystemTrayIcon::activated, this, &TQtTrayShell::Notify);
    }
    if (!FTray->isVisible())
      FTray->show();
  } else if (!Embedded && FTray && FTray->isVisible()) {
    FTray->hide();
  }
}

void TQtTrayShell::SetNeedsAttention(bool Attention)
{
  FNeedsAttention = Attention;
  if (FItem)
    FItem->SetNeedsAttention(Attention);
}

bool TQtTrayShell::ShowWindow(uint32_t, int32_t Command)
{
  const int Shown = Command == SW_HIDE ? 0 : 1;
  QWidget* Window = FTaskbarWindow.data();
  if (Window == nullptr)
    return false;
  // The state is set again only when it, or the window's mapping, has changed.
  const int Key = Shown | (Window->isVisible() ? 2 : 0);
  if (Key == FTaskbarShown)
    return true;
  if (!SetSkipTaskbar(Window, Shown == 0))
    return false;
  FTaskbarShown = Key;
  return true;
}

TPoint TQtTrayShell::GetCursorPos()
{
  const QPoint P = QCursor::pos();
  return TPoint{P.x(), P.y()};
}

void TQtTrayShell::PublishMenu(TTrayMenu* Menu)
{
  const auto* Popup = dynamic_cast<const TQtPopupMenu*>(Menu);
  FMenu = Popup != nullptr ? Popup->Menu() : nullptr;
  if (FItem)
    FItem->SetMenu(FMenu);
  if (FTray)
    FTray->setContextMenu(FMenu);
}

void TQtTrayShell::Notify(QSystemTrayIcon::ActivationReason Reason)
{
  constexpr int32_t WM_LBUTTONDBLCLK = 515;
  constexpr int32_t WM_MBUTTONDOWN = 519;
  TMessage Message;
  Message.Msg = FCallbackMessage;
  Message.WParam = FID;
  switch (Reason) {
  case QSystemTrayIcon::Context:
    // An XEmbed tray's right press pops the published menu up before it comes here.
    if (FMenu != nullptr && FMenu->isVisible())
      return;
    Message.LParam = WM_RBUTTONDOWN;
    break;
  case QSystemTrayIcon::Trigger:
    Message.LParam = WM_LBUTTONDOWN;
    break;
  case QSystemTrayIcon::DoubleClick:
    Message.LParam = WM_LBUTTONDBLCLK;
    break;
  case QSystemTrayIcon::MiddleClick:
    Message.LParam = WM_MBUTTONDOWN;
    break;
  default:
    return;
  }
  if (FAdded)
    TPourHandle::Dispatch(FWnd, Message);
}

bool TQtTrayShell::SetSkipTaskbar(QWidget* Widget, bool Skip)
{
  Display* D = XDisplay();
  if (D == nullptr || Widget == nullptr)
    return false;
  // A window that the X server makes now has no state yet to keep.
  const bool New = !Widget->testAttribute(Qt::WA_WState_Created);
  const Window Win = static_cast<Window>(Widget->winId());
  const Atom NetWmState = XInternAtom(D, "_NET_WM_STATE", False);
  const Atom SkipTaskbar = XInternAtom(D, "_NET_WM_STATE_SKIP_TASKBAR", False);
  if (Widget->isVisible() && HasWindowManager(D)) {
    // A mapped window asks the window manager, which owns the property.
    XEvent Event;
    std::memset(&Event, 0, sizeof Event);
    Event.xclient.type = ClientMessage;
    Event.xclient.window = Win;
    Event.xclient.message_type = NetWmState;
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = Skip ? 1 : 0; // add or remove
    Event.xclient.data.l[1] = static_cast<long>(SkipTaskbar);
    Event.xclient.data.l[3] = 1; // from an application
    XSendEvent(D, DefaultRootWindow(D), False, SubstructureRedirectMask | SubstructureNotifyMask, &Event);
  } else {
    ChangeStateProperty(D, Win, NetWmState, SkipTaskbar, Skip, New);
  }
  XFlush(D);
  return true;
}
