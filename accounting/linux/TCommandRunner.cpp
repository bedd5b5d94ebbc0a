// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/linux/TCommandRunner.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/TFileDescriptor.h"

extern char** environ;

namespace {

// Answer the environment of the parent with the locale forced to C, so that
// the output of the tools is not translated.
std::vector<std::string> ChildEnvironment()
{
  std::vector<std::string> Entries;
  for (char** Entry = environ; Entry != nullptr && *Entry != nullptr; ++Entry)
    if (std::strncmp(*Entry, "LC_ALL=", 7) != 0 && std::strncmp(*Entry, "LANGUAGE=", 9) != 0)
      Entries.emplace_back(*Entry);
  Entries.emplace_back("LC_ALL=C");
  return Entries;
}

// Build a null-terminated array of pointers into Texts.
std::vector<char*> PointersTo(std::vector<std::string>& Texts)
{
  std::vector<char*> Pointers;
  for (std::string& Text : Texts)
    Pointers.push_back(Text.data());
  Pointers.push_back(nullptr);
  return Pointers;
}

} // namespace

TCommandResult TSystemCommandRunner::Run(const std::vector<std::string>& Argv, TOutput Output)
{
  TCommandResult Result;
  if (Argv.empty())
    return Result;
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0)
    return Result;
  TFileDescriptor ReadEnd(Pipe[0]);
  TFileDescriptor WriteEnd(Pipe[1]);

  std::vector<std::string> Arguments = Argv;
  std::vector<std::string> Environment = ChildEnvironment();
  std::vector<char*> ArgPointers = PointersTo(Arguments);
  std::vector<char*> EnvPointers = PointersTo(Environment);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  if (Output == TOutput::Keep)
    posix_spawn_file_actions_adddup2(&Actions, WriteEnd.Get(), 1);
  else
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  // The child starts with no blocked signal and every signal at its default,
  // whatever the calling thread blocks or ignores: a dialler must still end
  // on SIGTERM and redial on SIGHUP.
  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  sigset_t Empty;
  sigemptyset(&Empty);
  sigset_t All;
  sigfillset(&All);
  posix_spawnattr_setsigmask(&Attributes, &Empty);
  posix_spawnattr_setsigdefault(&Attributes, &All);
  posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t Pid = -1;
  int SpawnError = 0;
  {
    // The child is known as running before Cancel can look, or not started at all.
    std::lock_guard<std::mutex> Lock(FMutex);
    if (FCancelled)
      SpawnError = ECANCELED;
    else
      SpawnError = ::posix_spawnp(&Pid, ArgPointers[0], &Actions, &Attributes, ArgPointers.data(),
                                  EnvPointers.data());
    if (SpawnError == 0)
      FRunning.insert(Pid);
  }
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
  WriteEnd.Close();
  if (SpawnError == ECANCELED)
    return Result;
  if (SpawnError != 0) {
    Result.ExitCode = 127;
    return Result;
  }

  char Buffer[4096];
  for (;;) {
    const ssize_t n = ReadEnd.Read(Buffer, sizeof Buffer);
    if (n <= 0)
      break;
    const size_t Room = MaxOutputBytes - Result.Output.size();
    Result.Output.append(Buffer, std::min(static_cast<size_t>(n), Room));
  }
  ReadEnd.Close();

  // Wait for the end without reaping, forget the child, then reap it: its
  // id cannot be reused while Cancel may still signal it.
  siginfo_t Info{};
  while (::waitid(P_PID, static_cast<id_t>(Pid), &Info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    FRunning.erase(Pid);
  }
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(Status))
    Result.ExitCode = WEXITSTATUS(Status);
  return Result;
}

void TSystemCommandRunner::Cancel()
{
  std::lock_guard<std::mutex> Lock(FMutex);
  FCancelled = true;
  for (const pid_t Pid : FRunning)
    ::kill(Pid, SIGTERM);
}
