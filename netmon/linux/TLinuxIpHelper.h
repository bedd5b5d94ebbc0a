// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "netmon/IPHLPAPI.h"
#include "netmon/TLinkKind.h"
#include "netmon/TNetworkManagerQuery.h"
#include "netmon/linux/NetlinkMessages.h"
#include "netmon/linux/TNetlinkSocket.h"

// What sysfs tells of one interface beyond its link message.
struct TSysfsFacts {
  std::string DevType;  // DEVTYPE of its uevent, such as "wlan" or "wwan"; empty when none
  bool Wireless = false; // a wireless/ or phy80211/ entry exists
  int64_t SpeedMbps = -1; // its speed file, in Mb/s; -1 when unknown
  std::string Driver;     // name of the driver of its device, such as "qmi_wwan"; empty when none
};

// Read the sysfs facts of interface Name under Root; facts of a directory
// whose IFINDEX is not Index (another namespace's interface) are ignored.
TSysfsFacts ReadSysfsFacts(const std::string& Root, const std::string& Name, uint32_t Index);
// Answer the interface type (IF_TYPE_...) of a link.
uint32_t ClassifyLink(const TLinkRecord& Link, const TSysfsFacts& Facts);
// Answer the description of an interface of type Type named Name, such as "Ethernet eth0".
std::string DescribeLink(uint32_t Type, const std::string& Name);
// Answer whether Driver presents a USB modem or a tethered phone as Ethernet.
bool IsUsbModemDriver(const std::string& Driver);
// Answer the kernel's medium of a link: dial-up, mobile, USB modem, Ethernet, Wi-Fi, …
TLinkMedium KernelMedium(const TLinkRecord& Link, const TSysfsFacts& Facts);
// Answer the kind of a link (KindOfLink): by the kernel's medium, or, when
// NetworkManager manages it as Managed, by the device type it gives.
TLinkKind LinkKindOf(const TLinkRecord& Link, const TSysfsFacts& Facts, const std::vector<std::string>& Links,
                     const TManagedDevice* Managed = nullptr);
// Answer the adapter text of a link.  With no Links named, dial-up, mobile and
// USB modem links read as WAN ("WAN (PPP) ppp0", "WAN (USB) usb0"); when Links
// names interfaces, exactly those read as WAN, and the others by their kind
// alone ("PPP ppp0").  A name holding "wan" shows in every text.
std::string DescribeAdapter(const TLinkRecord& Link, const TSysfsFacts& Facts,
                            const std::vector<std::string>& Links = {});
// Build the interface row of a link, its description from DescribeAdapter.
MIB_IFROW BuildIfRow(const TLinkRecord& Link, const TSysfsFacts& Facts, const std::vector<std::string>& Links = {});
// Build the interface row of a link of kind Kind, its description rendered from it.
MIB_IFROW BuildIfRow(const TLinkRecord& Link, const TSysfsFacts& Facts, const TLinkKind& Kind);
// Build the address row of an IPv4 address.
MIB_IPADDRROW BuildAddrRow(const TAddrRecord& Addr);
// Sort address rows by address as the dotted form reads, keeping the kernel's
// order among equal addresses.
void SortAddrRows(std::vector<MIB_IPADDRROW>& Rows);

// The interface and address tables read from the kernel through rtnetlink,
// in the network namespace of the thread that first calls.  The sysfs facts
// of a link are read again whenever its index, name or flags change.  When
// NetworkManager runs, the kinds of the links it manages come from it.
class TLinuxIpHelper : public TIpHelperService {
public:
  // Build the service over the sysfs interface directory SysfsRoot, marking
  // as WAN the interfaces named in Links (all WAN kinds when empty).
  explicit TLinuxIpHelper(std::string SysfsRoot = "/sys/class/net", std::vector<std::string> Links = {});

  // Mark as WAN the interfaces named in Links from the next table on (all WAN kinds when empty).
  void SetLinks(std::vector<std::string> Links) { FLinkNames = std::move(Links); }
  // Ask Manager (none when nullptr) which links NetworkManager manages, at each full table.
  void SetNetworkManager(TNetworkManagerQuery* Manager) { FManager = Manager; }

  // Answer the kernel's links as an interface table, sorted by index when bOrder.
  uint32_t GetIfTable(MIB_IFTABLE* pIfTable, uint32_t* pdwSize, bool bOrder) override;
  // Answer the kernel's IPv4 addresses as an address table, sorted by address when bOrder.
  uint32_t GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder) override;
  // Answer the kind computed for Row's interface index in the last full table.
  bool LinkKindOf(const MIB_IFROW& Row, TLinkKind& Kind) override;

private:
  // Answer the sysfs facts of Link, from the cache while the link is unchanged.
  const TSysfsFacts& FactsOf(const TLinkRecord& Link);

  using TFactsKey = std::tuple<uint32_t, std::string, uint32_t>;
  std::string FSysfsRoot;
  std::vector<std::string> FLinkNames;
  TNetworkManagerQuery* FManager = nullptr;
  std::vector<TManagedDevice> FDevices;
  std::map<uint32_t, TLinkKind> FKinds;
  std::map<TFactsKey, TSysfsFacts> FFacts;
  std::map<TFactsKey, TSysfsFacts> FSeenFacts;
  TNetlinkSocket FSocket;
  std::string FMessages;
  std::vector<TLinkRecord> FLinks;
  std::vector<TAddrRecord> FAddrs;
  std::vector<MIB_IFROW> FIfRows;
  std::vector<MIB_IPADDRROW> FAddrRows;
};
