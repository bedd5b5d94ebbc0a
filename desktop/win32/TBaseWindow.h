// SPDX-License-Identifier: GPL-3.0-or-later
// The one window-class wrapper: a window procedure that finds its object and
// calls its member HandleMessage.
#pragma once
#include "desktop/win32/Win32Prelude.h"

#include <string>

// Base of every window of the Win32 renderer.  T provides
//   LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
// The object is stored in the window at WM_NCCREATE (from the creation
// parameter) and forgotten at WM_NCDESTROY.  No exception ever leaves the
// procedure: the handlers run inside the presenter's error boundary, and
// what still escapes (a failing render, an allocation) is dropped here.
template <typename T>
class TBaseWindow {
public:
  TBaseWindow() = default;
  TBaseWindow(const TBaseWindow&) = delete;
  TBaseWindow& operator=(const TBaseWindow&) = delete;
  virtual ~TBaseWindow()
  {
    if (FHandle != nullptr) {
      SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
      DestroyWindow(FHandle);
    }
  }

  // Answer the window's handle, null before Create and after its destruction.
  HWND Handle() const { return FHandle; }

protected:
  // Register the class ClassName once (window procedure of T) and create the window.
  void Create(const wchar_t* ClassName, DWORD ExStyle, DWORD Style, const std::wstring& Title, int X, int Y, int Width,
              int Height, HWND Owner, HBRUSH Background = nullptr, HICON Icon = nullptr)
  {
    const HINSTANCE Instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW Class{};
    if (!GetClassInfoExW(Instance, ClassName, &Class)) {
      Class.cbSize = sizeof Class;
      Class.lpfnWndProc = &TBaseWindow::Procedure;
      Class.hInstance = Instance;
      Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
      Class.hbrBackground = Background;
      Class.hIcon = Icon;
      Class.hIconSm = Icon;
      Class.lpszClassName = ClassName;
      RegisterClassExW(&Class);
    }
    CreateWindowExW(ExStyle, ClassName, Title.c_str(), Style, X, Y, Width, Height, Owner, nullptr, Instance, this);
  }

  // The system's default handling of a message of this window.
  LRESULT Default(UINT Message, WPARAM WParam, LPARAM LParam)
  {
    return DefWindowProcW(FHandle, Message, WParam, LParam);
  }

private:
  static LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
  {
    T* Self = nullptr;
    if (Message == WM_NCCREATE) {
      Self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(LParam)->lpCreateParams);
      Self->FHandle = Window;
      SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(Self));
    } else {
      Self = reinterpret_cast<T*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
    }
    if (Self == nullptr)
      return DefWindowProcW(Window, Message, WParam, LParam);
    LRESULT Result = 0;
    try {
      Result = Self->HandleMessage(Message, WParam, LParam);
    } catch (...) {
      Result = DefWindowProcW(Window, Message, WParam, LParam);
    }
    if (Message == WM_NCDESTROY) {
      SetWindowLongPtrW(Window, GWLP_USERDATA, 0);
      Self->FHandle = nullptr;
    }
    return Result;
  }

  HWND FHandle = nullptr;
};
