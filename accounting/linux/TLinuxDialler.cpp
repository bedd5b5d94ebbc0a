// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/linux/TLinuxDialler.h"

#include <system_error>
#include <thread>

namespace {

// Split one terse nmcli line at its last unescaped ':' and undo the escapes of the name.
bool SplitTerseLine(const std::string& Line, std::string& Name, std::string& Type)
{
  // The name is rebuilt from scratch, and a backslash makes the next character literal, so
  // "Modem\:1:gsm" gives Name "Modem:1" and Type "gsm"; a trailing lone backslash is kept as it
  // is.
  Name.clear();
  size_t i = 0;
  for (; i < Line.size(); ++i) {
    if (Line[i] == '\\' && i + 1 < Line.size()) {
      Name += Line[++i];
    } else if (Line[i] == ':') {
      Type = Line.substr(i + 1);
      return true;
    } else {
      Name += Line[i];
    }
  }
  // A line with no unescaped ':' is rejected and leaves Type unchanged.
  return false;
}

bool IsDialupType(const std::string& Type)
{
  for (const char* Dialup : DialupTypes)
    if (Type == Dialup)
      return true;
  return false;
}

bool NetworkManagerRuns(TCommandRunner& Runner)
{
  const TCommandResult Result = Runner.Run({"nmcli", "-t", "-f", "RUNNING", "general"}, TOutput::Keep);
  // This is a prefix test on the terse output; a failed start (127) or a death by signal (-1)
  // counts as not running.
  return Result.ExitCode == 0 && Result.Output.rfind("running", 0) == 0;
}

// Answer the first dial-up connection NetworkManager knows (only the active ones when Active).
std::string FindConnection(TCommandRunner& Runner, bool Active)
{
  // An empty answer makes the callers fall back to pon or poff.
  if (!NetworkManagerRuns(Runner))
    return "";
  std::vector<std::string> Argv = {"nmcli", "-t", "-f", "NAME,TYPE", "connection", "show"};
  if (Active)
    Argv.push_back("--active");
  const TCommandResult Result = Runner.Run(Argv, TOutput::Keep);
  return Result.ExitCode == 0 ? PickDialupConnection(Result.Output) : "";
}

} // namespace

std::string PickDialupConnection(const std::string& Listing)
{
  size_t Start = 0;
  // The last line is still checked when it has no newline; Start then passes the end and the loop
  // stops. A line such as ":gsm" is skipped because its name is empty.
  while (Start < Listing.size()) {
    size_t End = Listing.find('\n', Start);
    if (End == std::string::npos)
      End = Listing.size();
    std::string Name;
    std::string Type;
    if (SplitTerseLine(Listing.substr(Start, End - Start), Name, Type) && IsDialupType(Type) && !Name.empty())
      return Name;
    Start = End + 1;
  }
  return "";
}

void DialNow(TCommandRunner& Runner)
{
  // Dialling looks at every known connection, while hanging up looks only at active ones.
  const std::string Name = FindConnection(Runner, false);
  if (!Name.empty())
    Runner.Run({"nmcli", "connection", "up", "id", Name}, TOutput::Discard);
  else
    Runner.Run({"pon"}, TOutput::Discard);
}

void HangUpNow(TCommandRunner& Runner)
{
  const std::string Name = FindConnection(Runner, true);
  if (!Name.empty())
    Runner.Run({"nmcli", "connection", "down", "id", Name}, TOutput::Discard);
  else
    Runner.Run({"poff"}, TOutput::Discard);
}

TLinuxDialler::TLinuxDialler(std::shared_ptr<TCommandRunner> Runner) : FRunner(std::move(Runner)) {}

TLinuxDialler::~TLinuxDialler()
{
  // Cancel comes first, so workers blocked in Run see their children get SIGTERM and their later
  // runs start nothing; only then can the joins finish.
  FRunner->Cancel();
  std::lock_guard<std::mutex> Lock(FMutex);
  for (TWorker& Worker : FWorkers)
    Worker.Thread.join();
}

void TLinuxDialler::Start(void (*Work)(TCommandRunner&))
{
  std::lock_guard<std::mutex> Lock(FMutex);
  // Finished workers are joined here, so the list does not grow with each request.
  for (auto It = FWorkers.begin(); It != FWorkers.end();) {
    if (*It->Done) {
      It->Thread.join();
      It = FWorkers.erase(It);
    } else {
      ++It;
    }
  }
  // The flag sits on the heap because the vector may move its TWorker while the thread still
  // writes to it.
  auto Done = std::make_shared<std::atomic<bool>>(false);
  try {
    FWorkers.push_back({std::thread([Runner = FRunner, Work, Done] {
                          Work(*Runner);
                          *Done = true;
                        }),
                        Done});
  } catch (const std::system_error&) {
  }
}

size_t TLinuxDialler::Workers()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  return FWorkers.size();
}

void TLinuxDialler::InternetAutodial() { Start(DialNow); }

void TLinuxDialler::InternetAutodialHangup() { Start(HangUpNow); }
