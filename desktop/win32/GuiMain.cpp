// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows desktop program (tavrelo.exe, GUI subsystem): the start-up of
// Start-up over the Win32 renderer, then the message loop.
#include "desktop/win32/Win32Prelude.h"
#include <commctrl.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/TAccounting.h"
#include "accounting/TCommandLine.h"
#include "accounting/TCounterState.h"
#include "accounting/TPlanAlerts.h"
#include "accounting/TSessionJournal.h"
#include "accounting/TStatusReport.h"
#include "accounting/win32/TWin32Dialler.h"
#include "desktop/presenter/TErrorBoundary.h"
#include "desktop/presenter/TTexts.h"
#include "desktop/presenter/TWindowPresenters.h"
#include "desktop/win32/TWin32Alerts.h"
#include "desktop/win32/TWin32Banner.h"
#include "desktop/win32/TWin32Dialogs.h"
#include "desktop/win32/TWin32HistoryWindow.h"
#include "desktop/win32/TWin32Tray.h"
#include "desktop/win32/TWin32Windows.h"
#include "desktop/win32/Win32Console.h"
#include "desktop/win32/Win32Gdi.h"
#include "netmon/TNetMonitor.h"
#include "netmon/win32/TWin32ConnectedState.h"
#include "netmon/win32/TWin32IpHelper.h"
#include "platform/TClock.h"
#include "platform/TJournalFile.h"
#include "platform/win32/TWin32Beep.h"
#include "platform/win32/TWin32DirectoryLock.h"

namespace {

// What the core asks of the windows.
class TWin32AppPort : public TAppPort {
public:
  std::function<void()> OnShowHelp;
  std::function<void()> OnShowBanner;
  void ShowHelpWindow() override
  {
    if (OnShowHelp)
      OnShowHelp();
  }
  void ShowBanner() override
  {
    if (OnShowBanner)
      OnShowBanner();
  }
  void Terminate() override { PostQuitMessage(0); }
};

// Tell the user Text in a box titled "Tavrelo" with Icon.
void Tell(const std::string& Text, UINT Icon)
{
  FrenchMessageBox(nullptr, Text, Wide(ApplicationTitle).c_str(), MB_OK | Icon);
}

// Make the data directory of Line the current one: --directory names it,
// --user-data is %APPDATA%\Tavrelo, made when missing.  Raises TError.
void PrepareDirectory(const TCommandLine& Line)
{
  if (!Line.Directory.empty()) {
    EnterDataDirectory(Line.Directory);
  } else if (Line.UserData) {
    const std::string Directory = AppDataDirectory();
    CreateDirectoryW(Wide(Directory).c_str(), nullptr);
    EnterDataDirectory(Directory);
  }
}

// Answer the current directory, UTF-8.
std::string CurrentDirectory()
{
  std::wstring Path(MAX_PATH, L'\0');
  DWORD Length = GetCurrentDirectoryW(static_cast<DWORD>(Path.size()), Path.data());
  if (Length >= Path.size()) {
    Path.resize(Length);
    Length = GetCurrentDirectoryW(static_cast<DWORD>(Path.size()), Path.data());
  }
  Path.resize(Length);
  std::string Text;
  const int Size = WideCharToMultiByte(CP_UTF8, 0, Path.data(), static_cast<int>(Path.size()), nullptr, 0, nullptr, nullptr);
  Text.resize(static_cast<size_t>(Size));
  WideCharToMultiByte(CP_UTF8, 0, Path.data(), static_cast<int>(Path.size()), Text.data(), Size, nullptr, nullptr);
  return Text;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  // The arguments come first.
  const std::vector<std::string> Arguments = ProgramArguments();
  TCommandLine Line;
  try {
    Line = ParseCommandLine(std::vector<std::string>(Arguments.begin() + (Arguments.empty() ? 0 : 1), Arguments.end()));
  } catch (const TUsageError& Error) {
    Tell(UsageErrorText(Error), MB_ICONSTOP);
    return UsageExitStatus;
  }
  if (Line.Action != TConsoleAction::Start) {
    // A windowed program has no console: the answer goes into a box (tavrelo-cli.exe prints it).
    std::ostringstream Out;
    std::ostringstream Err;
    const int Status = RunWin32ConsoleCommand(Line, Out, Err);
    Tell(Out.str() + Err.str(), Status == 0 ? MB_ICONINFORMATION : MB_ICONSTOP);
    return Status;
  }
  try {
    PrepareDirectory(Line);
  } catch (const std::exception& Error) {
    Tell(ErrorBoxText(Error.what()), MB_ICONSTOP);
    return 1;
  }
  TWin32DirectoryLock DirectoryLock;
  const std::string Directory = CurrentDirectory();
  try {
    if (!DirectoryLock.TryLock(Directory)) {
      Tell(AlreadyRunningText(Directory), MB_ICONWARNING);
      return 1;
    }
  } catch (const std::exception& Error) {
    Tell(ErrorBoxText(std::string(Error.what()) + " (" + LockFileName + ")"), MB_ICONSTOP);
    return 1;
  }

  INITCOMMONCONTROLSEX Controls{sizeof Controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&Controls);

  TWin32IpHelper IpHelper(Line.LinkNames);
  TWin32ConnectedState ConnectedState(Line.LinkNames);
  TNetMonitor Monitor(IpHelper, ConnectedState);
  TDisplay Display;
  TSystemClock Clock;
  TStderrErrorBox Stderr;
  TErrorBoundary Boundary(Stderr);
  TWin32Dialogs Dialogs(Boundary);
  TWin32ErrorBox ErrorBox(Boundary, Dialogs);
  Boundary.SetBox(ErrorBox);
  TWin32Beep Beep;
  TWin32Dialler Dialler;
  TWin32AppPort App;
  TAccounting Accounting(CounterState, Display, Monitor, Clock, Dialogs, Beep, Dialler, App);
  // The session journal beside the counter file: opened, and a killed run's session folded in, at the first reload.
  const std::unique_ptr<TJournalFile> JournalFile = MakeJournalFile();
  TSessionJournal Journal(*JournalFile, Clock);
  Accounting.SetJournal(&Journal);
  // The plan alerts: the tray icon's balloon, else a box that does not block.  Set before the banner, whose first
  // reload may already cross a share; the tray is given to the notifier once it exists.
  TWin32PlanNotifier AlertNotifier;
  TPlanAlerts Alerts(AlertNotifier);
  Accounting.SetPlanAlerts(&Alerts);
  // The history window reads the journal through a file of its own.
  const std::unique_ptr<TJournalFile> HistoryFile = MakeJournalFile();

  // The application as the tray component sees it: its icon, its taskbar entry, its main form.
  TTrayApplication TrayApplication;
  TrayApplication.Icon.SetImage(ApplicationIcon);
  // The windows: the about box and the banner made by the start-up steps below, the others the first time they
  // are shown.  Destroyed in the reverse order, the banner (and the tray component it holds) before the tray's
  // window.
  std::unique_ptr<TWin32AboutBox> VerAboutBox;
  std::unique_ptr<TWin32Form2> Form2;
  std::unique_ptr<TWin32Form4> Form4;
  std::unique_ptr<TWin32Form5> Form5;
  std::unique_ptr<TWin32Tray> Tray;
  std::unique_ptr<TWin32Banner> Form1;
  std::unique_ptr<TWin32Form3> Form3;
  auto BuildWindow = [&](TWindowId Window) {
    switch (Window) {
    case TWindowId::VerAboutBox:
      if (VerAboutBox == nullptr)
        VerAboutBox = std::make_unique<TWin32AboutBox>();
      break;
    case TWindowId::Form2:
      if (Form2 == nullptr)
        Form2 = std::make_unique<TWin32Form2>(Monitor, Display.Form2);
      break;
    case TWindowId::Form3:
      if (Form3 == nullptr)
        Form3 = std::make_unique<TWin32Form3>(Display.Form3);
      break;
    case TWindowId::Form4:
      if (Form4 == nullptr)
        Form4 = std::make_unique<TWin32Form4>();
      break;
    case TWindowId::Form5:
      if (Form5 == nullptr)
        Form5 = std::make_unique<TWin32Form5>(*HistoryFile, CounterState, Clock, Boundary);
      break;
    }
  };
  auto ShowWindowOf = [&](TWindowId Window) {
    BuildWindow(Window);
    switch (Window) {
    case TWindowId::Form2:
      ShowInFront(Form2->Handle());
      break;
    case TWindowId::Form3:
      Form3->ShowCentred();
      break;
    case TWindowId::Form4:
      Form4->ShowFading();
      break;
    case TWindowId::Form5:
      Form5->ShowCentred();
      break;
    case TWindowId::VerAboutBox:
      VerAboutBox->ShowSplash();
      break;
    }
  };
  App.OnShowHelp = [&] { ShowWindowOf(TWindowId::Form4); };
  App.OnShowBanner = [&] {
    if (Form1 != nullptr)
      Form1->SetBannerVisible(true);
  };
  Boundary.SetRender([&] {
    if (Form1 != nullptr)
      Form1->Render();
    if (Form2 != nullptr)
      Form2->Render();
    if (Form3 != nullptr)
      Form3->Render();
  });

  // Start-up, in the presenter's order.
  for (const TStartupStep Step : StartupOrder()) {
    if (const std::optional<TWindowId> Window = StartupStepWindow(Step)) {
      if (WindowBuild(*Window) == TWindowBuild::AtStartup)
        BuildWindow(*Window);
      else if (*Window == TWindowId::Form2)
        // The banner's rebuild fills the grid under the header row that the connection-state window shows.
        WriteGridHeaders(Monitor.sgmib);
      continue;
    }
    switch (Step) {
    case TStartupStep::VerAboutBoxShown:
      // Shown and painted at once: no loop runs until start-up ends.
      VerAboutBox->ShowSplash();
      break;
    case TStartupStep::Title:
      // Every box and window takes ApplicationTitle from the presenter's texts.
      break;
    case TStartupStep::Form1:
      Form1 = std::make_unique<TWin32Banner>(TWin32BannerServices{Display, Accounting, Monitor, Dialogs, Boundary, ShowWindowOf});
      Tray = std::make_unique<TWin32Tray>(
          [&](UINT Message, WPARAM, LPARAM LParam) {
            if (Message == QueuedErrorMessage)
              ErrorBox.Open(LParam);
          },
          [&] {
            if (TrayApplication.OnActivate)
              TrayApplication.OnActivate(nullptr);
          });
      ErrorBox.SetQueue(Tray->Handle());
      // The boxes are owned by the hidden window, as VCL's are by the application's: wine hands a window that
      // owns a box, or that the box's end activates, to the window manager, which would hold the banner on the
      // screen.
      Dialogs.SetOwner(Tray->Handle());
      AlertNotifier.SetOwner(Tray->Handle());
      AlertNotifier.SetTray(Tray.get());
      TrayApplication.Handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Tray->TaskbarEntry()));
      TrayApplication.MainForm = Form1.get();
      Form1->SetTray(*Tray, TrayApplication);
      // Without a notification area nothing could bring a hidden banner back: "Masquer" is refused then.
      Form1->Presenter().SetTrayHostPresent([&] { return Tray->Added(); });
      Form1->Presenter().SetPlanAlerts(&Alerts);
      Form1->Start();
      break;
    default:
      break;
    }
  }

  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    // The alert's box takes its keys (Enter, Escape) as a dialog does.
    if (AlertNotifier.Box() != nullptr && IsDialogMessageW(AlertNotifier.Box(), &Message))
      continue;
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  Boundary.BeginTermination();
  Boundary.SetRender({});
  Form1.reset();
  TrayApplication.MainForm = nullptr;
  AlertNotifier.SetTray(nullptr);
  return 0;
}
