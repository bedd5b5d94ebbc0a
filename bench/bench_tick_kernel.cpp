// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "netmon/linux/TLinuxConnectedState.h"
#include "netmon/linux/TLinuxIpHelper.h"
#include "tests/doubles/TAccountingRig.h"

namespace {

// The whole tick over this machine's own interfaces and routes.  Without a
// WAN interface the link counts as down, so each tick rebuilds the grid.
void BM_TickKernel(benchmark::State& Run)
{
  TLinuxIpHelper IpHelper;
  TLinuxConnectedState Connected;
  TAccountingOver Rig(IpHelper, Connected);
  Rig.Accounting.PrepareState();
  Rig.Monitor.CaptureMIBData(true);
  for (auto _ : Run)
    Rig.Accounting.Timer1Timer();
  Run.counters["interfaces"] = double(Rig.Monitor.IfStats.size());
  Run.SetLabel(Rig.Display.Form1.Color == clRed ? "link up" : "link down");
}
BENCHMARK(BM_TickKernel);

} // namespace
