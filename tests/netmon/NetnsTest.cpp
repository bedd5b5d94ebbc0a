// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

// glibc's interface header must come before the kernel's.
#include <net/if.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>

#include "netmon/IPHelper.h"
#include "netmon/linux/TLinuxConnectedState.h"
#include "netmon/linux/TLinuxIpHelper.h"
#include "netmon/TNetMonitor.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

// What the child saw in its namespace, by name.
using TObservations = std::map<std::string, std::string>;

// Run Body in a forked child inside a fresh network and mount namespace, with
// that namespace's own sysfs mounted at the directory given to Body.  The
// child reports "skip" when the namespace cannot be made here.  Everything
// made in the namespace vanishes with the child.
TObservations ObserveInNetns(const std::function<void(const std::string& Sysfs, TObservations&)>& Body)
{
  // The scratch directory is the mount point for the namespace's sysfs; it belongs to the parent,
  // and the child's _exit skips its destructor.
  const TScratchDirectory Scratch("netns");
  const std::string Dir = Scratch.Path().string();
  int Pipe[2];
  if (::pipe(Pipe) != 0)
    return {{"skip", "no pipe"}};
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    TObservations Seen;
    // A new network namespace starts with only a loopback link; the new mount namespace keeps the
    // sysfs mount below out of the parent's view.
    if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
      Seen["skip"] = std::string("network namespaces are not allowed here: ") + std::strerror(errno);
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount("sysfs", Dir.c_str(), "sysfs", 0, nullptr) != 0)
      Seen["skip"] = std::string("sysfs cannot be mounted in the namespace: ") + std::strerror(errno);
    else {
      try {
        // Body gets the class/net directory of the freshly mounted sysfs, which lists this
        // namespace's interfaces rather than the host's.
        Body(Dir + "/class/net", Seen);
      } catch (const std::exception& Error) {
        // An exception becomes an observation, so the parent can fail the test with its message
        // instead of seeing only a dead child.
        Seen["error"] = Error.what();
      }
    }
    // One line per entry, key and value split by a tab; a key or value holding a tab or newline
    // would end the parent's parse early.
    std::string Report;
    for (const auto& [Key, Value] : Seen)
      Report += Key + '\t' + Value + '\n';
    // write may take only part of the report, so the loop resumes where the last write stopped; an
    // error or zero ends it, and _exit then ends the child without running destructors or exit
    // handlers inherited from the parent.
    for (size_t At = 0; At < Report.size();) {
      const ssize_t Put = ::write(Pipe[1], Report.data() + At, Report.size() - At);
      if (Put <= 0)
        break;
      At += size_t(Put);
    }
    ::_exit(0);
  }
  ::close(Pipe[1]);
  // The parent has closed its write end, so read returns 0 once the child exits and closes its
  // own; with that end still open the loop would never end.
  std::string Report;
  char Chunk[1024];
  for (ssize_t Got; (Got = ::read(Pipe[0], Chunk, sizeof Chunk)) > 0;)
    Report.append(Chunk, size_t(Got));
  ::close(Pipe[0]);
  // Reaped after the read loop, which drains the pipe while the child is still writing.
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  TObservations Seen;
  // A crash or a nonzero exit counts as an error even when part of a report arrived.
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    Seen["error"] = "the namespace child died";
  // Each line splits at its first tab; a line lacking the tab or the newline stops the parse,
  // keeping the entries read so far.
  for (size_t At = 0; At < Report.size();) {
    const size_t Tab = Report.find('\t', At);
    const size_t End = Report.find('\n', At);
    if (Tab == std::string::npos || End == std::string::npos || Tab > End)
      break;
    Seen[Report.substr(At, Tab - At)] = Report.substr(Tab + 1, End - Tab - 1);
    At = End + 1;
  }
  return Seen;
}

// Run an ip command inside the child's namespace; answer whether it succeeded.
bool RunIp(const std::string& Arguments)
{
  // std::system runs ip through the shell from the calling process, so called inside Body it acts
  // on the child's namespace; all output is discarded.
  return std::system(("ip " + Arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Wait, up to a deadline, until sysfs under Sysfs shows interface Name in
// operational state State (the kernel settles it a moment after the command).
bool WaitOperState(const std::string& Sysfs, const std::string& Name, const std::string& State)
{
  // Polls every 10 ms for at most 5 seconds; callers ignore the result and let the observations
  // taken next show the outcome.
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    std::ifstream In(Sysfs + "/" + Name + "/operstate");
    std::string Seen;
    std::getline(In, Seen);
    if (Seen == State)
      return true;
    if (std::chrono::steady_clock::now() > Deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Answer the row of Name in the grid, or 0.
int GridRowOf(const TNetMonitor& Monitor, const std::string& Text)
{
  // Row 0 is never compared, so 0 can mean not found.
  for (int r = 1; r < Monitor.sgmib.RowCount(); ++r)
    if (Monitor.sgmib.Cell(0, r) == Text)
      return r;
  return 0;
}

// Answer the interface row of Index, or a zeroed row.
MIB_IFROW RowOf(TIpHelperService& Service, uint32_t Index)
{
  // Reads the table through FetchIfTable; a zeroed row has dwIndex 0 and zero status fields.
  TMIBIfArray Rows;
  FetchIfTable(Service, Rows);
  for (const MIB_IFROW& Row : Rows)
    if (Row.dwIndex == Index)
      return Row;
  return MIB_IFROW{};
}

TEST(NetnsTest, VethNamedWan0CountsAsWanAndDefaultRoutesFlipTheConnectedState)
{
  const TObservations Seen = ObserveInNetns([](const std::string& Sysfs, TObservations& Seen) {
    // lo is brought up first; the veth pair wan0 and wanpeer0 are the only other links.
    if (!RunIp("link set lo up") || !RunIp("link add wan0 type veth peer name wanpeer0")) {
      Seen["skip"] = "veth links cannot be made in the namespace";
      return;
    }
    TLinuxIpHelper Service(Sysfs);
    TLinuxConnectedState State("/proc/net/route", "/proc/net/ipv6_route", Sysfs);
    TNetMonitor Monitor(Service, State);
    const auto Flag = [](bool Value) { return Value ? "true" : "false"; };

    // No default route exists yet, so this must read false.
    Seen["connected at first"] = Flag(State.InternetGetConnectedState());
    Monitor.CaptureMIBData(true);
    Seen["wan0 shown"] = Flag(GridRowOf(Monitor, "Ethernet wan0") > 0);
    Seen["answer without a route"] = Flag(Monitor.TestInternetLink().Connected);
    // The WAN row is present even without a route, while the link test above must still say not
    // connected.
    Seen["WAN without a route"] = Flag(Monitor.WanPresent);

    // The peer must be up as well, or wan0 has no carrier and its operational state never reaches
    // up.
    RunIp("link set wanpeer0 up");
    RunIp("link set wan0 up");
    RunIp("addr add 192.0.2.2/24 dev wan0");
    WaitOperState(Sysfs, "wan0", "up");
    // The route comes after wan0 has its address and has been waited on, since it goes via a
    // gateway on that subnet.
    Seen["route added"] = Flag(RunIp("route add default via 192.0.2.1 dev wan0"));
    Seen["connected with the route"] = Flag(State.InternetGetConnectedState());
    Monitor.CaptureMIBData(true);
    Seen["answer with the route"] = Flag(Monitor.TestInternetLink().Connected);
    Seen["WAN with the route"] = Flag(Monitor.WanPresent);
    // if_nametoindex answers in the calling process's namespace, which here is the child's.
    const uint32_t Wan0 = ::if_nametoindex("wan0");
    Seen["wan0 address"] = Monitor.GetIPFromIFIndex(Wan0);
    const MIB_IFROW Row = RowOf(Service, Wan0);
    // The expected 4294967295 is 2^32 − 1, while 10000 Mb/s is 10^10 bit/s, larger than that.
    Seen["wan0 speed"] = std::to_string(Row.dwSpeed);
    Seen["wan0 status"] = std::to_string(Row.dwAdminStatus) + "/" + std::to_string(Row.dwOperStatus);
    // Deleting the only default route must bring the connected state back to false.
    RunIp("route del default");
    Seen["connected after the delete"] = Flag(State.InternetGetConnectedState());

    // nodad skips duplicate address detection so the address can be used at once; if either
    // command fails, the keys stay absent and the test reports a failure.
    if (RunIp("-6 addr add 2001:db8::2/64 dev wan0 nodad") && RunIp("-6 route add default via 2001:db8::1 dev wan0")) {
      Seen["connected with the IPv6 route"] = Flag(State.InternetGetConnectedState());
      RunIp("-6 route del default");
      Seen["connected after the IPv6 delete"] = Flag(State.InternetGetConnectedState());
    }

    // The table grows between the size query and the copy.
    uint32_t Size = 0;
    // With a null buffer, only the needed size is written to Size.
    Service.GetIfTable(nullptr, &Size, false);
    // Two interfaces, grow0 and grow1, appear between the size query and the copy.
    RunIp("link add grow0 type veth peer name grow1");
    std::vector<unsigned char> Buffer(Size);
    uint32_t NewSize = Size;
    // A buffer of the old size is now too small; the call answers an error code and writes the
    // larger size to NewSize, expected to be two rows more.
    Seen["grown answer"] = std::to_string(Service.GetIfTable(reinterpret_cast<MIB_IFTABLE*>(Buffer.data()), &NewSize, false));
    Seen["grown by"] = std::to_string(NewSize - Size);
    TMIBIfArray Rows;
    FetchIfTable(Service, Rows);
    // Five rows after growing: lo, wan0, wanpeer0, grow0 and grow1.
    Seen["rows after growing"] = std::to_string(Rows.size());
  });
  // A skip reported by the child skips the test; any error stops it before the comparison.
  if (Seen.count("skip"))
    GTEST_SKIP() << Seen.at("skip");
  ASSERT_EQ(Seen.count("error"), 0u) << Seen.at("error");
  // Each key must appear exactly once with this value; the IPv6 keys are checked separately below.
  const std::map<std::string, std::string> Expected = {
      {"connected at first", "false"},
      {"wan0 shown", "true"},
      {"answer without a route", "false"},
      {"WAN without a route", "true"},
      {"route added", "true"},
      {"connected with the route", "true"},
      {"answer with the route", "true"},
      {"WAN with the route", "true"},
      {"wan0 address", "192.  0.  2.  2"},
      {"wan0 speed", "4294967295"}, // veth says 10000 Mb/s
      {"wan0 status", "1/5"},
      {"connected after the delete", "false"},
      {"grown answer", "122"},
      {"grown by", std::to_string(2 * sizeof(MIB_IFROW))},
      {"rows after growing", "5"},
  };
  for (const auto& [Key, Value] : Expected) {
    ASSERT_EQ(Seen.count(Key), 1u) << Key;
    EXPECT_EQ(Seen.at(Key), Value) << Key;
  }
  // The IPv6 keys exist only when both IPv6 commands worked; their absence fails the test without
  // stopping it.
  if (Seen.count("connected with the IPv6 route")) {
    EXPECT_EQ(Seen.at("connected with the IPv6 route"), "true");
    EXPECT_EQ(Seen.at("connected after the IPv6 delete"), "false");
  } else {
    ADD_FAILURE() << "IPv6 default route could not be added in the namespace";
  }
}

// Compare what a namespace child saw with Expected, or skip as it said.
void ExpectSeen(const TObservations& Seen, const std::map<std::string, std::string>& Expected)
{
  // GTEST_SKIP and ASSERT_EQ return only from this helper; each test calls it last, so nothing
  // runs after them anyway.
  if (Seen.count("skip"))
    GTEST_SKIP() << Seen.at("skip");
  ASSERT_EQ(Seen.count("error"), 0u) << Seen.at("error");
  for (const auto& [Key, Value] : Expected) {
    ASSERT_EQ(Seen.count(Key), 1u) << Key;
    EXPECT_EQ(Seen.at(Key), Value) << Key;
  }
}

TEST(NetnsTest, OnlyAWanLinkThatIsUpAndCarriesTheDefaultRouteCounts)
{
  const TObservations Seen = ObserveInNetns([](const std::string& Sysfs, TObservations& Seen) {
    if (!RunIp("link set lo up") || !RunIp("link add wan0 type veth peer name wanpeer0") ||
        !RunIp("link add eth1 type veth peer name ethpeer1")) {
      Seen["skip"] = "veth links cannot be made in the namespace";
      return;
    }
    TLinuxIpHelper Service(Sysfs);
    TLinuxConnectedState State("/proc/net/route", "/proc/net/ipv6_route", Sysfs);
    TNetMonitor Monitor(Service, State);
    // The link as the tick sees it: the grid rebuilt while down, then tested.
    const auto LinkUp = [&] {
      Monitor.CaptureMIBData(true);
      return Monitor.TestInternetLink().LinkUp() ? "up" : "down";
    };
    RunIp("link set ethpeer1 up");
    RunIp("link set eth1 up");
    RunIp("addr add 198.51.100.2/24 dev eth1");
    RunIp("link set wanpeer0 up");
    RunIp("addr add 192.0.2.2/24 dev wan0");
    // The default route goes over eth1 while wan0 is still down.
    RunIp("route add default via 198.51.100.1 dev eth1");
    Seen["wan0 down, route over eth1"] = LinkUp();
    // The grid still holds a WAN row although wan0 is down.
    Seen["wan0 down, WAN row in the grid"] = Monitor.WanPresent ? "true" : "false";

    RunIp("link set wan0 up");
    WaitOperState(Sysfs, "eth1", "up");
    WaitOperState(Sysfs, "wan0", "up");
    // wan0 is up, but the default route still goes over eth1, so the link must read down.
    Seen["wan0 up, route over eth1"] = LinkUp();
    RunIp("route del default");
    RunIp("route add default via 192.0.2.1 dev wan0");
    Seen["wan0 up and routed"] = LinkUp();
    // Taking the peer down drops wan0's carrier while its route stays.
    RunIp("link set wanpeer0 down");
    WaitOperState(Sysfs, "wan0", "lowerlayerdown");
    Seen["wan0 routed, its carrier lost"] = LinkUp();
    RunIp("link set wanpeer0 up");
    WaitOperState(Sysfs, "wan0", "up");
    // After this delete only the IPv6 default route added next sits on wan0.
    RunIp("route del default");
    if (RunIp("-6 addr add 2001:db8::2/64 dev wan0 nodad") && RunIp("-6 route add default via 2001:db8::1 dev wan0"))
      Seen["wan0 routed over IPv6 only"] = LinkUp();
    RunIp("-6 route del default");

    // The user names eth1 as the plan's link.
    Service.SetLinks({"eth1"});
    // The service and the connected state get the same list, so the grid text and the link test
    // agree on eth1.
    State.SetLinks({"eth1"});
    RunIp("route add default via 192.0.2.1 dev wan0");
    // Once eth1 is named, a default route over wan0 no longer counts.
    Seen["eth1 named, route over wan0"] = LinkUp();
    RunIp("route del default");
    RunIp("route add default via 198.51.100.1 dev eth1");
    Seen["eth1 named and routed"] = LinkUp();
    Seen["eth1 named, its text"] = GridRowOf(Monitor, "WAN (Ethernet eth1)") > 0 ? "WAN" : "not WAN";
  });
  ExpectSeen(Seen, {
                       {"wan0 down, route over eth1", "down"},
                       {"wan0 down, WAN row in the grid", "true"},
                       {"wan0 up, route over eth1", "down"},
                       {"wan0 up and routed", "up"},
                       {"wan0 routed, its carrier lost", "down"},
                       {"wan0 routed over IPv6 only", "up"},
                       {"eth1 named, route over wan0", "down"},
                       {"eth1 named and routed", "up"},
                       {"eth1 named, its text", "WAN"},
                   });
}

TEST(NetnsTest, InterfacesDeletedAndRecreatedUnderTrafficLeaveTheOtherRowsRight)
{
  const TObservations Seen = ObserveInNetns([](const std::string& Sysfs, TObservations& Seen) {
    // No IPv6 chatter (router solicitations, listener reports) on the links.
    std::ofstream("/proc/sys/net/ipv6/conf/default/disable_ipv6") << "1";
    std::ofstream("/proc/sys/net/ipv6/conf/all/disable_ipv6") << "1";
    if (!RunIp("link set lo up") || !RunIp("link add a0 type veth peer name a1") ||
        !RunIp("link add b0 type veth peer name b1") || !RunIp("link add c0 type veth peer name c1")) {
      Seen["skip"] = "veth links cannot be made in the namespace";
      return;
    }
    // Both ends of each pair are brought up so every link has carrier.
    for (const char* Name : {"a0", "a1", "b0", "b1", "c0", "c1"})
      RunIp(std::string("link set ") + Name + " up");
    TLinuxIpHelper Service(Sysfs);
    TLinuxConnectedState State("/proc/net/route", "/proc/net/ipv6_route", Sysfs);
    TNetMonitor Monitor(Service, State);
    Monitor.CaptureMIBData(true);
    // The row numbers are taken once and reused after links are deleted and re-created, so those
    // rows must stay where they are.
    const int RowC = GridRowOf(Monitor, "Ethernet c0");
    const int RowB = GridRowOf(Monitor, "Ethernet b0");
    // Traffic out of c0 between two updates: five datagrams of 1000 octets as
    // framed (Ethernet 14, IPv4 20, UDP 8 and 958 of data) to a neighbour
    // entered by hand, so no address resolution adds to them.
    const auto SendOnC = [] {
      // A permanent neighbour entry means no ARP request is sent, so the datagrams are the only
      // frames.
      RunIp("neigh replace 203.0.113.9 lladdr 02:00:00:00:00:09 dev c0 nud permanent");
      const int Socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
      sockaddr_in To{};
      To.sin_family = AF_INET;
      To.sin_port = htons(9);
      To.sin_addr.s_addr = htonl(0xCB007109); // 203.0.113.9
      const std::string Data(958, 'x');
      // 5 datagrams of 1000 octets each give the 5000 expected in column 6 after the next update.
      for (int k = 0; k < 5; ++k)
        ::sendto(Socket, Data.data(), Data.size(), 0, reinterpret_cast<const sockaddr*>(&To), sizeof To);
      ::close(Socket);
    };
    RunIp("addr add 203.0.113.2/24 dev c0");
    // A baseline taken after the address is set, so only the datagrams fall between this capture
    // and the next.
    Monitor.CaptureMIBData(false);
    SendOnC();
    // b0 goes away while the link is up: c0's row must still get c0's figures.
    RunIp("link del b0");
    Monitor.CaptureMIBData(false);
    // Column 6 holds the figure compared with 5000 and 0.
    Seen["c0 rate with b0 gone"] = Monitor.sgmib.Cell(6, RowC);
    // b0's old row stays in place and reads 0.
    Seen["b0 row kept"] = Monitor.sgmib.Cell(6, RowB);
    // b0 comes back under a new index, with traffic again on c0.
    RunIp("link add b0 type veth peer name b1");
    RunIp("link set b0 up");
    RunIp("link set b1 up");
    SendOnC();
    Monitor.CaptureMIBData(false);
    Seen["c0 rate with b0 back"] = Monitor.sgmib.Cell(6, RowC);
    // c0 deleted and re-created under the same index: its counter starts again.
    const uint32_t IndexC = ::if_nametoindex("c0");
    RunIp("link del c0");
    RunIp("link add c0 index " + std::to_string(IndexC) + " type veth peer name c1");
    RunIp("link set c0 up");
    RunIp("link set c1 up");
    // The new c0 counts from 0 again, below its previous reading; the expected figure is 0.
    Monitor.CaptureMIBData(false);
    Seen["c0 rate after its counter went back"] = Monitor.sgmib.Cell(6, RowC);
    Seen["rows"] = std::to_string(Monitor.sgmib.RowCount());
    // std::to_string of the bool gives "1" when the sum is not negative.
    Seen["sum"] = std::to_string(SumThroughput(Monitor.sgmib) >= 0);
  });
  ExpectSeen(Seen, {
                       {"c0 rate with b0 gone", "5000"},
                       {"b0 row kept", "0"},
                       {"c0 rate with b0 back", "5000"},
                       {"c0 rate after its counter went back", "0"},
                       {"rows", "9"},
                       {"sum", "1"},
                   });
}

} // namespace
