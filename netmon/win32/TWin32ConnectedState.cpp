#include "netmon/win32/TWin32ConnectedState.h"

#include <algorithm>
#include <string>

#include "netmon/TNetMonitor.h"
#include "netmon/win32/Win32NetCalls.h"

namespace {

// Interface types that are WAN links whatever their description says.
constexpr uint32_t WanTypes[] = {IF_TYPE_PPP, IF_TYPE_WWANPP, 244 /* WWAN over PP2 */};
// Operational states of a link that carries traffic.
constexpr uint32_t ConnectedOperStatus = 4;

bool IsUp(const MIB_IFROW& Row) { return Row.dwOperStatus >= ConnectedOperStatus; }

bool IsWan(const MIB_IFROW& Row)
{
  if (std::find(std::begin(WanTypes), std::end(WanTypes), Row.dwType) != std::end(WanTypes))
    return true;
  const size_t Length = std::min<size_t>(Row.dwDescrLen, sizeof Row.bDescr);
  return NamesWanAdapter(std::string(reinterpret_cast<const char*>(Row.bDescr), Length));
}

} // namespace

bool WanCarriesDefaultRoute(const TMIBIfArray& Rows, const std::vector<uint32_t>& RouteIndexes)
{
  for (const MIB_IFROW& Row : Rows)
    if (std::find(RouteIndexes.begin(), RouteIndexes.end(), Row.dwIndex) != RouteIndexes.end() && IsUp(Row) &&
        IsWan(Row))
      return true;
  return false;
}

TWin32ConnectedState::TWin32ConnectedState(TIpHelperService& IpHelper) : FIpHelper(IpHelper) {}

bool TWin32ConnectedState::InternetGetConnectedState()
{
  uint32_t Flags = 0;
  if (!CallInternetGetConnectedState(Flags))
    return false;
  TMIBIfArray Rows;
  FetchIfTable(FIpHelper, Rows);
  return WanCarriesDefaultRoute(Rows, ReadDefaultRouteIndexes());
}
