// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

#include "netmon/linux/TLinuxConnectedState.h"
#include "netmon/linux/TLinuxIpHelper.h"
#include "tests/doubles/TAccountingRig.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

// A fresh network and mount namespace entered by this process, with its own
// sysfs, and Count interfaces made in it (veth pairs, lo included in the
// count); the process returns to its own namespaces when it is destroyed.
class TBenchNamespace {
public:
  TBenchNamespace(int Count, bool WanRouted) : FScratch("bench-netns")
  {
    FOwnNet = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    FOwnMnt = ::open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (FOwnNet < 0 || FOwnMnt < 0 || ::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
      Failure = std::string("network namespaces are not allowed here: ") + std::strerror(errno);
      return;
    }
    FEntered = true;
    Sysfs = FScratch.Path().string();
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("sysfs", Sysfs.c_str(), "sysfs", 0, nullptr) != 0) {
      Failure = std::string("sysfs cannot be mounted in the namespace: ") + std::strerror(errno);
      return;
    }
    Sysfs += "/class/net";
    // One batch for all links: a command per link would take minutes at 500.
    const std::string Batch = FScratch.Path().string() + ".batch";
    {
      std::ofstream Out(Batch);
      Out << "link set lo up\n";
      Out << "link add wan0 type veth peer name wanpeer0\nlink set wan0 up\nlink set wanpeer0 up\n";
      Out << "addr add 192.0.2.2/24 dev wan0\n";
      // lo and the wan0 pair make 3; veth pairs, and one bridge when odd, make the rest.
      int Made = 3;
      for (int Pair = 0; Made + 2 <= Count; ++Pair, Made += 2)
        Out << "link add v" << Pair << "a type veth peer name v" << Pair << "b\n"
            << "link set v" << Pair << "a up\nlink set v" << Pair << "b up\n";
      if (Made < Count)
        Out << "link add b0 type bridge\nlink set b0 up\n";
      if (WanRouted)
        Out << "route add default via 192.0.2.1 dev wan0\n";
    }
    if (std::system(("ip -batch " + Batch + " >/dev/null 2>&1").c_str()) != 0)
      Failure = "veth links cannot be made in the namespace";
    ::unlink(Batch.c_str());
  }
  ~TBenchNamespace()
  {
    if (FEntered) {
      ::umount2(FScratch.Path().c_str(), MNT_DETACH);
      ::setns(FOwnNet, CLONE_NEWNET);
      ::setns(FOwnMnt, CLONE_NEWNS);
    }
    if (FOwnNet >= 0)
      ::close(FOwnNet);
    if (FOwnMnt >= 0)
      ::close(FOwnMnt);
  }
  TBenchNamespace(const TBenchNamespace&) = delete;
  TBenchNamespace& operator=(const TBenchNamespace&) = delete;

  std::string Failure;
  std::string Sysfs;

private:
  TScratchDirectory FScratch;
  int FOwnNet = -1;
  int FOwnMnt = -1;
  bool FEntered = false;
};

// The whole once-a-second tick over the kernel's tables, with range(0)
// interfaces in a namespace: with range(1) 0 the link is down and each tick
// rebuilds the grid; with 1 the WAN link carries the default route and each
// tick updates the statistics.
void BM_TickNetns(benchmark::State& Run)
{
  const TBenchNamespace Namespace(int(Run.range(0)), Run.range(1) != 0);
  if (!Namespace.Failure.empty()) {
    Run.SkipWithError(Namespace.Failure.c_str());
    for (auto _ : Run) {
    }
    return;
  }
  TLinuxIpHelper IpHelper(Namespace.Sysfs);
  TLinuxConnectedState Connected("/proc/net/route", "/proc/net/ipv6_route", Namespace.Sysfs);
  TAccountingOver Rig(IpHelper, Connected);
  Rig.Accounting.PrepareState();
  Rig.Monitor.CaptureMIBData(true);
  // The second tick sees the WAN row the first one wrote.
  Rig.Accounting.Timer1Timer();
  for (auto _ : Run)
    Rig.Accounting.Timer1Timer();
  Run.counters["interfaces"] = double(Rig.Monitor.IfStats.size());
  Run.SetLabel(Rig.Monitor.TestInternetLink().LinkUp() ? "link up" : "link down");
}
BENCHMARK(BM_TickNetns)
    ->ArgsProduct({{16, 128, 500}, {0, 1}})
    ->ArgNames({"interfaces", "wan"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace
