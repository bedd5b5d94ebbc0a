// SPDX-License-Identifier: GPL-3.0-or-later
// --watch and --history through RunConsoleCommand over fake services.
#include <gtest/gtest.h>
#include <sstream>

#include "accounting/TJson.h"
#include "accounting/TStatusReport.h"
#include "tests/accounting/TJournalRun.h"
#include "tests/doubles/TFakeIpHelper.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

// Bundles the fake interface table and link state with a TStatusServices over them. The wait
// callback sleeps for no time: it counts the call and runs DuringWait, so a test can change the
// counters or break the output between two printed lines. The third callback always answers false,
// the fourth answers a path that does not exist, and the fifth answers a fixed clock, so the term
// and pace fields come out the same on every run.
struct TWatchRig {
  TFakeIpHelper IpHelper;
  TFakeConnectedState ConnectedState;
  // Counts calls to the wait service. DuringWait reads it to act on one particular wait.
  int Waits = 0;
  std::function<void()> DuringWait;
  TStatusServices Services{
      IpHelper,
      ConnectedState,
      [](TInfo, std::string&) { return false; },
      [this](std::chrono::milliseconds) {
        // The count is raised before DuringWait runs, so during the fourth wait DuringWait already
        // sees Waits == 4.
        ++Waits;
        if (DuringWait)
          DuringWait();
      },
      [] { return std::string("/nonexistent/tavrelo-data"); },
      [] { return TDateTime{2026, 12, 15, 0, 0, 0}; },
  };
};

// Writes Bytes as given, in binary mode and truncating, so the CRLF endings stay as written. The
// temporary stream is closed at the end of the statement, before the command reads the file.
void PutFile(const std::string& Name, const std::string& Bytes)
{
  std::ofstream(Name, std::ios::binary | std::ios::trunc) << Bytes;
}

// Splits on '\n'. A final newline adds no empty entry, so three newline-ended lines count as 3.
std::vector<std::string> Lines(const std::string& Text)
{
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);)
    Out.push_back(Line);
  return Out;
}

TEST(Watch, PrintsALineASecondUntilItsOutputFails)
{
  TScratchDirectory Scratch("watch");
  // Counted time of 72000 s, and a plan that the text later shows as "/ 50 h". The reset-day
  // file's 5 sets the term end checked below.
  PutFile(Scratch / CounterFileName, "05/12/2026 00:00:00\r\n72000\r\n50\r\n");
  PutFile(Scratch / ResetDayFileName, "5\r\n");
  // An open session of 100 s in the journal, as the desktop program writes it.
  PutFile(Scratch / JournalFileName, JournalLine("R 2026-12-05T00:00:00") +
                                         JournalLine("S 1 2026-12-14T23:00:00 72000 wan0") +
                                         ProgressLine(1, 100, 0, 0));
  TWatchRig Rig;
  // Row index 1 is wan0, the interface the journal's session names. DuringWait raises only that
  // row's counters.
  Rig.IpHelper.IfRows = {MakeIfRow(1, "Loopback lo"), MakeIfRow(7, "Ethernet wan0")};
  Rig.ConnectedState.Connected = true;
  std::ostringstream Out, Err;
  // Each wait adds 5000 bytes in and 1200 out. The expected 5000 per second therefore matches one
  // wait per printed line.
  Rig.DuringWait = [&] {
    Rig.IpHelper.IfRows[1].dwInOctets += 5000;
    Rig.IpHelper.IfRows[1].dwOutOctets += 1200;
    // Four waits give three lines. Every line carries a rate, so a wait comes before each line,
    // and the output breaks during the fourth wait. The command still returns 0 once its output
    // fails.
    if (Rig.Waits == 4)
      Out.setstate(std::ios::badbit); // the status bar went away
  };
  TCommandLine Line;
  Line.Action = TConsoleAction::Watch;
  Line.Json = true;
  Line.Directory = Scratch.Path().string();
  // The working directory is saved and put back around the command, so later tests do not run from
  // the scratch directory.
  const std::string Saved = std::filesystem::current_path().string();
  EXPECT_EQ(RunConsoleCommand(Line, Rig.Services, Out, Err), 0) << Err.str();
  std::filesystem::current_path(Saved);
  const std::vector<std::string> Printed = Lines(Out.str());
  ASSERT_EQ(Printed.size(), 3u) << Out.str();
  for (const std::string& Text : Printed) {
    const TJson Status = TJson::parse(Text);
    // Counted 72000 plus session 100 gives used 72100. Of 50 h (180000 s) that is 40.05 %, printed
    // as 40. 72100 s is 20 h 01 min 40 s, printed "20 h 01".
    EXPECT_EQ(Status["counted_seconds"], 72000);
    EXPECT_EQ(Status["session_seconds"], 100);
    EXPECT_EQ(Status["used_seconds"], 72100);
    EXPECT_EQ(Status["class"], "connected");
    EXPECT_EQ(Status["percentage"], 40);
    // Follows from reset day 5 and the fixed clock of the rig.
    EXPECT_EQ(Status["pace"]["term_end"], "2027-01-05");
    EXPECT_EQ(Status["interfaces"][1]["rx_bytes_per_s"], 5000) << "rates measured between two lines";
    // The rates 5000 and 1200 bytes per second print as 5,0 and 1,2 ko/s, with a decimal comma and
    // 1000 bytes to the ko.
    EXPECT_NE(Status["text"].get<std::string>().find("20 h 01 / 50 h (40 %) ↓ 5,0 ko/s ↑ 1,2 ko/s"), std::string::npos)
        << Status["text"];
    // The 100 s session printed in the tooltip's h/m/s form.
    EXPECT_NE(Status["tooltip"].get<std::string>().find("Session en cours : 0h1m40s"), std::string::npos);
  }
}

// Calls FormatWatchLine directly on a report, without services or files.
TEST(Watch, SaysWhenThePlanIsUsedUp)
{
  TStatusReport Report;
  Report.PlanHours = 1;
  // 3600 s counted of a 1 h plan is 100 %. The "exhausted" class wins over "connected" even though
  // the link is up.
  Report.CountedSeconds = 3600;
  Report.LinkUp = true;
  const TJson Status = TJson::parse(FormatWatchLine(Report, true));
  EXPECT_EQ(Status["class"], "exhausted");
  EXPECT_EQ(Status["percentage"], 100);
  EXPECT_EQ(Status["pace"], nullptr) << "no start date that reads: no pace";
  // With PlanHours 0 the percentage stays 0 and the class follows only the link state.
  Report.PlanHours = 0;
  Report.LinkUp = false;
  const TJson Unlimited = TJson::parse(FormatWatchLine(Report, true));
  EXPECT_EQ(Unlimited["class"], "disconnected");
  EXPECT_EQ(Unlimited["percentage"], 0);
  // The text form, with JSON off, prints 3600 s as "1 h 00" with no "/ plan" part when PlanHours
  // is 0.
  EXPECT_EQ(FormatWatchLine(Report, false), "1 h 00 déconnecté\n");
}

TEST(HistoryCommand, PrintsTheJournalsTablesAsJsonOrText)
{
  TScratchDirectory Scratch("history");
  // The month record becomes the first months row exactly as written. The one session of 3600 s
  // with 5 and 6 bytes makes the one day, the second months row and the one term.
  PutFile(Scratch / JournalFileName,
          JournalLine("M 2026-11 7200 3 10 20") + JournalLine("R 2026-12-05T00:00:00") +
              JournalLine("S 1 2026-12-13T10:00:00 0 wan0") + ProgressLine(1, 3600, 5, 6) +
              JournalLine("I 1 3600 0 3600") + JournalLine("F 1"));
  TWatchRig Rig;
  TCommandLine Line;
  Line.Action = TConsoleAction::History;
  Line.Json = true;
  Line.Directory = Scratch.Path().string();
  const std::string Saved = std::filesystem::current_path().string();
  std::ostringstream Out, Err;
  EXPECT_EQ(RunConsoleCommand(Line, Rig.Services, Out, Err), 0) << Err.str();
  // One compact JSON line, with tables in the order days, months, terms; each row's fields follow
  // the order shown.
  EXPECT_EQ(Out.str(), "{\"days\":[{\"date\":\"2026-12-13\",\"seconds\":3600,\"sessions\":1,\"rx_bytes\":5,\"tx_bytes\":6}],"
                       "\"months\":[{\"month\":\"2026-11\",\"seconds\":7200,\"sessions\":3,\"rx_bytes\":10,\"tx_bytes\":20},"
                       "{\"month\":\"2026-12\",\"seconds\":3600,\"sessions\":1,\"rx_bytes\":5,\"tx_bytes\":6}],"
                       "\"terms\":[{\"start\":\"2026-12-05T00:00:00\",\"seconds\":3600,\"sessions\":1,\"rx_bytes\":5,"
                       "\"tx_bytes\":6}]}\n");
  // The same journal as text: the day prints as dd/mm/yyyy and the 3600 s as "1 h 00".
  Line.Json = false;
  std::ostringstream Text;
  EXPECT_EQ(RunConsoleCommand(Line, Rig.Services, Text, Err), 0);
  EXPECT_NE(Text.str().find("13/12/2026"), std::string::npos) << Text.str();
  EXPECT_NE(Text.str().find("1 h 00"), std::string::npos) << Text.str();
  // A damaged journal: the French error, status 1.
  PutFile(Scratch / JournalFileName, "bonjour\n" + JournalLine("F 1"));
  std::ostringstream Damaged, DamagedErr;
  EXPECT_EQ(RunConsoleCommand(Line, Rig.Services, Damaged, DamagedErr), 1);
  EXPECT_NE(DamagedErr.str().find("est abîmé à la ligne 1"), std::string::npos) << DamagedErr.str();
  // Restored only after all three runs, since each run uses the scratch directory.
  std::filesystem::current_path(Saved);
}

} // namespace
