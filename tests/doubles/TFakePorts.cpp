// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/doubles/TFakePorts.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The default report for a box the script did not expect: it prints the box and ends the process.
void AbortOnUnexpected(const std::string& Box)
{
  std::fprintf(stderr, "unexpected box, with no answer scripted: %s\n", Box.c_str());
  std::abort();
}

} // namespace

// Initialised with a constant, so it already holds AbortOnUnexpected before any dynamic
// initialiser, such as the one in FailOnUnexpectedBox.cpp, replaces it.
void (*TFakeDialogs::Unexpected)(const std::string&) = AbortOnUnexpected;

// Each caller records its box in Shown before calling, so Shown.back() is the box being answered;
// a confirm "Quit?" with no script reports confirm "Quit?" in quotes.
TDialogAnswer TFakeDialogs::Next()
{
  if (Script.empty()) {
    const TShown& Box = Shown.back();
    Unexpected(Box.Kind + " \"" + Box.Text + "\"");
    // The report may only record a failure and return, so the box still needs an answer: a
    // refusal.
    return TDialogAnswer{false, "", nullptr};
  }
  // Answers are taken in the order Then queued them.
  TDialogAnswer Answer = std::move(Script.front());
  Script.pop_front();
  return Answer;
}

void TFakeDialogs::ShowMessage(const std::string& Text)
{
  Shown.push_back({"message", "Tavrelo", Text, ""});
  // A message has only OK: the tests check it through Shown, unscripted.
  if (Script.empty())
    return;
  // While the script is not empty, a message takes the next answer, so a message shown before a
  // scripted question takes that question's answer.
  TDialogAnswer Answer = Next();
  // While runs after the box is recorded and before its answer is returned, as work done while the
  // box is open.
  if (Answer.While)
    Answer.While();
}

bool TFakeDialogs::Confirm(const std::string& Text)
{
  Shown.push_back({"confirm", "Confirmation", Text, ""});
  TDialogAnswer Answer = Next();
  if (Answer.While)
    Answer.While();
  return Answer.Accept;
}

bool TFakeDialogs::InputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value)
{
  Shown.push_back({"input", Caption, Prompt, Value});
  TDialogAnswer Answer = Next();
  if (Answer.While)
    Answer.While();
  // On refusal Value keeps its text; on acceptance it gets at most the first 255 characters.
  if (Answer.Accept)
    Value = Answer.Text.substr(0, 255);
  return Answer.Accept;
}

namespace {

// Builds the Results key: {"nmcli", "-t"} gives "nmcli -t".
std::string JoinArgs(const std::vector<std::string>& Argv)
{
  std::string Line;
  for (const std::string& Arg : Argv)
    Line += (Line.empty() ? "" : " ") + Arg;
  return Line;
}

} // namespace

TCommandResult TFakeCommandRunner::Run(const std::vector<std::string>& Argv, TOutput)
{
  const std::string Line = JoinArgs(Argv);
  std::unique_lock<std::mutex> Lock(FMutex);
  // A run after Cancel is neither recorded in FStarted nor counted as finished.
  if (FCancelled)
    return TCommandResult{-1, ""};
  FStarted.push_back(Line);
  // Wakes WaitForRuns and other runs, which share FChanged.
  FChanged.notify_all();
  FChanged.wait(Lock, [this] { return !FHeld || FCancelled; });
  // A run cancelled while held counts as finished, so a WaitForRuns waiting on it can return.
  if (FCancelled) {
    ++FFinished;
    FChanged.notify_all();
    return TCommandResult{-1, ""};
  }
  const auto Found = Results.find(Line);
  const TCommandResult Result = Found != Results.end() ? Found->second : TCommandResult{127, ""};
  // The count and notify come after the lookup, so a waiter that wakes finds the run complete.
  ++FFinished;
  FChanged.notify_all();
  return Result;
}

void TFakeCommandRunner::Hold()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  // Only runs that reach their wait after this call are held; runs already past it go on.
  FHeld = true;
}

void TFakeCommandRunner::Release()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  FHeld = false;
  FChanged.notify_all();
}

std::vector<std::string> TFakeCommandRunner::WaitForRuns(size_t Count)
{
  std::unique_lock<std::mutex> Lock(FMutex);
  // The bound only keeps a broken worker from hanging the test run.
  FChanged.wait_for(Lock, std::chrono::seconds(30), [this, Count] { return FFinished >= Count; });
  return FStarted;
}

std::vector<std::string> TFakeCommandRunner::Started()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  return FStarted;
}

void TFakeCommandRunner::Cancel()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  // Nothing resets FCancelled: every later run answers -1.
  FCancelled = true;
  FChanged.notify_all();
}

bool TFakeCommandRunner::Cancelled()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  return FCancelled;
}
