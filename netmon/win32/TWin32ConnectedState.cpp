// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/win32/TWin32ConnectedState.h"

#include <algorithm>

#include "netmon/TNetMonitor.h"
#include "netmon/win32/Win32NetCalls.h"

namespace {

// Interface types that are WAN links whatever their description says.
constexpr uint32_t WanTypes[] = {IF_TYPE_PPP, IF_TYPE_WWANPP, 244 /* WWAN over PP2 */};
// Lowest operational state of a link that carries traffic (connected, then operational).
constexpr uint32_t ConnectedOperStatus = 4;

// A link is WAN by its interface type alone, or otherwise by a description that names a WAN
// adapter.
bool IsWan(const MIB_IFROW& Row)
{
  return std::find(std::begin(WanTypes), std::end(WanTypes), Row.dwType) != std::end(WanTypes) ||
         NamesWanAdapter(DescriptionOf(Row));
}

} // namespace

bool WanCarriesDefaultRoute(const TMIBIfArray& Rows, const std::vector<uint32_t>& RouteIndexes,
                            const std::vector<std::string>& Links, const std::vector<uint32_t>& LinkIndexes)
{
  // Only rows whose index carries a default route count; with no rows or no route indexes the
  // answer is false.
  for (const MIB_IFROW& Row : Rows) {
    if (std::find(RouteIndexes.begin(), RouteIndexes.end(), Row.dwIndex) == RouteIndexes.end())
      continue;
    // With no Links named, any WAN type or description qualifies; otherwise only the named links
    // do, matched through IsNamedLink with LinkIndexes.
    if (Row.dwOperStatus >= ConnectedOperStatus && (Links.empty() ? IsWan(Row) : IsNamedLink(Row, Links, LinkIndexes)))
      return true;
  }
  return false;
}

TWin32ConnectedState::TWin32ConnectedState(std::vector<std::string> Links)
    : TWin32ConnectedState(std::move(Links), TSources{})
{
}

TWin32ConnectedState::TWin32ConnectedState(std::vector<std::string> Links, TSources Sources)
    : FLinks(std::move(Links)), FSources(std::move(Sources))
{
  // Each source left empty falls back to the system call, so a test can replace just the ones it
  // needs.
  if (!FSources.ConnectedState)
    FSources.ConnectedState = CallInternetGetConnectedState;
  if (!FSources.DefaultRoutes)
    FSources.DefaultRoutes = ReadDefaultRouteIndexes;
  // By default the interface rows come from this object's own FIpHelper.
  if (FSources.IfTables == nullptr)
    FSources.IfTables = &FIpHelper;
  if (!FSources.LinkIndexes)
    FSources.LinkIndexes = [](const std::vector<std::string>& Named) { return NamedLinkIndexes(ReadAdapterNames(), Named); };
}

bool TWin32ConnectedState::InternetGetConnectedState()
{
  uint32_t Flags = 0;
  // When the system's own connected state call fails, the answer is false without looking at
  // routes.
  if (!FSources.ConnectedState(Flags))
    return false;
  TMIBIfArray Rows;
  FetchIfTable(*FSources.IfTables, Rows);
  // The link indexes are asked for only when Links names interfaces.
  const std::vector<uint32_t> LinkIndexes = FLinks.empty() ? std::vector<uint32_t>{} : FSources.LinkIndexes(FLinks);
  return WanCarriesDefaultRoute(Rows, FSources.DefaultRoutes(), FLinks, LinkIndexes);
}
