// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/StartOptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QString>

#include "desktop/qt/TQtErrorBox.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <xcb/xcb.h>

#include "accounting/TStatusReport.h"
#include "desktop/dbus/TQtNetworkServices.h"
#include "netmon/linux/TLinuxConnectedState.h"
#include "netmon/linux/TLinuxIpHelper.h"
#include "platform/TError.h"
#include "platform/linux/TDescriptorStream.h"

namespace {

// Answer whether the variable Name is set to a non-empty value.
bool IsSet(const TGetEnv& GetEnv, const char* Name)
{
  // An empty value counts as unset, so DISPLAY= behaves like no DISPLAY.
  const char* Value = GetEnv(Name);
  return Value && Value[0] != '\0';
}

// Create Directory with mode 0700 when missing, its parents with the usual mode.
void MakePrivateDirectory(const std::string& Directory)
{
  // The error_code overload turns a failure into a TError with a French text instead of a
  // filesystem exception; the parents get the default mode.
  std::error_code Error;
  const std::filesystem::path Path(Directory);
  std::filesystem::create_directories(Path.parent_path(), Error);
  if (Error)
    throw TError("Impossible de créer le dossier « " + Path.parent_path().string() + " » : " +
                 TInOutError::TextOf(Error.default_error_condition().value()));
  // Only the last component gets mode 0700; EEXIST is accepted, so an existing directory is kept
  // with its mode unchanged.
  if (::mkdir(Directory.c_str(), 0700) != 0 && errno != EEXIST)
    throw TError("Impossible de créer le dossier « " + Directory + " » : " + TInOutError::TextOf(errno));
}

// Report a start-up error on stderr, and in a box when a real display is there.
void ReportStartError(const std::string& Text, int argc, char** argv)
{
  // The text always goes to stderr; a box is added only when a display variable is set and Qt is
  // not told to run offscreen or minimal.
  const std::string Shown = ErrorBoxText(Text);
  TDescriptorStream Err(STDERR_FILENO, true);
  Err << "tavrelo : " << Shown << "\n";
  const TGetEnv GetEnv = [](const char* Name) { return std::getenv(Name); };
  const char* Platform = GetEnv("QT_QPA_PLATFORM");
  const bool Headless = Platform && (std::string(Platform) == "offscreen" || std::string(Platform) == "minimal");
  if ((IsSet(GetEnv, "DISPLAY") || IsSet(GetEnv, "WAYLAND_DISPLAY")) && !Headless) {
    // No application object exists yet at this stage, so one is made just for the box.
    QApplication App(argc, argv);
    // The text may name a directory the user typed: TQtErrorBox shows it as plain text.
    TQtErrorBox::ShowNow(Shown);
  }
}

} // namespace

bool CanReachDisplay(const TGetEnv& GetEnv)
{
  // With Wayland set, or no DISPLAY, there is no X connection to test; HasGraphicalSession is what
  // catches a missing display.
  if (IsSet(GetEnv, "WAYLAND_DISPLAY") || !IsSet(GetEnv, "DISPLAY"))
    return true;
  const char* Platform = GetEnv("QT_QPA_PLATFORM");
  // rfind at position 0 is a prefix test: "xcb" goes on to the test, while "wayland" or
  // "offscreen" answers true.
  if (Platform && Platform[0] != '\0' && std::string(Platform).rfind("xcb", 0) != 0)
    return true;
  // The connection's setup alone answers, in one round trip to the X server.
  xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
  // xcb_connect always returns a connection object, even a failed one; its error state gives the
  // answer, and xcb_disconnect frees it in both cases.
  const bool Reached = xcb_connection_has_error(Connection) == 0;
  xcb_disconnect(Connection);
  return Reached;
}

bool HasGraphicalSession(const TGetEnv& GetEnv)
{
  // Without either variable, only a platform other than xcb or wayland counts. For example
  // "offscreen" gives true, "wayland-egl" gives false and an unset platform gives false.
  if (IsSet(GetEnv, "DISPLAY") || IsSet(GetEnv, "WAYLAND_DISPLAY"))
    return true;
  const char* Platform = GetEnv("QT_QPA_PLATFORM");
  if (!Platform || Platform[0] == '\0')
    return false;
  const std::string Name(Platform);
  return Name.rfind("xcb", 0) != 0 && Name.rfind("wayland", 0) != 0;
}

std::string NoDisplayText(const std::string& Reason)
{
  // Reason is inserted as a clause in the middle of the first sentence, so it should begin in
  // lower case and have no final stop.
  return "Tavrelo est un programme de bureau : il lui faut une session graphique, et " + Reason + ".\n"
         "Pour l'essayer sans bureau, lancez-le sur un serveur X virtuel (paquet Debian xvfb), depuis le "
         "dossier où il doit garder ses fichiers :\n"
         "  xvfb-run -a -s \"-screen 0 1024x768x24\" tavrelo\n"
         "Sans affichage, tavrelo --status, --help et --version fonctionnent.\n";
}

void PrepareDataDirectory(const TCommandLine& Line, const TGetEnv& GetEnv)
{
  // --user-data takes precedence over --directory, and only the XDG directory is created; a named
  // directory must already exist.
  std::string Directory = Line.Directory;
  if (Line.UserData) {
    Directory = XdgDataDirectory(GetEnv);
    MakePrivateDirectory(Directory);
  }
  if (Directory.empty())
    Directory = ".";
  EnterDataDirectory(Directory);
  // The check runs on "." after the change of directory. Creating files needs both write and
  // search permission on it.
  if (::access(".", W_OK | X_OK) != 0)
    throw TError("Le dossier « " + Directory + " » ne peut pas être écrit : " + TInOutError::TextOf(errno));
}

std::optional<int> HandleStartOptions(int argc, char** argv, TCommandLine& Line)
{
  const TGetEnv GetEnv = [](const char* Name) { return std::getenv(Name); };
  try {
    // A usage error ends start-up with UsageExitStatus before anything else runs.
    Line = ParseCommandLine(argc, argv);
  } catch (const TUsageError& Error) {
    TDescriptorStream Err(STDERR_FILENO, true);
    Err << UsageErrorText(Error);
    return UsageExitStatus;
  }

  // Console commands are handled before the display checks, so --status, --help and --version work
  // without a graphical session.
  if (IsConsoleCommand(Line)) {
    // A reader that goes away (a status bar closing --watch) makes writes fail
    // with EPIPE, which ends the command with status 0, rather than kill it.
    std::signal(SIGPIPE, SIG_IGN);
    TLinuxIpHelper IpHelper("/sys/class/net", Line.LinkNames);
    TLinuxConnectedState ConnectedState("/proc/net/route", "/proc/net/ipv6_route", "/sys/class/net", Line.LinkNames);
    // QtDBus wants an application object; the console commands need no display for it.
    int AppArgc = 1;
    char* AppArgv[] = {argv[0], nullptr};
    std::optional<QCoreApplication> App;
    // NetworkServices is declared after App, so it is destroyed first, while the application
    // object still exists.
    std::optional<TQtNetworkServices> NetworkServices;
    // --help and --version touch neither the network nor D-Bus, so they run without an application
    // object and with a null network manager.
    if (Line.Action != TConsoleAction::Help && Line.Action != TConsoleAction::Version) {
      App.emplace(AppArgc, AppArgv);
      NetworkServices.emplace();
      IpHelper.SetNetworkManager(&*NetworkServices);
      ConnectedState.SetNetworkManager(&*NetworkServices);
    }
    TStatusServices Services{
        IpHelper,
        ConnectedState,
        [](TInfo Key, std::string& Value) { return QueryVersionValue("/proc/self/exe", Key, Value); },
        [](std::chrono::milliseconds Time) { std::this_thread::sleep_for(Time); },
        [GetEnv] { return XdgDataDirectory(GetEnv); },
        {},
        NetworkServices ? &*NetworkServices : nullptr,
    };
    TDescriptorStream Out(STDOUT_FILENO);
    TDescriptorStream Err(STDERR_FILENO, true);
    return RunConsoleCommand(Line, Services, Out, Err);
  }

  // The session check comes first: without DISPLAY, CanReachDisplay answers true, so only this
  // check reports the missing variables.
  if (!HasGraphicalSession(GetEnv)) {
    TDescriptorStream Err(STDERR_FILENO, true);
    Err << NoDisplayText("ni DISPLAY ni WAYLAND_DISPLAY n'est défini");
    return 1;
  }
  if (!CanReachDisplay(GetEnv)) {
    TDescriptorStream Err(STDERR_FILENO, true);
    // GetEnv("DISPLAY") is non-null here, because CanReachDisplay answers false only after finding
    // DISPLAY set.
    Err << NoDisplayText(std::string("l'affichage « ") + GetEnv("DISPLAY") + " » ne répond pas");
    return 1;
  }
  try {
    // The display is known to answer at this point, so a directory error can also be shown in a
    // box.
    PrepareDataDirectory(Line, GetEnv);
  } catch (const std::exception& Error) {
    ReportStartError(Error.what(), argc, argv);
    return 1;
  }
  return std::nullopt;
}
