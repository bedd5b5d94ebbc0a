// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TStatusReport.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

#include "accounting/TCounterState.h"
#include "accounting/TCounterStore.h"
#include "accounting/THistory.h"
#include "accounting/TSessionJournal.h"
#include "netmon/IPHelper.h"
#include "netmon/TNetMonitor.h"
#include "platform/Convert.h"

namespace {

// Append the UTF-8 form of code point Code to Out.
void AppendUtf8(std::string& Out, uint32_t Code)
{
  // One byte below 0x80, then two, three or four as the code point grows; U+00E9 takes the
  // two-byte branch: 0xC0|(0xE9>>6) gives 0xC3, and 0x80|(0xE9&0x3F) gives 0xA9.
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    // Only code points from 0x10000 up arrive here, and the largest a surrogate pair can form is
    // 0x10FFFF, so four bytes always suffice.
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

} // namespace

std::string Utf16NameToUtf8(const char16_t* Name, size_t Capacity)
{
  std::string Out;
  // The loop stops at the first NUL or at Capacity, whichever comes first, so a name that fills
  // its fixed buffer without a terminator is still read within bounds.
  for (size_t i = 0; i < Capacity && Name[i] != 0; ++i) {
    uint32_t Code = Name[i];
    // A high surrogate joins the next unit only if that unit is a low surrogate inside the buffer;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips the low half.
    if (Code >= 0xD800 && Code <= 0xDBFF && i + 1 < Capacity && Name[i + 1] >= 0xDC00 && Name[i + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Name[i + 1] - 0xDC00);
      ++i;
    } else if (Code >= 0xD800 && Code <= 0xDFFF) {
      Code = 0xFFFD; // a surrogate without its pair
    }
    AppendUtf8(Out, Code);
  }
  return Out;
}

std::string DottedAddress(const std::string& GridText)
{
  // The grid's "!not_found!" marker means no address and is answered as empty, which the
  // formatters show as "aucune" or null.
  if (GridText == "!not_found!")
    return "";
  // Every space is dropped, wherever it stands in the cell text.
  std::string Out;
  for (char C : GridText)
    if (C != ' ')
      Out += C;
  return Out;
}

void ReadCounterStatus(TStatusReport& Report)
{
  // The same steps, in the same order, as the reload, so a damaged file
  // stops at the same error; a missing file is not created.
  if (!CounterFileExists())
    throw TError(std::string(CounterFileName) + " : " + TInOutError::TextOf(ENOENT) +
                 " (le programme le crée à son premier démarrage)");
  // The file is read without the directory's lock; the conversions below run even where their
  // results are dropped, so the fields are checked as the reload checks them.
  const TCounterLines Lines = ReadCounterFile();
  Report.StartDateText = Lines.StartDate;
  Report.PlanHours = StrToInt(Lines.PlanHours);
  Report.CountedSeconds = StrToInt(Lines.TotalSeconds);
  // The result is not kept: the call only puts the total through the same step the reload takes.
  SplitSeconds(Report.CountedSeconds);
  // The result is not kept: the call only makes the start date's month go through the same
  // conversion as in the reload.
  StrToInt(ExtractStartMonthText(Lines.StartDate));
  // Cleared first so that, when the reset-day file is absent, a report that is used again holds no
  // earlier day.
  Report.ResetDay.reset();
  if (ResetDayFileExists())
    Report.ResetDay = StrToInt(ReadResetDayFile());
}

// Rates come from two samples taken SampleInterval apart; the monitor gets the modem manager so
// that bearer figures can be filled in.
void SampleInterfaces(TStatusServices& Services, TStatusReport& Report)
{
  TNetMonitor Monitor(Services.IpHelper, Services.ConnectedState);
  Monitor.SetModemManager(Services.Modems);
  TMIBIfArray First;
  FetchIfTable(Services.IpHelper, First);
  Services.Sleep(SampleInterval);
  // Left empty here: FillInterfaces fetches it after the link test.
  TMIBIfArray Second;
  FillInterfaces(Monitor, Services.IpHelper, First, Second, Report);
}

// The one-off status and the watch both call this; First is the earlier sample, and Second is
// filled here so that RunWatch can keep it as the next earlier sample.
void FillInterfaces(TNetMonitor& Monitor, TIpHelperService& IpHelper, const TMIBIfArray& First, TMIBIfArray& Second,
                    TStatusReport& Report)
{
  Monitor.InitGrid(First);
  Report.LinkUp = Monitor.TestInternetLink().LinkUp();
  // The second sample is taken after the link test, as the tick does.
  FetchIfTable(IpHelper, Second);
  Monitor.Data2Grid(Second);
  Report.Bearers = Monitor.Bearers;

  Report.Interfaces.clear();
  // The loop stops at the shorter of the first sample and the monitor's stats, so a table that
  // changed size between samples is never read past its end; interface i is read from grid row i +
  // 1.
  for (size_t i = 0; i < First.size() && i < Monitor.IfStats.size(); ++i) {
    const int Row = static_cast<int>(i) + 1;
    TInterfaceStatus Interface;
    // The array's own size bounds the read, because the name need not end in a NUL.
    Interface.Name = Utf16NameToUtf8(First[i].wszName, std::size(First[i].wszName));
    Interface.Description = Monitor.AdapterText(i);
    Interface.Mac = Monitor.sgmib.Cell(1, Row);
    Interface.Ipv4 = DottedAddress(Monitor.sgmib.Cell(2, Row));
    Interface.RxBytesPerSecond = Monitor.IfStats[i].InRate;
    Interface.TxBytesPerSecond = Monitor.IfStats[i].OutRate;
    Report.Interfaces.push_back(std::move(Interface));
  }
}

// The counter is read first, so a missing or damaged file fails before the sampling wait; the
// journal comes last because the pace needs the counter's start date, plan and seconds.
TStatusReport TakeStatusReport(TStatusServices& Services)
{
  TStatusReport Report;
  ReadCounterStatus(Report);
  SampleInterfaces(Services, Report);
  ReadJournalStatus(Services, Report);
  return Report;
}

void ReadJournalStatus(TStatusServices& Services, TStatusReport& Report)
{
  // Both fields are cleared first, so a journal that reads cleanly but has no open session leaves
  // no session time and no old error.
  Report.SessionSeconds.reset();
  Report.JournalError.clear();
  try {
    const std::unique_ptr<TJournalFile> File = MakeJournalFile();
    const TJournalContent Content = ReadJournal(*File);
    if (!Content.Sessions.empty() && !Content.Sessions.back().Folded)
      Report.SessionSeconds = Content.Sessions.back().Seconds;
  } catch (const TError& Error) {
    // A journal error is kept as text rather than thrown, so the report still carries the counter
    // and interface figures.
    Report.JournalError = Error.what();
  }
  TSystemClock System;
  // Services.Now lets a caller fix the time; when it is not set, the system clock is used.
  const TDateTime Now = Services.Now ? Services.Now() : System.Now();
  // Pace works from counted plus unfolded seconds; a reset day that is not set is passed as 0.
  Report.Pace = ComputePace(Report.StartDateText, Report.ResetDay.value_or(0), Report.PlanHours, UsedSeconds(Report), Now);
}

int64_t UsedSeconds(const TStatusReport& Report)
{
  // Widened to 64 bits before the add, so a counter near INT32_MAX plus an open session cannot
  // overflow.
  return int64_t(Report.CountedSeconds) + Report.SessionSeconds.value_or(0);
}

std::string DurationText(int32_t Seconds)
{
  const TTimeSplit Split = SplitSeconds(Seconds);
  return IntToStr(Split.H) + "h" + IntToStr(Split.M) + "m" + IntToStr(Split.S) + "s";
}

std::string PlanShareText(int32_t CountedSeconds, int32_t PlanHours)
{
  // A plan of 0 hours means unlimited, and a negative plan gets a text instead of a share, so the
  // divisor below is always positive.
  if (PlanHours == 0)
    return "illimité";
  if (PlanHours < 0)
    return "forfait négatif";
  // Tenths of a percent, truncated toward zero.
  const int64_t Tenths = int64_t(CountedSeconds) * 1000 / (int64_t(PlanHours) * 3600);
  // The magnitude is split into units and tenths, so the minus sign is written once and not again
  // in front of the tenths.
  const int64_t Magnitude = Tenths < 0 ? -Tenths : Tenths;
  return std::string(Tenths < 0 ? "-" : "") + std::to_string(Magnitude / 10) + "," +
         std::to_string(Magnitude % 10) + " %";
}

std::string JsonQuote(const std::string& Text)
{
  std::string Out = "\"";
  for (char C : Text) {
    // The range test uses the unsigned byte because char may be signed; bytes from 0x80 up pass
    // through unchanged, so UTF-8 text stays as it is.
    const unsigned char Byte = static_cast<unsigned char>(C);
    switch (C) {
    case '"':
      Out += "\\\"";
      break;
    case '\\':
      Out += "\\\\";
      break;
    case '\b':
      Out += "\\b";
      break;
    case '\f':
      Out += "\\f";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\r':
      Out += "\\r";
      break;
    case '\t':
      Out += "\\t";
      break;
    default:
      if (Byte < 0x20 || Byte == 0x7F) {
        char Escape[8];
        std::snprintf(Escape, sizeof Escape, "\\u%04X", Byte);
        Out += Escape;
      } else {
        Out += C;
      }
    }
  }
  return Out + "\"";
}

std::string FormatStatusText(const TStatusReport& Report)
{
  std::string Out;
  // This line shows only the counter's seconds; unfolded session time gets its own line further
  // down.
  Out += "Temps compté : " + DurationText(Report.CountedSeconds) + ", depuis " + Report.StartDateText + "\n";
  // Zero hours is written here as unlimited; a negative plan goes on to PlanShareText, which
  // answers "forfait négatif".
  if (Report.PlanHours == 0)
    Out += "Forfait : illimité\n";
  else
    Out += "Forfait : " + IntToStr(Report.PlanHours) + " h, " + PlanShareText(Report.CountedSeconds, Report.PlanHours) +
           " utilisés\n";
  Out += "Jour de R.A.Z. : " + (Report.ResetDay ? IntToStr(*Report.ResetDay) : std::string("non fixé")) + "\n";
  if (Report.Pace)
    Out += "Rythme : " + PaceText(*Report.Pace) + "\n";
  Out += std::string("Liaison : ") + (Report.LinkUp ? LinkConnected : LinkDisconnected) + "\n";
  if (Report.SessionSeconds)
    Out += "Session en cours : " + DurationText(*Report.SessionSeconds) + ", pas encore reportée au compteur\n";
  if (!Report.JournalError.empty())
    Out += "Journal : " + Report.JournalError + "\n";
  // With no interfaces, "aucune" goes on the same line as the heading.
  Out += "Interfaces :" + std::string(Report.Interfaces.empty() ? " aucune\n" : "\n");
  for (const TInterfaceStatus& Interface : Report.Interfaces) {
    Out += "  " + Interface.Name + " : " + Interface.Description + "\n";
    Out += "    MAC " + Interface.Mac + ", IPv4 " + (Interface.Ipv4.empty() ? std::string("aucune") : Interface.Ipv4) +
           "\n";
    Out += "    reçu " + std::to_string(Interface.RxBytesPerSecond) + " oct/s, envoyé " +
           std::to_string(Interface.TxBytesPerSecond) + " oct/s\n";
  }
  for (const TBearerFigures& Bearer : Report.Bearers)
    Out += "Porteuse " + (Bearer.Interface.empty() ? std::string("sans interface") : Bearer.Interface) + " : " +
           BearerText(Bearer) + "\n";
  return Out;
}

// A missing value becomes null rather than an absent key, except journal_error and bearers, which
// are left out when there is nothing to show.
nlohmann::ordered_json StatusJson(const TStatusReport& Report)
{
  TJson Out;
  Out["start"] = Report.StartDateText;
  Out["counted_seconds"] = Report.CountedSeconds;
  Out["plan_hours"] = Report.PlanHours;
  Out["reset_day"] = Report.ResetDay ? TJson(*Report.ResetDay) : TJson(nullptr);
  Out["link_up"] = Report.LinkUp;
  Out["interfaces"] = TJson::array();
  for (const TInterfaceStatus& Interface : Report.Interfaces) {
    TJson Item;
    Item["name"] = Interface.Name;
    Item["description"] = Interface.Description;
    Item["mac"] = Interface.Mac;
    Item["ipv4"] = Interface.Ipv4.empty() ? TJson(nullptr) : TJson(Interface.Ipv4);
    Item["rx_bytes_per_s"] = Interface.RxBytesPerSecond;
    Item["tx_bytes_per_s"] = Interface.TxBytesPerSecond;
    Out["interfaces"].push_back(std::move(Item));
  }
  Out["session_seconds"] = Report.SessionSeconds ? TJson(*Report.SessionSeconds) : TJson(nullptr);
  // used_seconds adds the unfolded session to counted_seconds, unlike the text report's plan
  // share.
  Out["used_seconds"] = UsedSeconds(Report);
  // An unlimited plan has no pace: null.
  if (Report.Pace) {
    TJson Pace;
    Pace["term_end"] = IsoDate(Report.Pace->TermEnd);
    Pace["runs_out"] = Report.Pace->RunsOut ? TJson(IsoDate(*Report.Pace->RunsOut)) : TJson(nullptr);
    Pace["seconds_per_day_left"] = Report.Pace->SecondsPerDayLeft;
    Out["pace"] = Pace;
  } else {
    Out["pace"] = nullptr;
  }
  if (!Report.JournalError.empty())
    Out["journal_error"] = Report.JournalError;
  // ModemManager's bearers, only where it runs.
  if (!Report.Bearers.empty()) {
    Out["bearers"] = TJson::array();
    for (const TBearerFigures& Bearer : Report.Bearers)
      Out["bearers"].push_back({{"interface", Bearer.Interface},
                                {"connected", Bearer.Connected},
                                {"duration_seconds", Bearer.DurationSeconds},
                                {"rx_bytes", Bearer.RxBytes},
                                {"tx_bytes", Bearer.TxBytes}});
  }
  return Out;
}

// The newline ends the document, so each report is one line of output.
std::string FormatStatusJson(const TStatusReport& Report) { return JsonText(StatusJson(Report)) + "\n"; }

namespace {

// Answer the whole percent of the plan used, 0 for an unlimited plan.
int64_t PercentUsed(const TStatusReport& Report)
{
  // Unlimited and negative plans both answer 0, which keeps the divisor positive.
  if (Report.PlanHours <= 0)
    return 0;
  // Truncated: 37000 s used on a 20 h plan gives 3700000 / 72000 = 51.
  return UsedSeconds(Report) * 100 / (int64_t(Report.PlanHours) * 3600);
}

// Write a rate for a status bar: "12,3 ko/s".
std::string RateText(uint64_t BytesPerSecond)
{
  char Text[64];
  // Units are decimal: 12345 o/s prints as 12.3 with %.1f, and becomes "12,3 ko/s" once the dots
  // are turned into commas below.
  if (BytesPerSecond < 1000)
    std::snprintf(Text, sizeof Text, "%llu o/s", (unsigned long long)BytesPerSecond);
  else if (BytesPerSecond < 1000000)
    std::snprintf(Text, sizeof Text, "%.1f ko/s", BytesPerSecond / 1e3);
  else
    std::snprintf(Text, sizeof Text, "%.1f Mo/s", BytesPerSecond / 1e6);
  std::string Out = Text;
  for (char& C : Out)
    if (C == '.')
      C = ',';
  return Out;
}

} // namespace

std::string FormatWatchLine(const TStatusReport& Report, bool Json)
{
  uint64_t Rx = 0, Tx = 0;
  // Only interfaces whose description NamesWanAdapter accepts count toward the summed rates.
  for (const TInterfaceStatus& Interface : Report.Interfaces)
    if (NamesWanAdapter(Interface.Description)) {
      Rx += Interface.RxBytesPerSecond;
      Tx += Interface.TxBytesPerSecond;
    }
  const int64_t Used = UsedSeconds(Report);
  // A plan of 0 or fewer hours is never exhausted.
  const bool Exhausted = Report.PlanHours > 0 && Used >= int64_t(Report.PlanHours) * 3600;
  std::string Text = HoursMinutesText(Used);
  if (Report.PlanHours > 0)
    Text += " / " + std::to_string(Report.PlanHours) + " h (" + std::to_string(PercentUsed(Report)) + " %)";
  // Rates are shown only while the link is up.
  Text += Report.LinkUp ? " ↓ " + RateText(Rx) + " ↑ " + RateText(Tx) : " déconnecté";
  if (!Json)
    return Text + "\n";
  std::string Tooltip = "Temps compté : " + DurationText(Report.CountedSeconds) + ", depuis " + Report.StartDateText;
  if (Report.SessionSeconds)
    Tooltip += "\nSession en cours : " + DurationText(*Report.SessionSeconds);
  // PlanShareText takes an int32, so Used, which includes the open session, is clamped to
  // INT32_MAX before the call.
  Tooltip += "\nForfait : " + (Report.PlanHours == 0 ? std::string("illimité")
                                                     : std::to_string(Report.PlanHours) + " h, " +
                                                           PlanShareText(int32_t(std::min<int64_t>(Used, INT32_MAX)),
                                                                         Report.PlanHours) + " utilisés");
  if (Report.Pace)
    Tooltip += "\nRythme : " + PaceText(*Report.Pace);
  Tooltip += std::string("\nLiaison : ") + (Report.LinkUp ? LinkConnected : LinkDisconnected);
  // The watch's JSON line carries the whole status object, with the bar's text, tooltip, class and
  // percentage added to it.
  TJson Out = StatusJson(Report);
  Out["text"] = Text;
  Out["tooltip"] = Tooltip;
  // Exhaustion takes priority over the link state.
  Out["class"] = Exhausted ? "exhausted" : Report.LinkUp ? "connected" : "disconnected";
  Out["percentage"] = PercentUsed(Report);
  return JsonText(Out) + "\n";
}

// Previous is carried from one pass to the next, so each line's rates cover one SampleInterval; an
// exception from the counter ends the watch through RunConsoleCommand's catch.
int RunWatch(const TCommandLine& Line, TStatusServices& Services, std::ostream& Out)
{
  TNetMonitor Monitor(Services.IpHelper, Services.ConnectedState);
  TMIBIfArray Previous;
  FetchIfTable(Services.IpHelper, Previous);
  // The loop runs until a write to Out fails, which is the only way it ends without an exception.
  while (Out) {
    Services.Sleep(SampleInterval);
    TStatusReport Report;
    // The counter file is replaced whole and the journal's last line may be
    // torn by the writer: both read as the last whole state, without the lock.
    ReadCounterStatus(Report);
    TMIBIfArray Current;
    FillInterfaces(Monitor, Services.IpHelper, Previous, Current, Report);
    // This sample becomes the earlier sample for the next pass.
    Previous = std::move(Current);
    ReadJournalStatus(Services, Report);
    Out << FormatWatchLine(Report, Line.Json);
    Out.flush();
  }
  // The reader went away (EPIPE): that is how a watch ends.
  return 0;
}

std::string VersionText(const std::function<bool(TInfo, std::string&)>& LookupVersion)
{
  // Each value starts empty, as each label of the about box does.
  std::string Product, Version, Copyright;
  // Without a lookup, all three values stay empty; the lookup's bool result is not checked.
  if (LookupVersion) {
    LookupVersion(ProductName, Product);
    LookupVersion(FileVersion, Version);
    LookupVersion(LegalCopyright, Copyright);
  }
  return Product + "\nVersion " + Version + "\nCopyright " + Copyright + "\n" + LicenceLine +
         "\nCe programme est un logiciel libre : vous pouvez le redistribuer et le modifier\n"
         "selon les termes de la licence publique générale GNU, version 3 ou (à votre choix)\n"
         "toute version ultérieure. Il est fourni SANS AUCUNE GARANTIE ;\n"
         "voir <https://www.gnu.org/licenses/>.\n";
}

void EnterDataDirectory(const std::string& Directory)
{
  namespace fs = std::filesystem;
  std::error_code Error;
  // The text is UTF-8: read as such on every system (a narrow path is the ANSI code page on Windows).
  const fs::path Path(std::u8string(Directory.begin(), Directory.end()));
  // With an error code, any failure to stat, not only a missing path, gives a status that exists()
  // rejects, so it is reported as "n'existe pas".
  const fs::file_status Status = fs::status(Path, Error);
  if (!fs::exists(Status))
    throw TError("Le dossier « " + Directory + " » n'existe pas");
  if (!fs::is_directory(Status))
    throw TError("« " + Directory + " » n'est pas un dossier");
  fs::current_path(Path, Error);
  if (Error)
    throw TError("Impossible d'entrer dans le dossier « " + Directory + " » : " + TInOutError::TextOf(Error.default_error_condition().value()));
}

std::string XdgDataDirectory(const std::function<const char*(const char*)>& GetEnv)
{
  const char* DataHome = GetEnv("XDG_DATA_HOME");
  // Only absolute paths are taken; a relative XDG_DATA_HOME falls back to HOME, as the XDG base
  // directory rules require.
  if (DataHome && DataHome[0] == '/')
    return std::string(DataHome) + "/tavrelo";
  const char* Home = GetEnv("HOME");
  if (Home && Home[0] == '/')
    return std::string(Home) + "/.local/share/tavrelo";
  throw TError("Impossible de trouver le dossier des données : ni XDG_DATA_HOME ni HOME ne donne un chemin absolu");
}

bool IsConsoleCommand(const TCommandLine& Line)
{
  // Any action other than Start runs in the console without starting the program itself.
  return Line.Action != TConsoleAction::Start;
}

int RunConsoleCommand(const TCommandLine& Line, TStatusServices& Services, std::ostream& Out, std::ostream& Err)
{
  try {
    // Help and Version need no data directory; the data commands enter one first, and an explicit
    // directory takes precedence over the user data flag.
    switch (Line.Action) {
    case TConsoleAction::Help:
      Out << UsageText();
      break;
    case TConsoleAction::Version:
      Out << VersionText(Services.LookupVersion);
      break;
    case TConsoleAction::Status: {
      if (!Line.Directory.empty())
        EnterDataDirectory(Line.Directory);
      else if (Line.UserData)
        EnterDataDirectory(Services.UserDataDirectory());
      const TStatusReport Report = TakeStatusReport(Services);
      Out << (Line.Json ? FormatStatusJson(Report) : FormatStatusText(Report));
      break;
    }
    case TConsoleAction::History: {
      if (!Line.Directory.empty())
        EnterDataDirectory(Line.Directory);
      else if (Line.UserData)
        EnterDataDirectory(Services.UserDataDirectory());
      const std::unique_ptr<TJournalFile> File = MakeJournalFile();
      const THistory History = BuildHistory(ReadJournal(*File));
      Out << (Line.Json ? FormatHistoryJson(History) : FormatHistoryText(History));
      break;
    }
    case TConsoleAction::Watch:
      if (!Line.Directory.empty())
        EnterDataDirectory(Line.Directory);
      else if (Line.UserData)
        EnterDataDirectory(Services.UserDataDirectory());
      // Watch returns at once, skipping the final flush and stream check below.
      return RunWatch(Line, Services, Out);
    case TConsoleAction::Start:
      // Start should not reach this point, since IsConsoleCommand rejects it; if it does, it is
      // treated as a usage error.
      Err << UsageErrorText(TUsageError("il faut --status, --help ou --version"));
      return UsageExitStatus;
    }
    Out.flush();
    // Flushing before the check means a write that failed late still gives exit status 1.
    return Out ? 0 : 1;
  } catch (const std::exception& Error) {
    // Any exception is written to Err behind the program's name and gives exit status 1.
    Err << "tavrelo : " << ErrorBoxText(Error.what()) << "\n";
    return 1;
  }
}

int RunConsoleMain(int argc, const char* const* argv, TStatusServices& Services, std::ostream& Out, std::ostream& Err)
{
  TCommandLine Line;
  try {
    Line = ParseCommandLine(argc, argv);
  } catch (const TUsageError& Error) {
    // Parse errors exit with UsageExitStatus, kept apart from the status 1 used for runtime
    // errors.
    Err << UsageErrorText(Error);
    return UsageExitStatus;
  }
  return RunConsoleCommand(Line, Services, Out, Err);
}
