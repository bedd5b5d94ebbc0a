// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt/TStartupTrace.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Answer the milliseconds since the process started, from the kernel's start time of the process (to its
// clock tick) and the boot-time clock; -1 where /proc cannot tell.
double MsSinceProcessStart()
{
  std::FILE* Stat = std::fopen("/proc/self/stat", "r");
  if (Stat == nullptr)
    return -1;
  char Line[1024] = {};
  const size_t Read = std::fread(Line, 1, sizeof Line - 1, Stat);
  std::fclose(Stat);
  Line[Read] = 0;
  // The command name may hold spaces: fields are counted after its closing parenthesis (field 2).
  const char* Field = std::strrchr(Line, ')');
  if (Field == nullptr)
    return -1;
  unsigned long long StartTicks = 0;
  int Number = 2;
  for (const char* At = Field + 1; *At != 0; ++At) {
    if (*At == ' ' && ++Number == 22) {
      StartTicks = std::strtoull(At + 1, nullptr, 10);
      break;
    }
  }
  timespec Now{};
  clock_gettime(CLOCK_BOOTTIME, &Now);
  const double NowMs = double(Now.tv_sec) * 1000 + double(Now.tv_nsec) / 1e6;
  return NowMs - double(StartTicks) * 1000 / double(sysconf(_SC_CLK_TCK));
}

// Answer the milliseconds since Epoch, a time of the monotonic clock in nanoseconds (a starter's fork).
double MsSinceEpoch(long long Epoch)
{
  timespec Now{};
  clock_gettime(CLOCK_MONOTONIC, &Now);
  return (double(Now.tv_sec) * 1e9 + double(Now.tv_nsec) - double(Epoch)) / 1e6;
}

} // namespace

void TraceStartup(const char* Mark)
{
  static const bool Enabled = qEnvironmentVariableIsSet("TAVRELO_STARTUP_TRACE");
  if (!Enabled)
    return;
  // A starter that names its fork's time gives marks to the microsecond; else the kernel's start time, to its tick.
  static const long long Epoch = std::strtoll(qgetenv("TAVRELO_STARTUP_EPOCH_NS").constData(), nullptr, 10);
  std::fprintf(stderr, "tavrelo-startup %.1f %s\n", Epoch > 0 ? MsSinceEpoch(Epoch) : MsSinceProcessStart(), Mark);
}

