// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <gtest/gtest.h>

#include "netmon/win32/TWin32ConnectedState.h"
#include "netmon/win32/TWin32IpHelper.h"
#include "netmon/win32/Win32NetCalls.h"
#include "tests/doubles/TFakeIpHelper.h"

namespace {

// Build an interface row of the given type and operational state.
MIB_IFROW Row(uint32_t Index, const std::string& Descr, uint32_t Type, uint32_t OperStatus)
{
  // Starts from the fake's row builder and sets only the type and operational status these tests
  // depend on.
  MIB_IFROW Made = MakeIfRow(Index, Descr);
  Made.dwType = Type;
  Made.dwOperStatus = OperStatus;
  return Made;
}

} // namespace

TEST(Win32ConnectedState, OnlyAWanLinkThatIsUpAndCarriesTheDefaultRouteCounts)
{
  // As the cases show, rows of status 5 and 4 count as up and the status 2 WWAN row as down.
  const TMIBIfArray Rows = {
      Row(1, "Software Loopback Interface 1", IF_TYPE_SOFTWARE_LOOPBACK, 5),
      Row(2, "Intel(R) PRO/1000", IF_TYPE_ETHERNET_CSMACD, 5),
      Row(3, "WAN Miniport (IP)", IF_TYPE_ETHERNET_CSMACD, 5),
      Row(4, "Connexion PPP", IF_TYPE_PPP, 5),
      Row(5, "Modem 3G", IF_TYPE_WWANPP, 2),
      Row(6, "wan0", IF_TYPE_ETHERNET_CSMACD, 4),
  };
  struct TCase {
    const char* What;
    std::vector<uint32_t> Routes;
    std::vector<std::string> Links;
    bool Counts;
  };
  // With no named links, a route counts only through an up row that is a PPP link or whose text
  // names it as WAN; a WAN Miniport row carrying no route does not help, and one matching route
  // among several is enough. Once links are named, only a named row carrying a route counts,
  // whatever its type, and a down named row still fails.
  const TCase Cases[] = {
      {"no default route", {}, {}, false},
      {"default route over the LAN beside a WAN miniport row", {2}, {}, false},
      {"default route over the PPP link", {4}, {}, true},
      {"default route over a WWAN link that is down", {5}, {}, false},
      {"default route over an interface named as WAN", {6}, {}, true},
      {"default route over an index with no row", {9}, {}, false},
      {"LAN and PPP both carry one", {2, 4}, {}, true},
      {"the named LAN carries it", {2}, {"Intel(R) PRO/1000"}, true},
      {"the PPP link carries it, but another link is named", {4}, {"Intel(R) PRO/1000"}, false},
      {"the named link is down", {5}, {"Modem 3G"}, false},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(WanCarriesDefaultRoute(Rows, Case.Routes, Case.Links), Case.Counts) << Case.What;
}

TEST(Win32ConnectedState, WineLanConnectionIsConnectedButDoesNotCount)
{
  TWin32IpHelper Service;
  TMIBIfArray Rows;
  // Reads the machine's own interface table through the real IP Helper calls.
  FetchIfTable(Service, Rows);
  ASSERT_FALSE(Rows.empty());
  const std::vector<uint32_t> Routes = ReadDefaultRouteIndexes();
  if (Routes.empty())
    GTEST_SKIP() << "this machine has no IPv4 default route";
  // Passing just this row asks whether this one route-carrying row counts by itself; if it does,
  // the LAN case cannot be shown here.
  for (const MIB_IFROW& Made : Rows)
    if (std::find(Routes.begin(), Routes.end(), Made.dwIndex) != Routes.end() && WanCarriesDefaultRoute({Made}, Routes))
      GTEST_SKIP() << "the default route leaves through a WAN link here";
  uint32_t Flags = 0;
  // WinINet's own answer, taken directly, is still connected.
  EXPECT_TRUE(CallInternetGetConnectedState(Flags)) << "WinINet sees the LAN connection";
  TWin32ConnectedState State;
  EXPECT_FALSE(State.InternetGetConnectedState()) << "a LAN connection is not the plan's link";
  // Named as the plan's link, the LAN that carries the route counts.
  for (const MIB_IFROW& Made : Rows)
    if (std::find(Routes.begin(), Routes.end(), Made.dwIndex) != Routes.end() && Made.dwOperStatus >= 4) {
      // Only rows of status 4 or higher carrying a route are tried; each is named by its
      // description text, which the state object then matches.
      TWin32ConnectedState Named({DescriptionOf(Made)});
      EXPECT_TRUE(Named.InternetGetConnectedState()) << DescriptionOf(Made);
    }
}

TEST(Win32ConnectedState, ALinkNamedByItsConnectionNameCountsWithAnIpv6Route)
{
  // The fourth argument lists the indexes the link names resolve to, so index 7 counts by index
  // although its description is not "Ethernet 2".
  const TMIBIfArray Rows = {
      Row(2, "Intel(R) PRO/1000", IF_TYPE_ETHERNET_CSMACD, 5),
      Row(7, "Realtek USB GbE Family Controller", IF_TYPE_ETHERNET_CSMACD, 5),
  };
  // Index 7 carries only an IPv6 default route; "Ethernet 2" names it.
  EXPECT_TRUE(WanCarriesDefaultRoute(Rows, {7}, {"Ethernet 2"}, {7}));
  // Same named link, but the default route leaves through index 2, which is not named, so nothing
  // counts.
  EXPECT_FALSE(WanCarriesDefaultRoute(Rows, {2}, {"Ethernet 2"}, {7}));
}

TEST(Win32ConnectedState, BothAnswersThroughFakeSources)
{
  // What wine shows with a LAN connection, and a PPP link beside it; the
  // test does not depend on the machine having a default route.
  TFakeIpHelper Tables;
  Tables.IfRows = {Row(1, "Software Loopback Interface 1", IF_TYPE_SOFTWARE_LOOPBACK, 5),
                   Row(2, "Intel(R) PRO/1000", IF_TYPE_ETHERNET_CSMACD, 5),
                   Row(4, "Connexion PPP", IF_TYPE_PPP, 5)};
  struct TCase {
    const char* What;
    bool WinInet;
    std::vector<uint32_t> Routes;
    std::vector<std::string> Links;
    bool Counts;
  };
  const TCase Cases[] = {
      {"WinINet connected over the LAN: not the plan's link", true, {2}, {}, false},
      {"WinINet connected over the PPP link", true, {4}, {}, true},
      {"the LAN named as the plan's link", true, {2}, {"Intel(R) PRO/1000"}, true},
      {"WinINet not connected, whatever the routes", false, {4}, {}, false},
      {"no default route at all", true, {}, {}, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    int Calls = 0;
    // Each source can be replaced: the WinINet answer, the default route indexes, the interface
    // tables and the mapping from link names to indexes.
    TWin32ConnectedState::TSources Sources;
    Sources.ConnectedState = [&](uint32_t& Flags) {
      ++Calls;
      Flags = Case.WinInet ? 0x02 /* INTERNET_CONNECTION_LAN */ : 0;
      return Case.WinInet;
    };
    Sources.DefaultRoutes = [&] { return Case.Routes; };
    Sources.IfTables = &Tables;
    Sources.LinkIndexes = [](const std::vector<std::string>& Links) {
      // Maps names through a single adapter entry, index 4 with its connection name and
      // description; the LAN is found only by its row description.
      return NamedLinkIndexes({{4, "Connexion à distance", "Connexion PPP"}}, Links);
    };
    TWin32ConnectedState State(Case.Links, Sources);
    EXPECT_EQ(State.InternetGetConnectedState(), Case.Counts);
    // WinINet is asked exactly once per answer, including when it says not connected or there is
    // no default route.
    EXPECT_EQ(Calls, 1);
  }
}
