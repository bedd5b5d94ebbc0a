// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "netmon/IPHelper.h"
#include "netmon/win32/TWin32IpHelper.h"

// Answer whether one of the interfaces RouteIndexes (those carrying a default
// route) is up in Rows and is the plan's link: with no Links named, a WAN link
// (a PPP or WWAN row, or one whose description holds "Wan", "WAN" or "wan");
// with Links named, one of those (by description, or by index in LinkIndexes:
// the adapters whose connection name is named), whatever its kind.  Route
// indexes are those of the IPv4 and IPv6 default routes.
bool WanCarriesDefaultRoute(const TMIBIfArray& Rows, const std::vector<uint32_t>& RouteIndexes,
                            const std::vector<std::string>& Links = {}, const std::vector<uint32_t>& LinkIndexes = {});

// The connected state of WinINet, counted only while a default route leaves
// through the plan's link and that link is up: a WAN miniport row beside a
// LAN connection does not count.
class TWin32ConnectedState : public TConnectedStateQuery {
public:
  // What the answer is made of; each defaults to the system's own call.
  struct TSources {
    // WinINet's connected state, with its flags.
    std::function<bool(uint32_t& Flags)> ConnectedState;
    // The interfaces that carry an IPv4 or IPv6 default route.
    std::function<std::vector<uint32_t>()> DefaultRoutes;
    // The interfaces whose connection name or adapter description is one of the links named.
    std::function<std::vector<uint32_t>(const std::vector<std::string>& Links)> LinkIndexes;
    // The interface table; the system's, descriptions unmarked, when null.
    TIpHelperService* IfTables = nullptr;
  };
  // Count only routes through the interfaces named in Links (any WAN link when empty).
  explicit TWin32ConnectedState(std::vector<std::string> Links = {});
  // The same over Sources, as a test gives them.
  TWin32ConnectedState(std::vector<std::string> Links, TSources Sources);
  // Answer InternetGetConnectedState, and the plan's link carrying the default route.
  bool InternetGetConnectedState() override;

private:
  // The table as the system gives it, descriptions unmarked.
  TWin32IpHelper FIpHelper;
  std::vector<std::string> FLinks;
  TSources FSources;
};
