// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sstream>
#include <sys/wait.h>
#include <chrono>
#include <thread>

#include "tests/doubles/TFakePorts.h"
#include "accounting/linux/TLinuxDialler.h"

namespace {

// These tests cover the Linux dialler. One picks a dial-up connection from nmcli's terse listing,
// and others check how dialling and hanging up choose between nmcli and the pon/poff scripts.
// Others run TLinuxDialler's worker threads over a fake runner that can hold its commands, and
// others run real child processes through TSystemCommandRunner. These three strings are the exact
// command lines the fake runner is keyed by and records in Started().
const std::string Running = "nmcli -t -f RUNNING general";
const std::string List = "nmcli -t -f NAME,TYPE connection show";
const std::string ListActive = List + " --active";

TEST(TLinuxDiallerTest, PicksTheFirstDialupConnection)
{
  struct TCase {
    std::string Listing;
    std::string Name;
  };
  // gsm, cdma, pppoe and bluetooth count as dial-up; a type must match whole, so gsmx does not. A
  // line with an empty name is passed over. "\:" and "\\" in a name are unescaped, and a last line
  // without a newline is still read.
  const TCase Cases[] = {
      {"", ""},
      {"Wired connection 1:802-3-ethernet\nHome:802-11-wireless\n", ""},
      {"Wired connection 1:802-3-ethernet\nOrange:gsm\nOther:cdma\n", "Orange"},
      {"Box:pppoe", "Box"},
      {"Phone\\: DUN:bluetooth\n", "Phone: DUN"},
      {"back\\\\slash:cdma\n", "back\\slash"},
      {"Fake:gsmx\nlo:loopback\n:gsm\nReal:cdma\n", "Real"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Listing);
    EXPECT_EQ(PickDialupConnection(Case.Listing), Case.Name);
  }
}

TEST(TLinuxDiallerTest, DialsAndHangsUpThroughNetworkManagerOrPppScripts)
{
  struct TCase {
    std::string Name;
    std::map<std::string, TCommandResult> Results;
    bool Dial;
    std::vector<std::string> Commands;
  };
  const TCommandResult NmRunning{0, "running\n"};
  const TCommandResult Listing{0, "eth:802-3-ethernet\nOrange Mobile:gsm\n"};
  // With no result for the RUNNING query, or one other than running, the dialler goes straight to
  // pon or poff. A listing that exits nonzero is not used even when it names a dial-up connection.
  // Hanging up lists only the active connections.
  const TCase Cases[] = {
      {"no nmcli", {}, true, {Running, "pon"}},
      {"NetworkManager stopped", {{Running, {0, "not running\n"}}}, true, {Running, "pon"}},
      {"dial over nmcli", {{Running, NmRunning}, {List, Listing}}, true,
       {Running, List, "nmcli connection up id Orange Mobile"}},
      {"no dial-up connection", {{Running, NmRunning}, {List, {0, "eth:802-3-ethernet\n"}}}, true,
       {Running, List, "pon"}},
      {"listing fails", {{Running, NmRunning}, {List, {8, "Orange:gsm\n"}}}, true, {Running, List, "pon"}},
      {"hang up over nmcli", {{Running, NmRunning}, {ListActive, Listing}}, false,
       {Running, ListActive, "nmcli connection down id Orange Mobile"}},
      {"nothing active", {{Running, NmRunning}, {ListActive, {0, ""}}}, false, {Running, ListActive, "poff"}},
      {"hang up without nmcli", {}, false, {Running, "poff"}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFakeCommandRunner Runner;
    Runner.Results = Case.Results;
    if (Case.Dial)
      DialNow(Runner);
    else
      HangUpNow(Runner);
    EXPECT_EQ(Runner.Started(), Case.Commands);
  }
}

TEST(TLinuxDiallerTest, RequestsReturnBeforeTheToolsHaveRun)
{
  auto Runner = std::make_shared<TFakeCommandRunner>();
  TLinuxDialler Dialler(Runner);
  // While held, the fake runner's commands do not finish until Release.
  Runner->Hold();
  Dialler.InternetAutodial(); // would never return if it waited for the held runner
  Dialler.InternetAutodialHangup();
  Runner->Release();
  // Each request runs the RUNNING query and then pon or poff, so two requests make four runs. They
  // are sorted because the two workers run in any order.
  std::vector<std::string> Runs = Runner->WaitForRuns(4);
  std::sort(Runs.begin(), Runs.end());
  EXPECT_EQ(Runs, (std::vector<std::string>{Running, Running, "poff", "pon"}));
}

TEST(TLinuxDiallerTest, DestroyingTheDiallerDuringASlowDialEndsItsWorkers)
{
  auto Runner = std::make_shared<TFakeCommandRunner>();
  Runner->Hold();
  {
    TLinuxDialler Dialler(Runner);
    Dialler.InternetAutodial();
    Dialler.InternetAutodialHangup();
    // Both workers wait inside their first command, as behind a slow nmcli.
    for (int i = 0; i < 3000 && Runner->Started().size() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(Runner->Started().size(), 2u);
  } // "Quitter": the dialler goes while the commands still run
  // Only the test's own copy of the shared runner is left, so every worker that held one has
  // ended.
  EXPECT_EQ(Runner.use_count(), 1) << "a worker still runs after the dialler is gone";
  EXPECT_TRUE(Runner->Cancelled());
  // Gives a worker time to start another command, so that the check below can show none did.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Runner->Started(), (std::vector<std::string>{Running, Running})) << "no command starts after the end";
}

TEST(TLinuxDiallerTest, FinishedWorkersAreJoinedAsNewRequestsCome)
{
  auto Runner = std::make_shared<TFakeCommandRunner>();
  TLinuxDialler Dialler(Runner);
  for (int i = 0; i < 50; ++i) {
    Dialler.InternetAutodial();
    // Each request's two commands have run before the next request is made.
    Runner->WaitForRuns(2 * size_t(i + 1));
  }
  // At most two threads are kept over the 50 requests, so threads that have finished are joined
  // and dropped.
  EXPECT_LE(Dialler.Workers(), 2u) << "finished workers are kept";
}

TEST(TLinuxDiallerTest, SystemRunnerCancelEndsARunningCommandAndRefusesLaterOnes)
{
  TSystemCommandRunner Runner;
  TCommandResult Slow;
  std::thread Worker([&] { Slow = Runner.Run({"sleep", "30"}, TOutput::Keep); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto Before = std::chrono::steady_clock::now();
  Runner.Cancel();
  Worker.join();
  // Without the cancel, sleep 30 would take 30 s.
  EXPECT_LT(std::chrono::steady_clock::now() - Before, std::chrono::seconds(20)) << "the sleep ran to its end";
  EXPECT_EQ(Slow.ExitCode, -1) << "ended by a signal";
  EXPECT_EQ(Runner.Run({"true"}, TOutput::Keep).ExitCode, -1) << "a run after the cancel starts nothing";
}

TEST(TLinuxDiallerTest, SystemRunnerReportsStatusOutputAndReapsItsChildren)
{
  struct TCase {
    std::vector<std::string> Argv;
    TOutput Output;
    int ExitCode;
    std::string Text;
  };
  // Standard error is left out of the output. Discard drops standard output but keeps the exit
  // code. The child runs with LC_ALL=C. Its standard input is at end of file, so read fails and
  // only "end" is printed. Death by a signal gives -1, a tool that cannot be run gives 127, and an
  // empty argument list gives -1.
  const TCase Cases[] = {
      {{"sh", "-c", "echo hi; echo err >&2"}, TOutput::Keep, 0, "hi\n"},
      {{"sh", "-c", "echo hi; exit 3"}, TOutput::Discard, 3, ""},
      {{"sh", "-c", "echo \"$LC_ALL\""}, TOutput::Keep, 0, "C\n"},
      {{"sh", "-c", "read x && echo got; echo end"}, TOutput::Keep, 0, "end\n"},
      {{"sh", "-c", "kill -9 $$"}, TOutput::Keep, -1, ""},
      {{"/nonexistent/tool"}, TOutput::Keep, 127, ""},
      {{}, TOutput::Keep, -1, ""},
  };
  TSystemCommandRunner Runner;
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Argv.empty() ? "" : Case.Argv.back());
    const TCommandResult Result = Runner.Run(Case.Argv, Case.Output);
    EXPECT_EQ(Result.ExitCode, Case.ExitCode);
    EXPECT_EQ(Result.Output, Case.Text);
  }
  // 200000 bytes, more than the runner keeps.
  const TCommandResult Big = Runner.Run({"head", "-c", "200000", "/dev/zero"}, TOutput::Keep);
  EXPECT_EQ(Big.ExitCode, 0) << "the output past the bound is drained, so the tool is not blocked";
  EXPECT_EQ(Big.Output.size(), TSystemCommandRunner::MaxOutputBytes);
  errno = 0;
  // With no child left, waitpid fails at once with ECHILD instead of answering a pid.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child is left unreaped";
  EXPECT_EQ(errno, ECHILD);
}

// Answer the hexadecimal mask of the /proc status line that starts with Key.
std::string StatusMask(const std::string& Status, const std::string& Key)
{
  std::istringstream Lines(Status);
  std::string Line;
  while (std::getline(Lines, Line))
    if (Line.rfind(Key + ":", 0) == 0)
      return Line.substr(Line.find_first_not_of(" \t", Key.size() + 1));
  // "missing" can never equal a mask, so a missing line fails the comparisons below.
  return "missing";
}

TEST(TSystemCommandRunnerTest, ChildStartsWithNoBlockedOrIgnoredSignal)
{
  // A caller that blocks the termination signals for its watcher and ignores
  // some others, as the desktop does.
  struct sigaction Ignore {};
  Ignore.sa_handler = SIG_IGN;
  struct sigaction OldPipe {}, OldUsr2 {};
  ASSERT_EQ(::sigaction(SIGPIPE, &Ignore, &OldPipe), 0);
  ASSERT_EQ(::sigaction(SIGUSR2, &Ignore, &OldUsr2), 0);
  TCommandResult Result;
  std::string CallerBlocked;
  // The signal mask belongs to a thread, so the blocking is done in this thread only. The ignored
  // dispositions set above apply to the whole process and are put back after the join.
  std::thread Caller([&] {
    sigset_t Blocked;
    sigemptyset(&Blocked);
    sigaddset(&Blocked, SIGTERM);
    sigaddset(&Blocked, SIGINT);
    sigaddset(&Blocked, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &Blocked, nullptr);
    TSystemCommandRunner Runner;
    // The caller's own state, read the same way, shows the test sets it up.
    std::ifstream Own("/proc/thread-self/status");
    CallerBlocked.assign(std::istreambuf_iterator<char>(Own), {});
    // grep reads its own status, so the output shows the masks the child started with.
    Result = Runner.Run({"grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"}, TOutput::Keep);
  });
  Caller.join();
  ::sigaction(SIGPIPE, &OldPipe, nullptr);
  ::sigaction(SIGUSR2, &OldUsr2, nullptr);
  EXPECT_NE(StatusMask(CallerBlocked, "SigBlk"), "0000000000000000") << CallerBlocked;
  EXPECT_NE(StatusMask(CallerBlocked, "SigIgn"), "0000000000000000") << CallerBlocked;
  ASSERT_EQ(Result.ExitCode, 0);
  EXPECT_EQ(StatusMask(Result.Output, "SigBlk"), "0000000000000000") << Result.Output;
  // The C library sets its own two real-time signals (32 and 33) aside in the
  // child between fork and exec; every standard signal must be at its default.
  const std::string Ignored = StatusMask(Result.Output, "SigIgn");
  // Sixteen hex digits cover 64 signals.
  ASSERT_EQ(Ignored.size(), 16u) << Result.Output;
  // Bits 0 to 30 are signals 1 to 31, so 32 and 33 stay outside the mask.
  EXPECT_EQ(std::stoull(Ignored, nullptr, 16) & 0x7FFFFFFFull, 0u) << Result.Output;
}

} // namespace
