// SPDX-License-Identifier: GPL-3.0-or-later
// The modal boxes of the Win32 renderer: messages, confirmations, input
// queries and error boxes, owned by the program's hidden window (never the
// banner, which is never activated).  Each runs the system's modal
// loop, in which every timer keeps firing.
#pragma once
#include "desktop/win32/Win32Prelude.h"

#include <string>

#include "desktop/presenter/TErrorBoundary.h"
#include "platform/TDialogs.h"

// Captions of the boxes.
inline constexpr const wchar_t* ConfirmationCaption = L"Confirmation";

// The presenter's dialogs as Win32 boxes: MessageBoxW with the program's
// captions, icons and buttons ("&Oui", "&Non" whatever the system's
// language), and the input query as a small dialog of our own.
class TWin32Dialogs : public TDialogs {
public:
  explicit TWin32Dialogs(TErrorBoundary& Boundary) : FBoundary(Boundary) {}
  // Give the boxes Owner as owner.
  void SetOwner(HWND Owner) { FOwner = Owner; }
  HWND Owner() const { return FOwner; }

  void ShowMessage(const std::string& Text) override;
  bool Confirm(const std::string& Text) override;
  bool InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value) override;

private:
  // Stop the running handler quietly once the program is ending.
  void StopIfEnding() const;

  TErrorBoundary& FBoundary;
  HWND FOwner = nullptr;
};

// The error box: critical, titled "Tavrelo", "OK".  It is queued (posted to a
// window of ours) and opens once the failed handler has returned; one box per
// text at a time (the presenter's rule).
class TWin32ErrorBox : public TErrorBox {
public:
  TWin32ErrorBox(TErrorBoundary& Boundary, TWin32Dialogs& Dialogs) : FBoundary(Boundary), FDialogs(Dialogs) {}
  // Set the window whose procedure opens the queued boxes (it calls Open on QueuedErrorMessage).
  void SetQueue(HWND Queue) { FQueue = Queue; }
  void ShowError(const std::string& Text) override;
  // Open the box a posted QueuedErrorMessage carries (LParam: a std::string* made by ShowError).
  void Open(LPARAM Posted);
  // Answer how many boxes are queued or open.
  size_t Pending() const { return FRule.Pending(); }

private:
  TErrorBoundary& FBoundary;
  TWin32Dialogs& FDialogs;
  TErrorBoxRule FRule;
  HWND FQueue = nullptr;
};

// A box that tells something without stopping anything: modeless (the loop and every timer go on, no
// command is refused while it shows), titled Title with the warning or error icon and "OK", at the bottom
// right of the work area, not activated.  A later text replaces the one shown; "OK" closes it.
class TWin32NoticeBox {
public:
  TWin32NoticeBox() = default;
  TWin32NoticeBox(const TWin32NoticeBox&) = delete;
  TWin32NoticeBox& operator=(const TWin32NoticeBox&) = delete;
  ~TWin32NoticeBox();
  // Give the box Owner as owner.
  void SetOwner(HWND Owner) { FOwner = Owner; }
  // Show Text under Title, with the error icon when Critical.
  void Show(const std::string& Title, const std::string& Text, bool Critical);
  // Answer the box while it shows, else null: the loop hands it its keys.
  HWND Handle() const { return FBox; }

private:
  static INT_PTR CALLBACK Procedure(HWND Box, UINT Message, WPARAM WParam, LPARAM LParam);

  HWND FOwner = nullptr;
  HWND FBox = nullptr;
};

// Message posted to the queue window to open an error box.
inline constexpr UINT QueuedErrorMessage = WM_APP + 17;

// Show Text in a box of ours or the system's, owned by Owner, with Caption and
// Style (MB_...), the buttons named in French; answer the button's id.
int FrenchMessageBox(HWND Owner, const std::string& Text, const wchar_t* Caption, UINT Style);
