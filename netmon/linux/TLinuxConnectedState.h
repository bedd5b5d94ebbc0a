// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "netmon/IPHLPAPI.h"
#include "netmon/TNetworkManagerQuery.h"
#include "netmon/linux/TLinuxIpHelper.h"

// Answer the interfaces of the default routes of a /proc/net/route text that
// are up and not reject routes, in the order of the text.
std::vector<std::string> Ipv4DefaultRouteDevices(std::string_view Text);
// Answer the interfaces of the ::/0 routes of a /proc/net/ipv6_route text that
// are up and not reject routes (such as the kernel's own unreachable one on lo).
std::vector<std::string> Ipv6DefaultRouteDevices(std::string_view Text);
// Answer whether a /proc/net/route text holds a default route that is up and
// not a reject route.
bool HasIpv4DefaultRoute(std::string_view Text);
// Answer whether a /proc/net/ipv6_route text holds a ::/0 route that is up and
// not a reject route.
bool HasIpv6DefaultRoute(std::string_view Text);
// Answer whether interface Name, as sysfs under SysfsRoot shows it, is up and
// reads as WAN by its adapter text (DescribeAdapter with Links), with the rest
// of its sysfs facts (uevent, wireless entries, driver, speed) from FactsOf;
// when Links names interfaces, Name must be one of them.
bool IsWanLinkUp(const std::string& SysfsRoot, const std::string& Name, const std::vector<std::string>& Links,
                 const std::function<const TSysfsFacts&(const TLinkRecord&)>& FactsOf);

// The connected state read from the kernel's routing tables: connected while
// an IPv4 or an IPv6 default route leaves through an interface that is up and
// whose kind is WAN.  A default route through any other link (Ethernet,
// Wi-Fi, a modem that is down) does not make the plan's link count.  When
// NetworkManager runs, it decides for the devices it manages: connected while
// a connection is active on one of the plan's (ManagedDeviceIsWan); the
// routes through the other interfaces follow the kernel's rules.
class TLinuxConnectedState : public TConnectedStateQuery {
public:
  // Build the query over the two route files and the sysfs interface
  // directory; when Links names interfaces, only routes through them count.
  explicit TLinuxConnectedState(std::string RoutePath = "/proc/net/route",
                                std::string Ipv6RoutePath = "/proc/net/ipv6_route",
                                std::string SysfsRoot = "/sys/class/net", std::vector<std::string> Links = {});
  // Count only routes through the interfaces named in Links from the next query on (any WAN link when empty).
  void SetLinks(std::vector<std::string> Links) { FLinks = std::move(Links); }
  // Ask Manager (none when nullptr) at each query whether NetworkManager runs and what it manages.
  void SetNetworkManager(TNetworkManagerQuery* Manager) { FManager = Manager; }
  // Answer true when a default route of either file leaves through a WAN link
  // that is up; a missing file holds none.
  bool InternetGetConnectedState() override;

private:
  using TFactsKey = std::tuple<uint32_t, std::string, uint32_t, uint16_t>;
  // Answer the connected state, with the sysfs facts it read or kept moved into Seen.
  bool AskRoutes(std::map<TFactsKey, TSysfsFacts>& Seen);

  std::string FRoutePath;
  std::string FIpv6RoutePath;
  std::string FSysfsRoot;
  std::vector<std::string> FLinks;
  TNetworkManagerQuery* FManager = nullptr;
  std::vector<TManagedDevice> FDevices;
  std::string FText;
  // The sysfs facts of the links asked about at the last query, by index, name, flags and type.
  std::map<TFactsKey, TSysfsFacts> FFacts;
};
