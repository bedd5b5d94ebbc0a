#pragma once
#include <cstdint>
#include <vector>

#include "netmon/IPHelper.h"

// Answer whether one of the interfaces RouteIndexes (those carrying a default
// route) is up in Rows and is a WAN link: a PPP or WWAN row, or one whose
// description holds "Wan", "WAN" or "wan".
bool WanCarriesDefaultRoute(const TMIBIfArray& Rows, const std::vector<uint32_t>& RouteIndexes);

// The connected state of WinINet, counted only while a default route leaves
// through a WAN link that is up: a WAN miniport row beside a LAN connection
// does not count.
class TWin32ConnectedState : public TConnectedStateQuery {
public:
  // Read the interface table through IpHelper.
  explicit TWin32ConnectedState(TIpHelperService& IpHelper);
  // Answer InternetGetConnectedState, and a WAN link carrying the default route.
  bool InternetGetConnectedState() override;

private:
  TIpHelperService& FIpHelper;
};
