// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/win32/TWin32Dialogs.h"

#include <vector>

#include "desktop/presenter/TTexts.h"
#include "desktop/win32/Win32Gdi.h"

namespace {

// The buttons' French names, put in by a hook when the box has built its
// controls (WM_INITDIALOG), whether or not the box is activated then.
HHOOK ButtonHook = nullptr;

// Runs after each window procedure of this thread returns, while FrenchMessageBox has it
// installed. On a box's WM_INITDIALOG its controls already exist, so the buttons can be renamed
// and the box raised before it is shown.
LRESULT CALLBACK NameButtons(int Code, WPARAM WParam, LPARAM LParam)
{
  // The structure is read only when Code is HC_ACTION; any other code goes straight to the next
  // hook.
  const auto* Sent = reinterpret_cast<const CWPRETSTRUCT*>(LParam);
  if (Code == HC_ACTION && Sent != nullptr && Sent->message == WM_INITDIALOG) {
    const HWND Box = Sent->hwnd;
    // Only buttons the box has are renamed: an MB_OK box has no IDYES or IDNO, so GetDlgItem
    // answers null for them.
    if (GetDlgItem(Box, IDYES) != nullptr)
      SetDlgItemTextW(Box, IDYES, L"&Oui");
    if (GetDlgItem(Box, IDNO) != nullptr)
      SetDlgItemTextW(Box, IDNO, L"&Non");
    if (GetDlgItem(Box, IDOK) != nullptr)
      SetDlgItemTextW(Box, IDOK, L"OK");
    // Above every window of ours, the topmost help window and gauge included.
    SetWindowPos(Box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Always passed on, so other hooks on the thread still see every message.
  return CallNextHookEx(ButtonHook, Code, WParam, LParam);
}

// Answer Text with every lone line feed made CR LF, as an edit or a box shows lines.
std::wstring WithCrLf(const std::string& Text)
{
  // Built on the narrow text and widened once at the end. For example "a\nb\r\nc" becomes
  // "a\r\nb\r\nc": the look back at the previous character keeps an existing CR LF from gaining a
  // second CR, and a leading "\n" becomes "\r\n".
  std::string Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '\n' && (I == 0 || Text[I - 1] != '\r'))
      Out += '\r';
    Out += Text[I];
  }
  return Wide(Out);
}

// The input query's controls.
constexpr int PromptId = 100;
constexpr int EditId = 101;
// The notice box's.
constexpr int NoticeTextId = 100;
constexpr int NoticeIconId = 102;

// Handed to the dialog by pointer. Caption, Prompt and Value go in; Value and Accepted come back
// out, and Accepted stays false unless OK was pressed.
struct TQuery {
  std::wstring Caption;
  std::wstring Prompt;
  std::wstring Value;
  bool Accepted = false;
};

INT_PTR CALLBACK QueryProcedure(HWND Box, UINT Message, WPARAM WParam, LPARAM LParam)
{
  // Null until WM_INITDIALOG stores the TQuery pointer in DWLP_USER, which is why WM_COMMAND
  // checks it.
  auto* Query = reinterpret_cast<TQuery*>(GetWindowLongPtrW(Box, DWLP_USER));
  switch (Message) {
  case WM_INITDIALOG: {
    Query = reinterpret_cast<TQuery*>(LParam);
    SetWindowLongPtrW(Box, DWLP_USER, LParam);
    SetWindowTextW(Box, Query->Caption.c_str());
    SetDlgItemTextW(Box, PromptId, Query->Prompt.c_str());
    const HWND Edit = GetDlgItem(Box, EditId);
    // 255 characters fit the 256-character buffer read back on OK, terminator included.
    SendMessageW(Edit, EM_LIMITTEXT, 255, 0);
    SetWindowTextW(Edit, Query->Value.c_str());
    // Selecting the whole value lets typing replace it.
    SendMessageW(Edit, EM_SETSEL, 0, -1);
    SetFocus(Edit);
    // Centred on the screen, as the framework's input box.
    RECT Place;
    GetWindowRect(Box, &Place);
    const POINT At = CentredOnScreen(Place.right - Place.left, Place.bottom - Place.top);
    SetWindowPos(Box, HWND_TOPMOST, At.x, At.y, 0, 0, SWP_NOSIZE);
    // FALSE because focus was already put on the edit; TRUE would let the system move it to the
    // first tab stop.
    return FALSE;
  }
  case WM_COMMAND:
    if (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL) {
      if (LOWORD(WParam) == IDOK && Query != nullptr) {
        wchar_t Text[256] = {};
        GetDlgItemTextW(Box, EditId, Text, 256);
        Query->Value = Text;
        Query->Accepted = true;
      }
      // IDCANCEL, which Escape and the close button also send, ends the box with Accepted left
      // false.
      EndDialog(Box, LOWORD(WParam));
      return TRUE;
    }
    break;
  default:
    break;
  }
  return FALSE;
}

// An in-memory dialog template, DWORD-aligned items.
class TTemplate {
public:
  // Pads with zero words until the byte length is a multiple of 4. For example 5 words (10 bytes)
  // gain one word and reach 12 bytes.
  void Align()
  {
    while ((FWords.size() * 2) % 4 != 0)
      FWords.push_back(0);
  }
  void Word(WORD Value) { FWords.push_back(Value); }
  void Dword(DWORD Value)
  {
    Word(LOWORD(Value));
    Word(HIWORD(Value));
  }
  // UTF-16 units followed by a terminator, so an empty string writes a single zero word.
  void Text(const wchar_t* Value)
  {
    for (; *Value != 0; ++Value)
      Word(static_cast<WORD>(*Value));
    Word(0);
  }
  // One control: Class is the atom of a system class (0x0080 button, 0x0081 edit, 0x0082 static).
  void Item(DWORD Style, short X, short Y, short Cx, short Cy, WORD Id, WORD Class, const wchar_t* Title)
  {
    // Each item template must start on a DWORD boundary, whatever length the previous title left.
    Align();
    Dword(Style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(static_cast<WORD>(X));
    Word(static_cast<WORD>(Y));
    Word(static_cast<WORD>(Cx));
    Word(static_cast<WORD>(Cy));
    Word(Id);
    // 0xFFFF followed by an atom names the control's class by ordinal instead of by string.
    Word(0xFFFF);
    Word(Class);
    Text(Title);
    // No creation data for the control.
    Word(0);
  }
  // The box itself: Style, Width x Height dialog units, the system's message font; its items follow.
  void Box(DWORD Style, WORD Items, short Width, short Height)
  {
    // DS_SETFONT means the point size and face name written after the title must be present.
    Dword(Style | DS_SETFONT);
    Dword(0);
    // Must equal the number of Item calls that follow: InputQuery passes 4 and adds 4, Show passes
    // 3 and adds 3.
    Word(Items);
    Word(0);
    Word(0);
    Word(static_cast<WORD>(Width));
    Word(static_cast<WORD>(Height));
    Word(0); // no menu
    Word(0); // the dialog class
    Text(L"");
    Word(8);
    Text(L"MS Shell Dlg");
  }
  std::vector<WORD>& Words() { return FWords; }

private:
  std::vector<WORD> FWords;
};

} // namespace

// Installed for this thread only, and only for the duration of MessageBoxW. If installing the hook
// fails, the box still shows, with the system's button names.
int FrenchMessageBox(HWND Owner, const std::string& Text, const wchar_t* Caption, UINT Style)
{
  ButtonHook = SetWindowsHookExW(WH_CALLWNDPROCRET, NameButtons, nullptr, GetCurrentThreadId());
  const int Answer = MessageBoxW(Owner, WithCrLf(Text).c_str(), Caption, Style | MB_SETFOREGROUND | MB_TOPMOST);
  if (ButtonHook != nullptr)
    UnhookWindowsHookEx(ButtonHook);
  ButtonHook = nullptr;
  return Answer;
}

void TWin32Dialogs::StopIfEnding() const
{
  if (FBoundary.Ending())
    throw TTerminating{};
}

void TWin32Dialogs::ShowMessage(const std::string& Text)
{
  {
    // Kept in its own block so the modal scope ends before StopIfEnding may throw.
    TModalScope Open(FBoundary.Modal());
    FrenchMessageBox(FOwner, Text, Wide(ApplicationTitle).c_str(), MB_OK);
  }
  StopIfEnding();
}

bool TWin32Dialogs::Confirm(const std::string& Text)
{
  int Answer = 0;
  {
    TModalScope Open(FBoundary.Modal());
    Answer = FrenchMessageBox(FOwner, Text, ConfirmationCaption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
  }
  StopIfEnding();
  // Any answer other than IDYES counts as a refusal.
  return Answer == IDYES;
}

bool TWin32Dialogs::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value)
{
  TTemplate Made;
  // The box: 180 x 71 dialog units; the prompt has room for two lines.
  Made.Box(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 4, 180, 71);
  Made.Item(SS_LEFT, 7, 7, 166, 18, PromptId, 0x0082, L"");
  Made.Item(WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 28, 166, 12, EditId, 0x0081, L"");
  Made.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 49, 50, 14, IDOK, 0x0080, L"OK");
  Made.Item(BS_PUSHBUTTON | WS_TABSTOP, 123, 49, 50, 14, IDCANCEL, 0x0080, L"Annuler");
  Made.Align();
  // Lives on the stack across DialogBoxIndirectParamW, which returns only after EndDialog, so the
  // pointer in LParam stays valid. If the box cannot be made, Accepted stays false.
  TQuery Query{Wide(Caption), Wide(Prompt), Wide(Value)};
  {
    TModalScope Open(FBoundary.Modal());
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(Made.Words().data()), FOwner,
                            QueryProcedure, reinterpret_cast<LPARAM>(&Query));
  }
  StopIfEnding();
  if (!Query.Accepted)
    return false;
  // Two passes: the first measures in UTF-8 bytes, the second fills. For example one wide "é"
  // needs 2 bytes. An empty value gives length 0, so an empty Value with true.
  const int Length =
      WideCharToMultiByte(CP_UTF8, 0, Query.Value.data(), static_cast<int>(Query.Value.size()), nullptr, 0, nullptr, nullptr);
  std::string Text(static_cast<size_t>(Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Query.Value.data(), static_cast<int>(Query.Value.size()), Text.data(), Length, nullptr,
                      nullptr);
  Value = Text;
  return true;
}

void TWin32ErrorBox::ShowError(const std::string& Text)
{
  if (!FRule.Admit(Text))
    return;
  // The string belongs to whoever opens it: the queue window's handler calls Open, which deletes
  // it. When posting is impossible or fails, it is opened here instead.
  auto* Posted = new std::string(Text);
  if (FQueue == nullptr || !PostMessageW(FQueue, QueuedErrorMessage, 0, reinterpret_cast<LPARAM>(Posted))) {
    // No loop to queue on (start-up before the windows): open it now.
    Open(reinterpret_cast<LPARAM>(Posted));
  }
}

void TWin32ErrorBox::Open(LPARAM Posted)
{
  auto* Text = reinterpret_cast<std::string*>(Posted);
  // Copied before the delete because the text is still used after it.
  const std::string Shown = *Text;
  delete Text;
  {
    TModalScope Open(FBoundary.Modal());
    FrenchMessageBox(FDialogs.Owner(), Shown, Wide(ApplicationTitle).c_str(), MB_OK | MB_ICONSTOP);
  }
  // Only after the box has closed, so the same text can be admitted again.
  FRule.Closed(Shown);
}

TWin32NoticeBox::~TWin32NoticeBox()
{
  if (FBox != nullptr)
    DestroyWindow(FBox);
}

// DWLP_USER holds the owning TWin32NoticeBox from WM_INITDIALOG on. OK and Escape destroy the
// window rather than calling EndDialog, because the box is modeless.
INT_PTR CALLBACK TWin32NoticeBox::Procedure(HWND Box, UINT Message, WPARAM WParam, LPARAM LParam)
{
  auto* Self = reinterpret_cast<TWin32NoticeBox*>(GetWindowLongPtrW(Box, DWLP_USER));
  switch (Message) {
  case WM_INITDIALOG:
    SetWindowLongPtrW(Box, DWLP_USER, LParam);
    return FALSE;
  case WM_COMMAND:
    if (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL) {
      DestroyWindow(Box);
      return TRUE;
    }
    break;
  case WM_DESTROY:
    // Clearing FBox makes the next Show build a fresh box.
    if (Self != nullptr && Self->FBox == Box)
      Self->FBox = nullptr;
    break;
  default:
    break;
  }
  return FALSE;
}

void TWin32NoticeBox::Show(const std::string& Title, const std::string& Text, bool Critical)
{
  // Built only when none is showing; later calls just replace the title, text and icon of the one
  // shown.
  if (FBox == nullptr) {
    TTemplate Made;
    // 200 x 62 dialog units: the icon, two lines of text, the button at the bottom right.
    Made.Box(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 3, 200, 62);
    Made.Item(SS_ICON, 8, 8, 21, 20, NoticeIconId, 0x0082, L"");
    Made.Item(SS_LEFT | SS_NOPREFIX, 36, 10, 156, 24, NoticeTextId, 0x0082, L"");
    Made.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 142, 41, 50, 14, IDOK, 0x0080, L"OK");
    Made.Align();
    FBox = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(Made.Words().data()),
                                      FOwner, Procedure, reinterpret_cast<LPARAM>(this));
    if (FBox == nullptr)
      return;
    // In the corner where notifications appear, above the other windows.
    RECT Work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Work, 0);
    RECT Place;
    GetWindowRect(FBox, &Place);
    // 8 pixels in from the work area's corner. For example a work area right edge of 1920 and a
    // box 400 wide give x = 1512.
    SetWindowPos(FBox, HWND_TOPMOST, Work.right - (Place.right - Place.left) - 8,
                 Work.bottom - (Place.bottom - Place.top) - 8, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SetWindowTextW(FBox, Wide(Title).c_str());
  SetDlgItemTextW(FBox, NoticeTextId, WithCrLf(Text).c_str());
  const HICON Icon = LoadIconW(nullptr, Critical ? IDI_ERROR : IDI_WARNING);
  SendDlgItemMessageW(FBox, NoticeIconId, STM_SETICON, reinterpret_cast<WPARAM>(Icon), 0);
  // Shown without activation, so the focus stays where it was.
  ShowWindow(FBox, SW_SHOWNOACTIVATE);
}
