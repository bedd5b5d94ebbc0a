// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 test driver: reads what a user of tavrelo.exe sees (window
// rectangles, the banner's region against the design, topmost, the layered
// alpha, the window styles, the list views' cells, the tray's balloons, the boxes
// and their texts) and answers the boxes, as a user would.
// Usage: tavrelo-probe.exe COMMAND ARGS...; prints "key value" lines, exits 0
// when the command found what it looked for, 1 when not.
// The core's headers first: the system's define some of the same names as macros.
#include "desktop/presenter/TBannerPresenter.h"
#include "desktop/presenter/TMenuModel.h"
#include "platform/TRegion.h"
#include "resources/TResources.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The embedded files' lookup, not the Win32 macro.
#undef FindResource

namespace {

std::string Narrow(const std::wstring& Text)
{
  const int Length = WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string Out(static_cast<size_t>(Length > 0 ? Length - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), -1, Out.data(), Length, nullptr, nullptr);
  return Out;
}

std::wstring WideOf(const std::string& Text)
{
  const int Length = MultiByteToWideChar(CP_UTF8, 0, Text.c_str(), -1, nullptr, 0);
  std::wstring Out(static_cast<size_t>(Length > 0 ? Length - 1 : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text.c_str(), -1, Out.data(), Length);
  return Out;
}

// Answer a window's text; WM_GETTEXT, since GetWindowTextW does not ask a control of another process.
std::string TextOf(HWND Window)
{
  wchar_t Buffer[4096] = {};
  DWORD_PTR Length = 0;
  SendMessageTimeoutW(Window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(Buffer), SMTO_ABORTIFHUNG, 2000, &Length);
  return Narrow(Buffer);
}

// Wait up to Ms for Find to answer a window.
template <typename F>
HWND WaitFor(F Find, int Ms)
{
  for (int Waited = 0;; Waited += 50) {
    if (const HWND Found = Find())
      return Found;
    if (Waited >= Ms)
      return nullptr;
    Sleep(50);
  }
}

HWND VisibleWindow(const wchar_t* Class, const wchar_t* Title = nullptr)
{
  const HWND Found = FindWindowW(Class, Title);
  return Found != nullptr && IsWindowVisible(Found) ? Found : nullptr;
}

void PrintRect(const char* Key, const RECT& Rect)
{
  std::printf("%s %ld %ld %ld %ld\n", Key, Rect.left, Rect.top, Rect.right, Rect.bottom);
}

// The design's region, scaled, as a GDI region.
HRGN DesignRegion(int Scale)
{
  const TResource* Found = FindResource(RegionResource);
  HRGN Region = CreateRectRgn(0, 0, 0, 0);
  if (Found == nullptr)
    return Region;
  for (const TRect& Rect : ScaleRects(DecodeRegionBlock(Found->Data, Found->Size), Scale)) {
    HRGN Part = CreateRectRgn(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    CombineRgn(Region, Region, Part, RGN_OR);
    DeleteObject(Part);
  }
  return Region;
}

int Banner(int Scale)
{
  const HWND Banner = WaitFor([] { return VisibleWindow(L"TavreloBanner"); }, 10000);
  if (Banner == nullptr) {
    std::printf("banner none\n");
    return 1;
  }
  RECT Rect;
  GetWindowRect(Banner, &Rect);
  PrintRect("rect", Rect);
  const LONG_PTR Ex = GetWindowLongPtrW(Banner, GWL_EXSTYLE);
  const LONG_PTR Style = GetWindowLongPtrW(Banner, GWL_STYLE);
  std::printf("topmost %d\n", (Ex & WS_EX_TOPMOST) ? 1 : 0);
  std::printf("toolwindow %d\n", (Ex & WS_EX_TOOLWINDOW) ? 1 : 0);
  std::printf("caption %d\n", (Style & WS_CAPTION) ? 1 : 0);
  std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  HRGN Window = CreateRectRgn(0, 0, 0, 0);
  const int Kind = GetWindowRgn(Banner, Window);
  std::printf("regionkind %d\n", Kind);
  const DWORD Size = GetRegionData(Window, 0, nullptr);
  std::vector<char> Data(Size);
  GetRegionData(Window, Size, reinterpret_cast<RGNDATA*>(Data.data()));
  const auto* Header = reinterpret_cast<const RGNDATAHEADER*>(Data.data());
  std::printf("regionrects %lu\n", Header->nCount);
  PrintRect("regionbound", Header->rcBound);
  HRGN Design = DesignRegion(Scale);
  std::printf("regionmatches %d\n", EqualRgn(Window, Design) ? 1 : 0);
  DeleteObject(Design);
  DeleteObject(Window);
  return 0;
}

// Send Message with WParam to Window, a window of another process, its LParam the address of a copy of
// Record taken in that process; answer whether it went, Record then as the window left it.
template <typename TRecord> bool SendRemote(HWND Window, UINT Message, WPARAM WParam, TRecord& Record)
{
  DWORD Process = 0;
  GetWindowThreadProcessId(Window, &Process);
  const HANDLE Target = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, Process);
  if (Target == nullptr)
    return false;
  bool Sent = false;
  if (void* Remote = VirtualAllocEx(Target, nullptr, sizeof Record, MEM_COMMIT, PAGE_READWRITE)) {
    DWORD_PTR Answer = 0;
    Sent = WriteProcessMemory(Target, Remote, &Record, sizeof Record, nullptr) &&
           SendMessageTimeoutW(Window, Message, WParam, reinterpret_cast<LPARAM>(Remote), SMTO_ABORTIFHUNG, 2000,
                               &Answer) != 0 &&
           Answer != 0 && ReadProcessMemory(Target, Remote, &Record, sizeof Record, nullptr);
    VirtualFreeEx(Target, Remote, 0, MEM_RELEASE);
  }
  CloseHandle(Target);
  return Sent;
}

// Answer how each of Header's Columns lines up its title, "left", "right" or "centre", joined by "|".
std::string HeaderAlignments(HWND Header, int Columns)
{
  std::string Alignments;
  for (int Column = 0; Column < Columns; ++Column) {
    HDITEMW Item{};
    Item.mask = HDI_FORMAT;
    const char* Alignment = "?";
    if (SendRemote(Header, HDM_GETITEMW, static_cast<WPARAM>(Column), Item))
      Alignment = (Item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? "right"
                  : (Item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? "centre"
                                                                : "left";
    Alignments += (Column == 0 ? "" : "|") + std::string(Alignment);
  }
  return Alignments;
}

// Answer the height of List's first row in pixels, 0 without rows.
int RowHeight(HWND List)
{
  RECT Row{};
  Row.left = LVIR_BOUNDS;
  return SendRemote(List, LVM_GETITEMRECT, 0, Row) ? static_cast<int>(Row.bottom - Row.top) : 0;
}

// Answer the cells of row Row of List, a list view of another process: the item's record and its text
// go through memory taken in that process, as LVM_GETITEMTEXTW writes there.
std::vector<std::string> ListRow(HWND List, int Row, int Columns)
{
  std::vector<std::string> Cells;
  DWORD Process = 0;
  GetWindowThreadProcessId(List, &Process);
  const HANDLE Target = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, Process);
  if (Target == nullptr)
    return Cells;
  constexpr int Chars = 512;
  void* Remote = VirtualAllocEx(Target, nullptr, sizeof(LVITEMW) + Chars * sizeof(wchar_t), MEM_COMMIT, PAGE_READWRITE);
  if (Remote != nullptr) {
    auto* RemoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(Remote) + sizeof(LVITEMW));
    for (int Column = 0; Column < Columns; ++Column) {
      LVITEMW Item{};
      Item.iSubItem = Column;
      Item.pszText = RemoteText;
      Item.cchTextMax = Chars;
      wchar_t Text[Chars] = {};
      WriteProcessMemory(Target, Remote, &Item, sizeof Item, nullptr);
      WriteProcessMemory(Target, RemoteText, Text, sizeof Text, nullptr);
      DWORD_PTR Length = 0;
      SendMessageTimeoutW(List, LVM_GETITEMTEXTW, static_cast<WPARAM>(Row), reinterpret_cast<LPARAM>(Remote),
                          SMTO_ABORTIFHUNG, 2000, &Length);
      ReadProcessMemory(Target, RemoteText, Text, sizeof Text - sizeof(wchar_t), nullptr);
      Cells.push_back(Narrow(Text));
    }
    VirtualFreeEx(Target, Remote, 0, MEM_RELEASE);
  }
  CloseHandle(Target);
  return Cells;
}

// Print whether a window of Class exists, shown or not, at once.
int Exists(const std::wstring& Class)
{
  const HWND Found = FindWindowW(Class.c_str(), nullptr);
  std::printf("exists %d\n", Found != nullptr ? 1 : 0);
  return 0;
}

// Close the shown window of Class as its frame's close button does.
int Close(const std::wstring& Class)
{
  const HWND Found = VisibleWindow(Class.c_str());
  if (Found == nullptr)
    return 1;
  PostMessageW(Found, WM_CLOSE, 0, 0);
  std::printf("closed %s\n", Narrow(Class).c_str());
  return 0;
}

// Wait up to Ms for a shown tooltip, of the balloon style (the notification area's) when Balloon, else a plain
// one (a window's tip), and print its text as "KEY 1" and "text ..."; "KEY 0" when none shows.
int Tip(const char* Key, bool Balloon, int Ms)
{
  struct TSought {
    bool Balloon;
    HWND Found;
  } Sought{Balloon, nullptr};
  const HWND Shown = WaitFor(
      [&] {
        Sought.Found = nullptr;
        EnumWindows(
            [](HWND Window, LPARAM Into) -> BOOL {
              auto* Sought = reinterpret_cast<TSought*>(Into);
              wchar_t Class[64] = {};
              GetClassNameW(Window, Class, 64);
              const bool Balloon = (GetWindowLongPtrW(Window, GWL_STYLE) & TTS_BALLOON) != 0;
              if (_wcsicmp(Class, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(Window) && Balloon == Sought->Balloon) {
                Sought->Found = Window;
                return FALSE;
              }
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&Sought));
        return Sought.Found;
      },
      Ms);
  if (Shown == nullptr) {
    std::printf("%s 0\n", Key);
    return 1;
  }
  std::printf("%s 1\n", Key);
  std::printf("text %s\n", TextOf(Shown).c_str());
  RECT Place;
  GetWindowRect(Shown, &Place);
  PrintRect("rect", Place);
  return 0;
}

int WindowInfo(const std::wstring& Class, int Ms)
{
  const HWND Found = WaitFor([&] { return VisibleWindow(Class.c_str()); }, Ms);
  if (Found == nullptr) {
    std::printf("visible 0\n");
    return 1;
  }
  RECT Rect;
  GetWindowRect(Found, &Rect);
  std::printf("visible 1\n");
  PrintRect("rect", Rect);
  RECT Client;
  GetClientRect(Found, &Client);
  PrintRect("client", Client);
  std::printf("title %s\n", TextOf(Found).c_str());
  const LONG_PTR Ex = GetWindowLongPtrW(Found, GWL_EXSTYLE);
  std::printf("topmost %d\n", (Ex & WS_EX_TOPMOST) ? 1 : 0);
  const LONG_PTR Style = GetWindowLongPtrW(Found, GWL_STYLE);
  std::printf("maximizebox %d\n", (Style & WS_MAXIMIZEBOX) ? 1 : 0);
  std::printf("minimizebox %d\n", (Style & WS_MINIMIZEBOX) ? 1 : 0);
  std::printf("sizable %d\n", (Style & WS_THICKFRAME) ? 1 : 0);
  if (Ex & WS_EX_LAYERED) {
    BYTE Alpha = 0;
    DWORD Flags = 0;
    GetLayeredWindowAttributes(Found, nullptr, &Alpha, &Flags);
    std::printf("alpha %d\n", Alpha);
  }
  if (const HWND List = FindWindowExW(Found, nullptr, WC_LISTVIEWW, nullptr)) {
    std::printf("rows %ld\n", static_cast<long>(SendMessageW(List, LVM_GETITEMCOUNT, 0, 0)));
    const HWND Header = reinterpret_cast<HWND>(SendMessageW(List, LVM_GETHEADER, 0, 0));
    const int Columns = static_cast<int>(SendMessageW(Header, HDM_GETITEMCOUNT, 0, 0));
    std::printf("columns %d\n", Columns);
    std::printf("headeralign %s\n", HeaderAlignments(Header, Columns).c_str());
    std::printf("rowheight %d\n", RowHeight(List));
    const int Rows = static_cast<int>(SendMessageW(List, LVM_GETITEMCOUNT, 0, 0));
    for (int Row = 0; Row < Rows; ++Row) {
      std::string Line;
      for (const std::string& Cell : ListRow(List, Row, Columns))
        Line += (Line.empty() ? "" : "|") + Cell;
      std::printf("row%d %s\n", Row, Line.c_str());
    }
  }
  // The static texts the window shows, in the order of its children.
  for (HWND Child = GetWindow(Found, GW_CHILD); Child != nullptr; Child = GetWindow(Child, GW_HWNDNEXT)) {
    wchar_t ChildClass[64] = {};
    GetClassNameW(Child, ChildClass, 64);
    if (_wcsicmp(ChildClass, L"Static") == 0)
      std::printf("label %s\n", TextOf(Child).c_str());
  }
  return 0;
}

// Print the box's texts; then press the button whose text is Button ("" presses nothing).
int Box(const std::wstring& Title, const std::wstring& Button, int Ms)
{
  const HWND Found = WaitFor([&] { return VisibleWindow(L"#32770", Title.c_str()); }, Ms);
  if (Found == nullptr) {
    std::printf("box none\n");
    return 1;
  }
  std::printf("box %s\n", TextOf(Found).c_str());
  RECT Place;
  GetWindowRect(Found, &Place);
  PrintRect("rect", Place);
  const HWND Owner = GetWindow(Found, GW_OWNER);
  wchar_t OwnerClass[64] = {};
  if (Owner != nullptr)
    GetClassNameW(Owner, OwnerClass, 64);
  std::printf("owner %s\n", Narrow(OwnerClass).c_str());
  HWND PressWith = nullptr;
  for (HWND Child = GetWindow(Found, GW_CHILD); Child != nullptr; Child = GetWindow(Child, GW_HWNDNEXT)) {
    wchar_t Class[64] = {};
    GetClassNameW(Child, Class, 64);
    const std::string Text = TextOf(Child);
    const std::wstring ClassName = Class;
    if (_wcsicmp(Class, L"Button") == 0) {
      std::printf("button %s\n", Text.c_str());
      if (!Button.empty() && WideOf(Text) == Button)
        PressWith = Child;
    } else if (_wcsicmp(Class, L"Static") == 0 && (GetWindowLongPtrW(Child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      std::printf("icon 1\n");
    } else if (_wcsicmp(Class, L"Static") == 0 && !Text.empty()) {
      std::printf("text %s\n", Text.c_str());
    } else if (_wcsicmp(Class, L"Edit") == 0) {
      std::printf("edit %s\n", Text.c_str());
    } else if (!Text.empty()) {
      std::printf("child %s %s\n", Narrow(ClassName).c_str(), Text.c_str());
    }
  }
  // A message box's icon is a static control with SS_ICON.
  std::fflush(stdout);
  if (!Button.empty()) {
    if (PressWith == nullptr) {
      std::printf("pressed none\n");
      return 1;
    }
    PostMessageW(Found, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(PressWith), BN_CLICKED), reinterpret_cast<LPARAM>(PressWith));
    std::printf("pressed %s\n", Narrow(Button).c_str());
  }
  return 0;
}

// Type Value into the input box Title and press OK.
int Input(const std::wstring& Title, const std::wstring& Value, int Ms)
{
  const HWND Found = WaitFor([&] { return VisibleWindow(L"#32770", Title.c_str()); }, Ms);
  if (Found == nullptr) {
    std::printf("box none\n");
    return 1;
  }
  const HWND Edit = FindWindowExW(Found, nullptr, L"Edit", nullptr);
  if (Edit == nullptr)
    return 1;
  std::printf("edit %s\n", TextOf(Edit).c_str());
  SendMessageW(Edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  PostMessageW(Found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  std::printf("typed %s\n", Narrow(Value).c_str());
  return 0;
}

int Command(const std::string& Name)
{
  TCommand Found;
  if (!CommandByName(Name, Found))
    return 1;
  const HWND Banner = FindWindowW(L"TavreloBanner", nullptr);
  if (Banner == nullptr)
    return 1;
  PostMessageW(Banner, WM_COMMAND, 100 + static_cast<UINT>(Found), 0);
  std::printf("command %s\n", Name.c_str());
  return 0;
}

int TaskbarCreated()
{
  DWORD_PTR Result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 3000, &Result);
  std::printf("broadcast TaskbarCreated\n");
  return 0;
}

int TrayForget()
{
  const HWND Tray = FindWindowW(L"TavreloTray", nullptr);
  if (Tray == nullptr)
    return 1;
  NOTIFYICONDATAW Data{};
  Data.cbSize = sizeof Data;
  Data.hWnd = Tray;
  Data.uID = 1;
  const BOOL Deleted = Shell_NotifyIconW(NIM_DELETE, &Data);
  std::printf("deleted %d\n", Deleted ? 1 : 0);
  return Deleted ? 0 : 1;
}

// A taskbar that refuses icons: a window of Explorer's class "Shell_TrayWnd",
// made after Explorer's so that Shell_NotifyIconW finds it first, which
// answers every icon request (WM_COPYDATA) with a refusal for Seconds, then goes.
int RefusingTray(int Seconds)
{
  static int Refused = 0;
  WNDCLASSW Class{};
  Class.lpfnWndProc = [](HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) -> LRESULT {
    if (Message == WM_COPYDATA) {
      ++Refused;
      return FALSE;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
  };
  Class.hInstance = GetModuleHandleW(nullptr);
  Class.lpszClassName = L"Shell_TrayWnd";
  RegisterClassW(&Class);
  const HWND Tray = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, L"Shell_TrayWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    Class.hInstance, nullptr);
  // Above Explorer's taskbar, itself topmost: FindWindowW meets this one first.
  SetWindowPos(Tray, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  std::printf("refusing\n");
  std::fflush(stdout);
  const ULONGLONG End = GetTickCount64() + static_cast<ULONGLONG>(Seconds) * 1000;
  while (GetTickCount64() < End) {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&Message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  DestroyWindow(Tray);
  std::printf("refused %d\n", Refused);
  return Refused > 0 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
  if (argc < 2)
    return 2;
  const std::wstring What = argv[1];
  auto Arg = [&](int I, const wchar_t* Default) { return std::wstring(argc > I ? argv[I] : Default); };
  int Status = 2;
  if (What == L"banner")
    Status = Banner(std::stoi(Arg(2, L"1")));
  else if (What == L"window")
    Status = WindowInfo(Arg(2, L""), std::stoi(Arg(3, L"5000")));
  else if (What == L"box")
    Status = Box(Arg(2, L""), Arg(3, L""), std::stoi(Arg(4, L"10000")));
  else if (What == L"input")
    Status = Input(Arg(2, L""), Arg(3, L""), std::stoi(Arg(4, L"10000")));
  else if (What == L"command")
    Status = Command(Narrow(Arg(2, L"")));
  else if (What == L"exists")
    Status = Exists(Arg(2, L""));
  else if (What == L"close")
    Status = Close(Arg(2, L""));
  else if (What == L"balloon")
    Status = Tip("balloon", true, std::stoi(Arg(2, L"10000")));
  else if (What == L"tip")
    Status = Tip("tip", false, std::stoi(Arg(2, L"5000")));
  else if (What == L"taskbarcreated")
    Status = TaskbarCreated();
  else if (What == L"refusing-tray")
    Status = RefusingTray(std::stoi(Arg(2, L"5")));
  else if (What == L"tray-forget")
    Status = TrayForget();
  std::fflush(stdout);
  return Status;
}
