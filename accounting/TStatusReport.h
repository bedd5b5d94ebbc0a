// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "accounting/TCommandLine.h"
#include "accounting/TPace.h"
#include "netmon/IPHLPAPI.h"
#include "netmon/IPHelper.h"
#include "accounting/TJson.h"
#include "netmon/TNetworkManagerQuery.h"
#include "platform/TVersionInfo.h"

class TNetMonitor;

// One interface as the status report shows it.
struct TInterfaceStatus {
  std::string Name;        // the interface's own name, such as "eth0"
  std::string Description; // the adapter text of the grid
  std::string Mac;         // the MAC text of the grid
  std::string Ipv4;        // dotted IPv4 address; empty when the interface holds none
  uint32_t RxBytesPerSecond = 0;
  uint32_t TxBytesPerSecond = 0;
};

// The counter and the interfaces at one moment.
struct TStatusReport {
  std::string StartDateText;     // line 1 of the counter file
  int32_t CountedSeconds = 0;    // line 2
  int32_t PlanHours = 0;         // line 3; 0 is an unlimited plan
  std::optional<int32_t> ResetDay; // the reset-day file's line; none when the file is missing
  bool LinkUp = false;           // whether the link counts as up now
  std::vector<TInterfaceStatus> Interfaces;
  std::optional<int32_t> SessionSeconds; // the open session's seconds so far, from the journal; none when none is open
  std::optional<TPace> Pace;     // the term's pace; none for an unlimited plan
  std::string JournalError;      // why the journal could not be read, or empty
  // ModemManager's bearers, when it runs: their duration and byte counters.
  std::vector<TBearerFigures> Bearers;
};

// The services the console commands run over; each system passes its own.
struct TStatusServices {
  TIpHelperService& IpHelper;
  TConnectedStateQuery& ConnectedState;
  // Look Key up in the program's version information; on failure leave Value and answer false.
  std::function<bool(TInfo Key, std::string& Value)> LookupVersion;
  // Wait between the two interface samples.
  std::function<void(std::chrono::milliseconds)> Sleep;
  // Answer the user's data directory that --user-data names; raises TError when it cannot be known.
  std::function<std::string()> UserDataDirectory;
  // Answer the local date and time of now; the system's clock when empty.
  std::function<TDateTime()> Now = {};
  // ModemManager, whose bearers the report shows; none when nullptr.
  TModemManagerQuery* Modems = nullptr;
};

// Time between the two interface samples of a report.
inline constexpr std::chrono::milliseconds SampleInterval{1000};

// Read the two files of the current directory into Report, checking them as
// the counter reload does; writes nothing.  Raises TError with the program's texts.
void ReadCounterStatus(TStatusReport& Report);
// Sample the interfaces twice, SampleInterval apart, and decide the link as
// the tick does: a grid rebuilt from the first sample, the connected-state
// query and the WAN adapter test; the rates come from the second sample.
void SampleInterfaces(TStatusServices& Services, TStatusReport& Report);
// Read the open session from the journal of the current directory and work
// out the pace; a journal that cannot be read is told in JournalError.
void ReadJournalStatus(TStatusServices& Services, TStatusReport& Report);
// Answer the seconds the plan has used: the counter and the open session.
int64_t UsedSeconds(const TStatusReport& Report);
// Fill the report's interfaces and link state from two samples taken a second apart.
void FillInterfaces(TNetMonitor& Monitor, TIpHelperService& IpHelper, const TMIBIfArray& First, TMIBIfArray& Second,
                    TStatusReport& Report);
// Answer the report as the JSON object of --status --json.
nlohmann::ordered_json StatusJson(const TStatusReport& Report);
// Answer one line of --watch: text, or with Json the --status --json keys and text, tooltip, class and percentage.
std::string FormatWatchLine(const TStatusReport& Report, bool Json);
// Print a status line a second on Out until Out fails (its reader went away); answer 0.
int RunWatch(const TCommandLine& Line, TStatusServices& Services, std::ostream& Out);
// Read the counter and sample the interfaces of the current directory.
TStatusReport TakeStatusReport(TStatusServices& Services);

// Write Seconds as the banner does, such as "2h3m4s".
std::string DurationText(int32_t Seconds);
// Write the share of the plan used, such as "10,2 %", or "illimité" for a plan of 0 hours.
std::string PlanShareText(int32_t CountedSeconds, int32_t PlanHours);
// Write Text as a JSON string, quotes included.
std::string JsonQuote(const std::string& Text);
// Write the report as French text, one fact a line.
std::string FormatStatusText(const TStatusReport& Report);
// Write the report as one JSON object on one line.
std::string FormatStatusJson(const TStatusReport& Report);
// Write the version information as the about box shows it: product, "Version …", "Copyright …".
std::string VersionText(const std::function<bool(TInfo, std::string&)>& LookupVersion);
// Answer the UTF-8 text of a UTF-16 name ending at its first NUL.
std::string Utf16NameToUtf8(const char16_t* Name, size_t Capacity);
// Answer the dotted form of an address text of the grid ("192.168.  1. 10"),
// or empty text for "!not_found!".
std::string DottedAddress(const std::string& GridText);

// Make Directory the current directory; raises TError with a French text when
// it does not exist, is not a directory or cannot be entered.
void EnterDataDirectory(const std::string& Directory);
// Answer the data directory of the desktop entry: $XDG_DATA_HOME/tavrelo, or
// $HOME/.local/share/tavrelo when XDG_DATA_HOME is unset, empty or relative.
// GetEnv answers a variable's value or nullptr.  Raises TError when neither is usable.
std::string XdgDataDirectory(const std::function<const char*(const char*)>& GetEnv);

// Answer whether Line asks for a console command (--help, --version, --status).
bool IsConsoleCommand(const TCommandLine& Line);
// Run the console command of Line: the usage, the version or the status report
// on Out, the status entering the directory Line names first; errors on Err
// as "tavrelo : <text>".  Answer the exit status:
// 0 done, 1 an error (damaged file, unusable directory), 2 not a console command.
int RunConsoleCommand(const TCommandLine& Line, TStatusServices& Services, std::ostream& Out, std::ostream& Err);
// Parse argv (program name first) and run its console command: a console
// program's whole main.  A usage error goes to Err with status 2.
int RunConsoleMain(int argc, const char* const* argv, TStatusServices& Services, std::ostream& Out, std::ostream& Err);
