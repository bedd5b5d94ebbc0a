// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/TStatusReport.h"
#include "tests/doubles/TFakeIpHelper.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

// Write Bytes as the whole file Path.
void WriteBytes(const std::string& Path, const std::string& Bytes)
{
  // Writing in binary keeps the CRLF line ends byte for byte.
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// Answer the whole file Path.
std::string ReadBytes(const std::string& Path)
{
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Set the UTF-16 name of an interface row from ASCII text.
void SetName(MIB_IFROW& Row, const std::string& Name)
{
  // Each ASCII byte is widened to one UTF-16 unit at the same index. Nothing past the name is
  // written.
  for (size_t i = 0; i < Name.size(); ++i)
    Row.wszName[i] = static_cast<char16_t>(Name[i]);
}

// The services over fakes; the wait moves the counters as traffic would.
struct TStatusRig {
  TFakeIpHelper IpHelper;
  TFakeConnectedState ConnectedState;
  std::vector<std::chrono::milliseconds> Waits;
  // The lookup answers false for a key absent from the map, which leaves the caller's value
  // untouched.
  std::map<TInfo, std::string> Version;
  // Runs inside the wait callback, so the counters change between the two samples.
  std::function<void()> DuringWait;
  TStatusServices Services{
      IpHelper,
      ConnectedState,
      [this](TInfo Key, std::string& Value) {
        const auto Found = Version.find(Key);
        if (Found == Version.end())
          return false;
        Value = Found->second;
        return true;
      },
      [this](std::chrono::milliseconds Time) {
        Waits.push_back(Time);
        if (DuringWait)
          DuringWait();
      },
      [] { return std::string("/nonexistent/tavrelo-data"); },
  };
};

// One wait of 1000 ms separates two reads of the interface table. Each rate is the octet
// difference across that wait, for example 5000 in and 1200 out on wan0.
TEST(SampleInterfaces, RatesComeFromTwoSamplesOneSecondApart)
{
  TStatusRig Rig;
  MIB_IFROW Lo = MakeIfRow(1, "Loopback lo", {}, 1000, 2000);
  SetName(Lo, "lo");
  // 4000000000 + 5000 still fits in the 32-bit octet counter, so no wrap is involved.
  MIB_IFROW Wan = MakeIfRow(7, "Ethernet wan0", {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0xEF}, 4000000000u, 10);
  SetName(Wan, "wan0");
  Rig.IpHelper.IfRows = {Lo, Wan};
  Rig.IpHelper.AddrRows = {MakeAddrRow("127.0.0.1", 1), MakeAddrRow("192.168.1.10", 7)};
  Rig.ConnectedState.Connected = true;
  Rig.DuringWait = [&] {
    Rig.IpHelper.IfRows[0].dwInOctets += 300;
    Rig.IpHelper.IfRows[1].dwInOctets += 5000;
    Rig.IpHelper.IfRows[1].dwOutOctets += 1200;
  };

  TStatusReport Report;
  SampleInterfaces(Rig.Services, Report);

  ASSERT_EQ(Rig.Waits.size(), 1u);
  EXPECT_EQ(Rig.Waits[0], std::chrono::milliseconds(1000));
  EXPECT_TRUE(Report.LinkUp);
  ASSERT_EQ(Report.Interfaces.size(), 2u);
  EXPECT_EQ(Report.Interfaces[0].Name, "lo");
  EXPECT_EQ(Report.Interfaces[0].Ipv4, "127.0.0.1");
  // A row with no hardware address is shown as six zero pairs.
  EXPECT_EQ(Report.Interfaces[0].Mac, "00-00-00-00-00-00");
  EXPECT_EQ(Report.Interfaces[0].RxBytesPerSecond, 300u);
  EXPECT_EQ(Report.Interfaces[0].TxBytesPerSecond, 0u);
  EXPECT_EQ(Report.Interfaces[1].Name, "wan0");
  EXPECT_EQ(Report.Interfaces[1].Description, "Ethernet wan0");
  EXPECT_EQ(Report.Interfaces[1].Mac, "00-0C-29-AB-CD-EF");
  // Addresses are matched to interfaces by index, 7 here.
  EXPECT_EQ(Report.Interfaces[1].Ipv4, "192.168.1.10");
  EXPECT_EQ(Report.Interfaces[1].RxBytesPerSecond, 5000u);
  EXPECT_EQ(Report.Interfaces[1].TxBytesPerSecond, 1200u);
}

// The link is up only when the connected state is set and an adapter description contains "WAN" or
// "wan". "wAN" does not count, and a disconnected state overrides any adapter.
TEST(SampleInterfaces, DecidesTheLinkAsTheTickDoes)
{
  struct TCase {
    bool Connected;
    std::string Descr;
    bool LinkUp;
  };
  const TCase Cases[] = {
      {true, "WAN (PPP) ppp0", true},   {true, "Ethernet wan0", true}, {true, "Ethernet eth0", false},
      {false, "WAN (PPP) ppp0", false}, {true, "Ethernet wAN0", false},
  };
  for (const TCase& Case : Cases) {
    TStatusRig Rig;
    Rig.IpHelper.IfRows = {MakeIfRow(1, Case.Descr)};
    Rig.ConnectedState.Connected = Case.Connected;
    TStatusReport Report;
    SampleInterfaces(Rig.Services, Report);
    EXPECT_EQ(Report.LinkUp, Case.LinkUp) << Case.Descr << " connected " << Case.Connected;
    ASSERT_EQ(Report.Interfaces.size(), 1u);
    EXPECT_EQ(Report.Interfaces[0].Ipv4, "") << "no address is no address, not a text";
  }
}

// Each case runs in a fresh scratch directory. When the call succeeds, no error must have been
// expected; when it throws, the message must begin with the expected text.
TEST(ReadCounterStatus, ReadsOrRefusesAsTheReloadDoesAndWritesNothing)
{
  struct TCase {
    std::string Counter;  // empty: no counter file
    std::string ResetDay; // empty: no reset-day file
    std::string Error;    // empty: read without error
    int32_t Seconds;
    int32_t Plan;
    std::optional<int32_t> Day;
  };
  const TCase Cases[] = {
      {"05/03/2003 21:07:45\r\n7384\r\n20\r\n", "5\r\n", "", 7384, 20, 5},
      {"05/03/2003 21:07:45\r\n0\r\n0\r\n", "", "", 0, 0, std::nullopt},
      {"05/03/2003 21:07:45\r\n12\r\n", "5\r\n", "'' n'est pas une valeur entière correcte", 0, 0, {}},
      {"05/03/2003 21:07:45\r\nabc\r\n3\r\n", "", "'abc' n'est pas une valeur entière correcte", 0, 0, {}},
      {"05/03/2003 21:07:45\r\n\r\n3\r\n", "", "'' n'est pas une valeur entière correcte", 0, 0, {}},
      {"05/3/2003\r\n1\r\n3\r\n", "", "'3/' n'est pas une valeur entière correcte", 0, 0, {}},
      {"05/03/2003 21:07:45\r\n1\r\n3\r\n", "abc\r\n", "'abc' n'est pas une valeur entière correcte", 0, 0, {}},
      {"", "5\r\n", "decompte_internet.log : Fichier introuvable", 0, 0, {}},
  };
  for (const TCase& Case : Cases) {
    const TScratchDirectory Scratch("status", true);
    if (!Case.Counter.empty())
      WriteBytes(Scratch / "decompte_internet.log", Case.Counter);
    if (!Case.ResetDay.empty())
      WriteBytes(Scratch / "jour_raz.txt", Case.ResetDay);
    TStatusReport Report;
    try {
      ReadCounterStatus(Report);
      EXPECT_EQ(Case.Error, "") << Case.Counter;
      EXPECT_EQ(Report.CountedSeconds, Case.Seconds);
      EXPECT_EQ(Report.PlanHours, Case.Plan);
      EXPECT_EQ(Report.ResetDay, Case.Day);
      EXPECT_EQ(Report.StartDateText, "05/03/2003 21:07:45");
    } catch (const TError& Error) {
      // rfind at position 0 tests whether the message starts with the expected text, which allows
      // extra detail after it.
      EXPECT_EQ(std::string(Error.what()).rfind(Case.Error, 0), 0u) << Error.what();
      EXPECT_NE(Case.Error, "") << Error.what();
    }
    EXPECT_EQ(std::filesystem::exists(Scratch / "decompte_internet.log"), !Case.Counter.empty());
    if (!Case.Counter.empty()) {
      EXPECT_EQ(ReadBytes(Scratch / "decompte_internet.log"), Case.Counter);
    }
    // The directory holds exactly the files the case wrote, which shows the read creates nothing.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Scratch.Path()), {}),
              !Case.Counter.empty() + !Case.ResetDay.empty());
  }
}

// 7384 s is 2 h, 3 min and 4 s. The largest 32-bit value still formats as 596523h14m7s.
TEST(StatusFormatting, WritesDurationsAndSharesAsTheBannerWouldRead)
{
  const std::pair<int32_t, const char*> Durations[] = {
      {7384, "2h3m4s"}, {0, "0h0m0s"}, {59, "0h0m59s"}, {3600, "1h0m0s"}, {2147483647, "596523h14m7s"}};
  for (const auto& [Seconds, Text] : Durations)
    EXPECT_EQ(DurationText(Seconds), Text) << Seconds;

  struct TShare {
    int32_t Seconds;
    int32_t Plan;
    const char* Text;
  };
  // The share is seconds over plan hours × 3600, as a percent cut to one decimal with a comma.
  // 7384 / 72000 is 10.25…%, shown as 10,2. Shares above 100 are kept, and plan 0 reads
  // "illimité".
  const TShare Shares[] = {{7384, 20, "10,2 %"}, {0, 20, "0,0 %"},     {72000, 20, "100,0 %"},
                           {90000, 20, "125,0 %"}, {5, 0, "illimité"}, {2147483647, 1, "59652323,5 %"}};
  for (const TShare& Share : Shares)
    EXPECT_EQ(PlanShareText(Share.Seconds, Share.Plan), Share.Text) << Share.Seconds << "/" << Share.Plan;
}

TEST(StatusFormatting, QuotesJsonStrings)
{
  const std::pair<std::string, std::string> Cases[] = {
      {"05/03/2003 21:07:45", "\"05/03/2003 21:07:45\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\t\r\n\b\f", "\"\\t\\r\\n\\b\\f\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001F\""},
      {"débit é", "\"débit é\""},
      {"", "\"\""},
  };
  for (const auto& [Raw, Quoted] : Cases)
    EXPECT_EQ(JsonQuote(Raw), Quoted) << Raw;
}

TEST(StatusFormatting, ConvertsNamesAndAddresses)
{
  // é takes two UTF-8 bytes and the surrogate pair becomes one four-byte character. The lone high
  // surrogate becomes the replacement character. Conversion stops at the NUL, so "y" is never
  // read.
  const char16_t Name[] = {u'e', 0x00E9, 0xD83D, 0xDE00, 0xD800, u'x', 0, u'y'};
  EXPECT_EQ(Utf16NameToUtf8(Name, std::size(Name)), "e\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx");
  const char16_t Full[] = {u'a', u'b'};
  EXPECT_EQ(Utf16NameToUtf8(Full, std::size(Full)), "ab") << "a name filling its field has no NUL";
  // Padding spaces inside the dotted address are dropped. Text that is not an address gives an
  // empty string.
  EXPECT_EQ(DottedAddress("192.168.  1. 10"), "192.168.1.10");
  EXPECT_EQ(DottedAddress("  0.  0.  0.  0"), "0.0.0.0");
  EXPECT_EQ(DottedAddress("!not_found!"), "");
}

TEST(StatusFormatting, TextNamesEachFact)
{
  TStatusReport Report;
  Report.StartDateText = "05/03/2003 21:07:45";
  Report.CountedSeconds = 7384;
  Report.PlanHours = 20;
  Report.LinkUp = true;
  Report.Interfaces = {{"wan0", "Ethernet wan0", "00-0C-29-AB-CD-EF", "", 5000, 1200}};
  const std::string Text = FormatStatusText(Report);
  // An unset reset day reads "non fixé", and an empty IPv4 reads "aucune".
  for (const char* Part : {"2h3m4s, depuis 05/03/2003 21:07:45", "20 h, 10,2 % utilisés", "R.A.Z. : non fixé",
                           "Liaison : Connecté", "wan0 : Ethernet wan0", "MAC 00-0C-29-AB-CD-EF", "IPv4 aucune",
                           "reçu 5000 oct/s", "envoyé 1200 oct/s"})
    EXPECT_NE(Text.find(Part), std::string::npos) << Part << "\n" << Text;
  Report.PlanHours = 0;
  Report.ResetDay = 31;
  Report.LinkUp = false;
  const std::string Unlimited = FormatStatusText(Report);
  for (const char* Part : {"Forfait : illimité", "R.A.Z. : 31", "Liaison : Déconnecté"})
    EXPECT_NE(Unlimited.find(Part), std::string::npos) << Part << "\n" << Unlimited;
}

// Exit status is 0 for help and version, 1 when the status command fails at run time, and 2 when
// no action was given.
TEST(RunConsoleCommand, AnswersEachCommandWithItsExitStatus)
{
  TStatusRig Rig;
  Rig.Version = {{ProductName, "Tavrelo"}, {FileVersion, "9.8.7.6"}, {LegalCopyright, "nous"}};
  const TScratchDirectory Scratch("console");
  WriteBytes(Scratch / "decompte_internet.log", "05/03/2003 21:07:45\r\nxyz\r\n3\r\n");
  // The current directory is saved and restored after each case, so a command that moves into its
  // directory cannot affect the next case.
  const std::string Saved = std::filesystem::current_path().string();
  struct TCase {
    TCommandLine Line;
    int Status;
    std::string Out;
    std::string Err;
  };
  TCommandLine Help, Version, Start, Damaged, Missing, NoUserData;
  Help.Action = TConsoleAction::Help;
  Version.Action = TConsoleAction::Version;
  Damaged.Action = TConsoleAction::Status;
  Damaged.Directory = Scratch.Path().string();
  Missing.Action = TConsoleAction::Status;
  // A directory that does not exist fails with status 1 and the message "n'existe pas".
  Missing.Directory = Scratch / "absent";
  NoUserData.Action = TConsoleAction::Status;
  NoUserData.UserData = true;
  const TCase Cases[] = {
      {Help, 0, "--status", ""},
      {Version, 0, "Tavrelo\nVersion 9.8.7.6\nCopyright nous\nLicence : GPL-3.0-or-later\nCe programme est un logiciel libre", ""},
      {Start, 2, "", "il faut --status"},
      {Damaged, 1, "", "tavrelo : 'xyz' n'est pas une valeur entière correcte.\n"},
      {Missing, 1, "", "n'existe pas"},
      {NoUserData, 1, "", "/nonexistent/tavrelo-data"},
  };
  for (const TCase& Case : Cases) {
    std::ostringstream Out, Err;
    EXPECT_EQ(RunConsoleCommand(Case.Line, Rig.Services, Out, Err), Case.Status) << Case.Err;
    EXPECT_NE(Out.str().find(Case.Out), std::string::npos) << Out.str();
    if (Case.Out.empty()) {
      EXPECT_EQ(Out.str(), "");
    }
    EXPECT_NE(Err.str().find(Case.Err), std::string::npos) << Err.str();
    if (Case.Err.empty()) {
      EXPECT_EQ(Err.str(), "");
    }
    std::filesystem::current_path(Saved);
  }

  Rig.Version.clear();
  std::ostringstream Out, Err;
  EXPECT_EQ(RunConsoleCommand(Version, Rig.Services, Out, Err), 0);
  EXPECT_EQ(Out.str().substr(0, Out.str().find("Licence")), "\nVersion \nCopyright \n")
      << "a failed lookup leaves each value empty";
  EXPECT_NE(Out.str().find("\nLicence : GPL-3.0-or-later\n"), std::string::npos) << "the licence never fails";
}

// Parsing errors end with status 2 before any command runs. Output and error streams are each
// empty exactly when a case expects nothing there.
TEST(RunConsoleMain, ParsesThenRunsOrRefusesWithStatusTwo)
{
  TStatusRig Rig;
  Rig.Version = {{FileVersion, "4.0.0.3"}};
  struct TCase {
    std::vector<const char*> Argv;
    int Status;
    std::string Out;
    std::string Err;
  };
  const TCase Cases[] = {
      {{"tavrelo.exe", "--version"}, 0, "Version 4.0.0.3", ""},
      {{"tavrelo.exe", "--help"}, 0, "--directory", ""},
      {{"tavrelo.exe", "--nope"}, 2, "", "option inconnue : --nope"},
      {{"tavrelo.exe", "--status", "--directory"}, 2, "", "demande un argument"},
      {{"tavrelo.exe"}, 2, "", "il faut --status"},
  };
  for (const TCase& Case : Cases) {
    std::ostringstream Out, Err;
    EXPECT_EQ(RunConsoleMain(static_cast<int>(Case.Argv.size()), Case.Argv.data(), Rig.Services, Out, Err), Case.Status)
        << Case.Argv.back();
    EXPECT_NE(Out.str().find(Case.Out), std::string::npos) << Out.str();
    EXPECT_NE(Err.str().find(Case.Err), std::string::npos) << Err.str();
    EXPECT_EQ(Case.Out.empty(), Out.str().empty()) << Out.str();
    EXPECT_EQ(Case.Err.empty(), Err.str().empty()) << Err.str();
  }
}

// An absolute XDG_DATA_HOME is used with "tavrelo" appended. An unset, empty or relative one falls
// back to HOME/.local/share/tavrelo. An unset or empty HOME throws TError.
TEST(XdgDataDirectory, FollowsTheBaseDirectoryRules)
{
  struct TCase {
    const char* DataHome;
    const char* Home;
    std::string Directory; // empty: an error
  };
  const TCase Cases[] = {
      {"/x/data", "/home/u", "/x/data/tavrelo"},
      {nullptr, "/home/u", "/home/u/.local/share/tavrelo"},
      {"", "/home/u", "/home/u/.local/share/tavrelo"},
      {"relative/data", "/home/u", "/home/u/.local/share/tavrelo"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const TCase& Case : Cases) {
    // Only XDG_DATA_HOME and HOME are answered; every other name reads as unset.
    const auto GetEnv = [&](const char* Name) -> const char* {
      return std::string(Name) == "XDG_DATA_HOME" ? Case.DataHome : std::string(Name) == "HOME" ? Case.Home : nullptr;
    };
    try {
      EXPECT_EQ(XdgDataDirectory(GetEnv), Case.Directory);
    } catch (const TError& Error) {
      EXPECT_EQ(Case.Directory, "") << Error.what();
    }
  }
}

} // namespace

// With no bearers the JSON has no "bearers" key at all. Each bearer becomes an object with its
// interface, connection flag, duration and byte counts.
TEST(StatusFormatting, JsonCarriesModemManagerBearersOnlyWhereItRuns)
{
  TStatusReport Report;
  Report.StartDateText = "05/03/2003 21:07:45";
  Report.PlanHours = 20;
  const nlohmann::ordered_json Without = nlohmann::ordered_json::parse(FormatStatusJson(Report));
  EXPECT_FALSE(Without.contains("bearers"));
  Report.Bearers = {{"wwan0", true, 3725, 1048576, 65536}, {"", false, 0, 0, 0}};
  const nlohmann::ordered_json With = nlohmann::ordered_json::parse(FormatStatusJson(Report));
  ASSERT_EQ(With["bearers"].size(), 2u);
  EXPECT_EQ(With["bearers"][0]["interface"], "wwan0");
  EXPECT_EQ(With["bearers"][0]["connected"], true);
  EXPECT_EQ(With["bearers"][0]["duration_seconds"], 3725);
  EXPECT_EQ(With["bearers"][0]["rx_bytes"], 1048576);
  EXPECT_EQ(With["bearers"][0]["tx_bytes"], 65536);
  EXPECT_EQ(With["bearers"][1]["connected"], false);
}
