// SPDX-License-Identifier: GPL-3.0-or-later
// The notification-area icon component (TPiconeBarreTache with its
// message window TPourHandle), in standard C++: every rule of the tray lives
// here, and a renderer (Qt or Win32) only carries the shell's calls and
// presses through the port TTrayShell and draws the image an icon names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The shell's numbers, as the Win32 headers give them.  Each is declared only
// where no system header defined it as a macro first; a system header that
// comes later defines the same values as macros, which then stand in for them.
// Operations of the notification-icon call.
#ifndef NIM_ADD
inline constexpr uint32_t NIM_ADD = 0;
#endif
#ifndef NIM_MODIFY
inline constexpr uint32_t NIM_MODIFY = 1;
#endif
#ifndef NIM_DELETE
inline constexpr uint32_t NIM_DELETE = 2;
#endif
// Members of the icon record that the call uses.
#ifndef NIF_MESSAGE
inline constexpr uint32_t NIF_MESSAGE = 1;
#endif
#ifndef NIF_ICON
inline constexpr uint32_t NIF_ICON = 2;
#endif
#ifndef NIF_TIP
inline constexpr uint32_t NIF_TIP = 4;
#endif
// Commands for the taskbar entry.
#ifndef SW_HIDE
inline constexpr int32_t SW_HIDE = 0;
#endif
#ifndef SW_SHOW
inline constexpr int32_t SW_SHOW = 5;
#endif
// Window messages carried by icon notifications.
#ifndef WM_USER
inline constexpr uint32_t WM_USER = 0x400;
#endif
#ifndef WM_LBUTTONDOWN
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
#endif
#ifndef WM_RBUTTONDOWN
inline constexpr uint32_t WM_RBUTTONDOWN = 516;
#endif

// The record handed to the shell for one notification-area icon, 88 bytes.
struct TNotifyIconData {
  uint32_t cbSize = 0;
  uint32_t hWnd = 0;
  uint32_t uID = 0;
  uint32_t uFlags = 0;
  uint32_t uCallbackMessage = 0;
  uint32_t hIcon = 0;
  char szTip[64] = {};
};
static_assert(sizeof(TNotifyIconData) == 88);
static_assert(offsetof(TNotifyIconData, cbSize) == 0);
static_assert(offsetof(TNotifyIconData, hWnd) == 4);
static_assert(offsetof(TNotifyIconData, uID) == 8);
static_assert(offsetof(TNotifyIconData, uFlags) == 12);
static_assert(offsetof(TNotifyIconData, uCallbackMessage) == 16);
static_assert(offsetof(TNotifyIconData, hIcon) == 20);
static_assert(offsetof(TNotifyIconData, szTip) == 24);

// A point in screen coordinates.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
};

// The image an icon holds, as an id the renderer draws: a frame of the
// connected animation (0, 1, 2), ApplicationIcon (-1, accounting/TDisplay.h),
// an id of the renderer's own, or NoImage.
inline constexpr int32_t NoImage = INT32_MIN;

// An icon object with a 32-bit handle of its own, given at construction and
// kept across assignments, so that a record can name it and the renderer can
// find the image it holds again (FromHandle).
class TIcon {
public:
  // Build an empty icon with a fresh handle.
  TIcon() : FHandle(NextHandle()++) { Table()[FHandle] = this; }
  // Build a copy of Other's image with a fresh handle.
  TIcon(const TIcon& Other) : TIcon() { FImage = Other.FImage; }
  // Copy Other's image, keeping this icon's handle.
  TIcon& operator=(const TIcon& Other)
  {
    FImage = Other.FImage;
    return *this;
  }
  // Release the handle.
  ~TIcon() { Table().erase(FHandle); }

  // Return the handle that names this icon.
  uint32_t Handle() const { return FHandle; }
  // Return the image id, NoImage when empty.
  int32_t Image() const { return FImage; }
  // Replace the image.
  void SetImage(int32_t Image) { FImage = Image; }
  // Copy Other's image, keeping this icon's handle.
  void Assign(const TIcon& Other) { FImage = Other.FImage; }
  // Return the icon named by Handle, or nullptr when there is none.
  static const TIcon* FromHandle(uint32_t Handle)
  {
    auto It = Table().find(Handle);
    return It == Table().end() ? nullptr : It->second;
  }
  // Return the image id of the icon named by Handle, NoImage when there is none.
  static int32_t ImageOf(uint32_t Handle)
  {
    const TIcon* Icon = FromHandle(Handle);
    return Icon != nullptr ? Icon->Image() : NoImage;
  }

private:
  static std::map<uint32_t, TIcon*>& Table()
  {
    static std::map<uint32_t, TIcon*> Icons;
    return Icons;
  }
  static uint32_t& NextHandle()
  {
    static uint32_t Next = 0x10001;
    return Next;
  }

  uint32_t FHandle;
  int32_t FImage = NoImage;
};

// Port to the shell and window-system calls the tray icon component makes: a
// renderer carries them to its notification area and taskbar, nothing more.
class TTrayMenu;

class TTrayShell {
public:
  virtual ~TTrayShell() = default;
  // Add (NIM_ADD), update (NIM_MODIFY) or remove (NIM_DELETE) the icon Data describes.
  virtual bool Shell_NotifyIconA(uint32_t Message, const TNotifyIconData& Data) = 0;
  // Show (SW_SHOW) or hide (SW_HIDE) the taskbar entry of the application window Handle.
  virtual bool ShowWindow(uint32_t Handle, int32_t Command) = 0;
  // Return the mouse cursor position in screen coordinates.
  virtual TPoint GetCursorPos() = 0;
  // Publish Menu as the icon's own menu, before the icon is added, for the
  // hosts that show the menu an item publishes (StatusNotifierItem over
  // com.canonical.dbusmenu); shells without such hosts ignore it.
  virtual void PublishMenu(TTrayMenu* Menu) { (void)Menu; }
  // Say whether the icon asks for the user's attention, for the hosts that
  // show such a state (a StatusNotifierItem's "NeedsAttention"); shells
  // without one ignore it.
  virtual void SetNeedsAttention(bool Attention) { (void)Attention; }
};

// Close action of a form's close handler; caNone keeps the form open.
using TCloseAction = int32_t;
inline constexpr TCloseAction caNone = 0;
// Close handler: the sender and the close action, passed by reference.
using TCloseEvent = std::function<void(void* Sender, TCloseAction& Action)>;
// Plain event handler taking the sender.
using TNotifyEvent = std::function<void(void* Sender)>;

// Callback message the shell sends for icon notifications (WM_USER + 100).
inline constexpr uint32_t TrayCallbackMessage = WM_USER + 100;

// A form as the tray icon component sees it.  The form's adapter calls
// OnClose (when set) on every close request and keeps the window open
// when the action comes back caNone.
class TTrayForm {
public:
  virtual ~TTrayForm() = default;
  // Return whether the form is shown.
  virtual bool Visible() const = 0;
  // Show or hide the form.
  virtual void SetVisible(bool Value) = 0;
  // Handler run on every close request; may be empty.
  TCloseEvent OnClose;
};

// The application object as the tray icon component sees it.  Its owner
// calls OnActivate (when set) each time the application becomes active.
class TTrayApplication {
public:
  // Return the application icon.
  TIcon Icon;
  // Handle of the window that carries the program's taskbar entry.
  uint32_t Handle = 1;
  // Main form, nullptr until there is one.
  TTrayForm* MainForm = nullptr;
  // Whether the main form is shown at start.
  bool ShowMainForm = true;
  // Handler run on activation; may be empty.
  TNotifyEvent OnActivate;
};

// A popup menu the component can open at a screen position.
class TTrayMenu {
public:
  virtual ~TTrayMenu() = default;
  // Pop the menu up with its top-left corner at (X, Y).
  virtual void Popup(int32_t X, int32_t Y) = 0;
};

// A window message as delivered to the component's message window.
struct TMessage {
  uint32_t Msg = 0;
  uint32_t WParam = 0;
  int32_t LParam = 0;
  int32_t Result = 0;
};

class TPiconeBarreTache;

// The component's message window: receives the shell's icon notifications.
// Its handle is a small id of its own, made when it is first asked for.
class TPourHandle {
public:
  // Build the message window of Owner, a child of the owner form.
  TPourHandle(TPiconeBarreTache& Owner, TTrayForm& Parent);
  // Release the handle.
  ~TPourHandle();
  TPourHandle(const TPourHandle&) = delete;
  TPourHandle& operator=(const TPourHandle&) = delete;

  // Return the handle, making it on the first call.
  uint32_t Handle();
  // Return whether the handle has been made.
  bool HandleAllocated() const { return FHandle != 0; }
  // Return the owner form this window is a child of.
  TTrayForm& Parent() const { return FParent; }
  // Handle a TrayCallbackMessage: a right press pops the menu up at the
  // cursor, a left press shows the main form and the taskbar entry; the
  // result is 0.
  void IconNotify(TMessage& Message);
  // Deliver Message to the window named Handle; answer false when no such
  // window exists or the message is not TrayCallbackMessage.
  static bool Dispatch(uint32_t Handle, TMessage& Message);

private:
  TPiconeBarreTache& FOwner;
  TTrayForm& FParent;
  uint32_t FHandle = 0;
};

// The notification-area icon component.  Use, as TBannerPresenter::CreateTray does:
//   construct with the owner form, the application and the shell (it copies
//   Application.Icon, takes over the form's OnClose and Application.OnActivate,
//   keeping the handlers found there and calling them first), then apply the
//   stored values in this order: SetMenuPop, SetReduireSiFin,
//   SetPetiteIconeVisible, SetGrandeIconeVisible, SetApplicationCachee,
//   SetHint; then call Loaded(), which adds the icon.  A renderer delivers the
//   shell's presses through TPourHandle::Dispatch(IconData().hWnd, Message),
//   with the press (WM_LBUTTONDOWN, WM_RBUTTONDOWN, ...) as LParam, and draws
//   the image TIcon::ImageOf(Data.hIcon) names for each record it is handed.
// The destructor deletes an added icon and puts both saved handlers back.
class TPiconeBarreTache {
public:
  // Build the component for Owner within Application, making its calls through Shell.
  TPiconeBarreTache(TTrayForm& Owner, TTrayApplication& Application, TTrayShell& Shell);
  // Delete the icon when added and restore the saved handlers.
  ~TPiconeBarreTache();
  TPiconeBarreTache(const TPiconeBarreTache&) = delete;
  TPiconeBarreTache& operator=(const TPiconeBarreTache&) = delete;

  // Finish loading: fill IconData and add the icon when PetiteIconeVisible.
  void Loaded();

  // Return the menu popped up on a right press, or nullptr.
  TTrayMenu* MenuPop() const { return FMenuPop; }
  // Set the menu popped up on a right press; it must outlive the component.
  void SetMenuPop(TTrayMenu* Value)
  {
    FMenuPop = Value;
    FShell.PublishMenu(Value);
  }
  // Return whether a close request on the owner form hides it instead.
  bool ReduireSiFin() const { return FReduireSiFin; }
  // Set whether a close request on the owner form hides it instead.
  void SetReduireSiFin(bool Value) { FReduireSiFin = Value; }
  // Return whether the icon is wanted in the notification area.
  bool PetiteIconeVisible() const { return FPetiteIconeVisible; }
  // Add or delete the icon; nothing when the value is unchanged or before Loaded.
  void SetPetiteIconeVisible(bool Value);
  // Return whether the taskbar entry is wanted.
  bool GrandeIconeVisible() const { return FGrandeIconeVisible; }
  // Record the value and show or hide the taskbar entry, on every call.
  void SetGrandeIconeVisible(bool Value);
  // Return whether the main form is to be hidden.
  bool ApplicationCachee() const { return FApplicationCachee; }
  // Hide or show the main form (before there is one, only hiding is recorded).
  void SetApplicationCachee(bool Value);
  // Return the component's own icon object.
  const TIcon& Icone() const { return FIcone; }
  // Copy Value into the component's icon and update the shown icon when added.
  void SetIcone(const TIcon& Value);
  // Return the tooltip text last set (UTF-8).
  const std::string& Hint() const { return FHint; }
  // Record the tooltip text and copy it into szTip (Windows-1252, NUL after
  // it), then update the shown icon when added.  Over 63 bytes the text is
  // still recorded, szTip keeps its previous text and TRangeError is raised.
  void SetHint(const std::string& Value);

  // Close handler installed on the owner form.
  void OwnerFormClose(void* Sender, TCloseAction& Action);
  // Activation handler installed on the application.
  void ApplicationActivate(void* Sender);

  // Return the record handed to the shell.
  const TNotifyIconData& IconData() const { return FIconData; }
  // Return whether the icon is in the notification area.
  bool IconAdded() const { return FIconAdded; }
  // Return whether Loaded has run.
  bool LoadDone() const { return FLoadDone; }
  // Return the message window.
  TPourHandle& PourHandle() { return FPourHandle; }
  // Return the application object the component works in.
  TTrayApplication& Application() const { return FApplication; }

private:
  friend class TPourHandle;
  // Set every member of IconData but szTip.
  void FillIconData();

  TTrayApplication& FApplication;
  TTrayShell& FShell;
  TIcon FIcone;
  TPourHandle FPourHandle;
  TTrayForm& FOwnerForm;
  TNotifyIconData FIconData;
  TCloseEvent FSavedOnClose;
  TNotifyEvent FSavedOnActivate;
  TTrayMenu* FMenuPop = nullptr;
  std::string FHint;
  bool FIconAdded = false;
  bool FLoadDone = false;
  bool FReduireSiFin = false;
  bool FPetiteIconeVisible = false;
  bool FGrandeIconeVisible = false;
  bool FApplicationCachee = false;
};
