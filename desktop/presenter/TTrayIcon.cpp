// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/presenter/TTrayIcon.h"

#include <cstring>
#include <map>

#include "platform/Cp1252.h"
#include "platform/TError.h"

namespace {

// The message windows by handle, so that a notification finds its window.
std::map<uint32_t, TPourHandle*>& Windows()
{
  // The table is built on first use and is shared by every message window: Handle() adds an entry
  // and the destructor removes it, so Dispatch only reaches live windows.
  static std::map<uint32_t, TPourHandle*> Table;
  return Table;
}

// Return a handle no live window holds.
uint32_t NewWindowHandle()
{
  static uint32_t Next = 0x20001;
  // Zero is skipped because a TPourHandle reads 0 as "no handle yet", and any handle still in the
  // table is passed over.
  while (Windows().count(Next) != 0 || Next == 0)
    ++Next;
  return Next++;
}

} // namespace

TPourHandle::TPourHandle(TPiconeBarreTache& Owner, TTrayForm& Parent) : FOwner(Owner), FParent(Parent) {}

TPourHandle::~TPourHandle()
{
  if (FHandle != 0)
    Windows().erase(FHandle);
}

uint32_t TPourHandle::Handle()
{
  // The handle is made lazily, and FillIconData asks for it, so the window is registered before
  // the shell is told to add an icon.
  if (FHandle == 0) {
    FHandle = NewWindowHandle();
    Windows()[FHandle] = this;
  }
  return FHandle;
}

void TPourHandle::IconNotify(TMessage& Message)
{
  TPiconeBarreTache& C = FOwner;
  // LParam carries the press. A right press opens the menu at the cursor only when SetMenuPop gave
  // one.
  if (Message.LParam == static_cast<int32_t>(WM_RBUTTONDOWN)) {
    const TPoint Cursor = C.FShell.GetCursorPos();
    if (C.FMenuPop != nullptr)
      C.FMenuPop->Popup(Cursor.X, Cursor.Y);
  }
  // A left press shows the main form, if there is one, and then always shows the taskbar entry.
  if (Message.LParam == static_cast<int32_t>(WM_LBUTTONDOWN)) {
    if (C.FApplication.MainForm != nullptr)
      C.FApplication.MainForm->SetVisible(true);
    C.FShell.ShowWindow(C.FApplication.Handle, SW_SHOW);
  }
  Message.Result = 0;
}

bool TPourHandle::Dispatch(uint32_t Handle, TMessage& Message)
{
  auto It = Windows().find(Handle);
  // An unknown handle or any other message answers false, and IconNotify is not run.
  if (It == Windows().end() || Message.Msg != TrayCallbackMessage)
    return false;
  It->second->IconNotify(Message);
  return true;
}

TPiconeBarreTache::TPiconeBarreTache(TTrayForm& Owner, TTrayApplication& Application, TTrayShell& Shell)
    : FApplication(Application), FShell(Shell), FIcone(), FPourHandle(*this, Owner), FOwnerForm(Owner)
{
  // Assign copies only the image, so hIcon names the component's own icon and not
  // Application.Icon.
  FIcone.Assign(FApplication.Icon);
  FIconData.hIcon = FIcone.Handle();

  // The handlers found are moved aside and replaced by lambdas that capture this. The destructor
  // moves them back, which is why the component cannot be copied.
  FSavedOnClose = std::move(FOwnerForm.OnClose);
  FOwnerForm.OnClose = [this](void* Sender, TCloseAction& Action) { OwnerFormClose(Sender, Action); };
  FSavedOnActivate = std::move(FApplication.OnActivate);
  FApplication.OnActivate = [this](void* Sender) { ApplicationActivate(Sender); };
}

TPiconeBarreTache::~TPiconeBarreTache()
{
  // The delete is sent only when NIM_ADD was sent, so a component whose icon never appeared makes
  // no shell call.
  if (FIconAdded) {
    FShell.Shell_NotifyIconA(NIM_DELETE, FIconData);
    FIconAdded = false;
  }
  FOwnerForm.OnClose = std::move(FSavedOnClose);
  FApplication.OnActivate = std::move(FSavedOnActivate);
}

void TPiconeBarreTache::FillIconData()
{
  FIconData.cbSize = sizeof(TNotifyIconData);
  FIconData.hWnd = FPourHandle.Handle();
  // Each record uses the same id, 1, under this component's own window handle.
  FIconData.uID = 1;
  FIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  FIconData.uCallbackMessage = TrayCallbackMessage;
  FIconData.hIcon = FIcone.Handle();
}

void TPiconeBarreTache::Loaded()
{
  FillIconData();
  FLoadDone = true;
  // Before Loaded the setters only record their values. Here the icon is added once, if it is
  // wanted by then.
  if (FPetiteIconeVisible) {
    FShell.Shell_NotifyIconA(NIM_ADD, FIconData);
    FIconAdded = true;
  }
}

void TPiconeBarreTache::SetPetiteIconeVisible(bool Value)
{
  // An unchanged value returns early, and before Loaded the value is only recorded.
  if (Value == FPetiteIconeVisible)
    return;
  FPetiteIconeVisible = Value;
  if (!FLoadDone)
    return;
  if (Value && !FIconAdded) {
    FillIconData();
    FShell.Shell_NotifyIconA(NIM_ADD, FIconData);
    FIconAdded = true;
  } else if (FIconAdded) {
    FShell.Shell_NotifyIconA(NIM_DELETE, FIconData);
    FIconAdded = false;
  }
}

void TPiconeBarreTache::SetGrandeIconeVisible(bool Value)
{
  FGrandeIconeVisible = Value;
  // There is no check for an unchanged value, so the shell is called on every set.
  FShell.ShowWindow(FApplication.Handle, Value ? SW_SHOW : SW_HIDE);
}

void TPiconeBarreTache::SetApplicationCachee(bool Value)
{
  FApplicationCachee = Value;
  // With no main form yet, hiding only clears ShowMainForm, and showing only records the flag.
  if (FApplication.MainForm != nullptr)
    FApplication.MainForm->SetVisible(!Value);
  else if (Value)
    FApplication.ShowMainForm = false;
}

void TPiconeBarreTache::SetIcone(const TIcon& Value)
{
  FIcone.Assign(Value);
  FIconData.hIcon = FIcone.Handle();
  if (FIconAdded)
    FShell.Shell_NotifyIconA(NIM_MODIFY, FIconData);
}

void TPiconeBarreTache::SetHint(const std::string& Value)
{
  FHint = Value;
  const std::string Bytes = Utf8ToCp1252(Value);
  // szTip holds 64 bytes, so 63 Windows-1252 bytes is the limit, leaving room for the NUL. The
  // check runs before the copy, so szTip is untouched on a throw, though FHint already holds the
  // new text.
  if (Bytes.size() >= sizeof FIconData.szTip)
    throw TRangeError();
  std::memcpy(FIconData.szTip, Bytes.data(), Bytes.size());
  FIconData.szTip[Bytes.size()] = '\0';
  if (FIconAdded)
    FShell.Shell_NotifyIconA(NIM_MODIFY, FIconData);
}

void TPiconeBarreTache::OwnerFormClose(void* Sender, TCloseAction& Action)
{
  // The saved handler runs first, and when FReduireSiFin is set, caNone then overrides any action
  // it chose, so the form is hidden and not closed.
  if (FSavedOnClose)
    FSavedOnClose(Sender, Action);
  if (FReduireSiFin) {
    FShell.ShowWindow(FApplication.Handle, SW_HIDE);
    FOwnerForm.SetVisible(false);
    Action = caNone;
  }
}

void TPiconeBarreTache::ApplicationActivate(void* Sender)
{
  if (FSavedOnActivate)
    FSavedOnActivate(Sender);
  // The taskbar entry is hidden again on every activation while it is unwanted, after the saved
  // handler has run.
  if (!FGrandeIconeVisible)
    FShell.ShowWindow(FApplication.Handle, SW_HIDE);
}
