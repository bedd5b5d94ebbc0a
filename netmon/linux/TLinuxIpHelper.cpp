// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/linux/TLinuxIpHelper.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <linux/if_addr.h>
#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/Cp1252.h"
#include "netmon/TNetMonitor.h"
#include "netmon/linux/KernelFile.h"

namespace {

// Answer the value of Key=... in a uevent text, or empty.
std::string UeventValue(const std::string& Text, const std::string& Key)
{
  // Walks the text one line at a time and matches only a line that starts with Key directly
  // followed by '=', so "IFINDEX" never matches "IFINDEXX=3"; with "INTERFACE=eth0\nIFINDEX=2\n"
  // and Key "IFINDEX" it answers "2". A line "KEY=" answers empty, the same as a missing key.
  size_t At = 0;
  while (At < Text.size()) {
    size_t End = Text.find('\n', At);
    if (End == std::string::npos)
      End = Text.size();
    if (End - At > Key.size() && Text.compare(At, Key.size(), Key) == 0 && Text[At + Key.size()] == '=')
      return Text.substr(At + Key.size() + 1, End - At - Key.size() - 1);
    At = End + 1;
  }
  return "";
}

// Answer whether Path names an existing directory entry.
bool Exists(const std::string& Path)
{
  // stat follows symbolic links, so a link whose target is gone counts as absent.
  struct stat Info;
  return ::stat(Path.c_str(), &Info) == 0;
}

// Answer the last component of the target of the symbolic link Path, or empty.
std::string LinkTargetName(const std::string& Path)
{
  char Target[4096];
  // readlink writes no terminating NUL, and a target that fills the whole buffer may be cut short,
  // so that case answers empty like a failure; "../../bus/usb/drivers/qmi_wwan" answers
  // "qmi_wwan".
  const ssize_t n = ::readlink(Path.c_str(), Target, sizeof Target);
  if (n <= 0 || size_t(n) >= sizeof Target)
    return "";
  const std::string Text(Target, size_t(n));
  const size_t Slash = Text.rfind('/');
  return Slash == std::string::npos ? Text : Text.substr(Slash + 1);
}

// Answer whether Driver drives a mobile broadband modem over its own protocol.
bool IsMobileDriver(const std::string& Driver)
{
  return Driver == "qmi_wwan" || Driver == "cdc_mbim" || Driver == "option";
}

// Answer the decimal number of Text, trailing newline allowed; false when not one.
bool ParseDecimal(const std::string& Text, int64_t& Value)
{
  size_t At = 0;
  bool Negative = false;
  if (At < Text.size() && Text[At] == '-') {
    Negative = true;
    ++At;
  }
  const size_t First = At;
  int64_t Number = 0;
  for (; At < Text.size() && Text[At] >= '0' && Text[At] <= '9'; ++At) {
    // Refuses before Number * 10 + 9 could pass INT64_MAX, which also rejects a few values just
    // below it.
    if (Number > (INT64_MAX - 9) / 10)
      return false;
    Number = Number * 10 + (Text[At] - '0');
  }
  // A bare "-" or an empty text has no digits and fails here; "1000\n" gives 1000, while "12x"
  // fails below because text is left over.
  if (At == First)
    return false;
  while (At < Text.size() && (Text[At] == '\n' || Text[At] == ' '))
    ++At;
  if (At != Text.size())
    return false;
  Value = Negative ? -Number : Number;
  return true;
}

// Copy Rows as a table of TTable into Buffer under the size convention.
template <typename TTable, typename TRow>
uint32_t AnswerTable(const std::vector<TRow>& Rows, TTable* Buffer, uint32_t* pdwSize)
{
  // The table is a 32-bit count followed by the rows, so 3 rows need 4 + 3 * sizeof(TRow) bytes;
  // the sum is computed in 64 bits so it cannot wrap before the check.
  const uint64_t Needed = sizeof(uint32_t) + uint64_t(Rows.size()) * sizeof(TRow);
  if (Needed > UINT32_MAX)
    return ERROR_GEN_FAILURE;
  // With no buffer or too small a one, the needed size goes back through pdwSize so the caller can
  // allocate and call again.
  if (Buffer == nullptr || *pdwSize < Needed) {
    *pdwSize = static_cast<uint32_t>(Needed);
    return ERROR_INSUFFICIENT_BUFFER;
  }
  auto* Bytes = reinterpret_cast<unsigned char*>(Buffer);
  const auto Count = static_cast<uint32_t>(Rows.size());
  // The count fills the first 4 bytes and the rows are copied right after it.
  std::memcpy(Bytes, &Count, sizeof Count);
  if (!Rows.empty())
    std::memcpy(Bytes + sizeof Count, Rows.data(), Rows.size() * sizeof(TRow));
  return NO_ERROR;
}

// Answer a 64-bit kernel counter as the 32-bit counter that wraps.
uint32_t Low32(uint64_t Counter)
{
  // Keeps the low 32 bits, so 2^32 + 5 reads as 5.
  return static_cast<uint32_t>(Counter & 0xFFFFFFFFu);
}

} // namespace

TSysfsFacts ReadSysfsFacts(const std::string& Root, const std::string& Name, uint32_t Index)
{
  // Starts from the defaults: no device type, not wireless, speed -1, no driver.
  TSysfsFacts Facts;
  // A name that could leave the directory is no interface of ours.
  if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos)
    return Facts;
  const std::string Dir = Root + "/" + Name;
  std::string Uevent;
  // A missing uevent does not stop the reading; only an IFINDEX that fails to parse or differs
  // from Index makes the whole directory count for nothing.
  if (ReadKernelFile(Dir + "/uevent", Uevent)) {
    int64_t IfIndex = 0;
    const std::string IndexText = UeventValue(Uevent, "IFINDEX");
    if (!IndexText.empty() && (!ParseDecimal(IndexText, IfIndex) || IfIndex != int64_t(Index)))
      return Facts;
    Facts.DevType = UeventValue(Uevent, "DEVTYPE");
  }
  Facts.Wireless = Exists(Dir + "/wireless") || Exists(Dir + "/phy80211");
  Facts.Driver = LinkTargetName(Dir + "/device/driver");
  std::string Speed;
  int64_t Mbps = 0;
  // The file refuses to be read while the link is down or has no speed.
  if (ReadKernelFile(Dir + "/speed", Speed) && ParseDecimal(Speed, Mbps) && Mbps >= 0)
    Facts.SpeedMbps = Mbps;
  return Facts;
}

// The loopback and PPP ARP types decide before the sysfs facts, so a PPP link served by a mobile
// driver still reads as PPP.
uint32_t ClassifyLink(const TLinkRecord& Link, const TSysfsFacts& Facts)
{
  switch (Link.ArpType) {
  case ARPHRD_LOOPBACK:
    return IF_TYPE_SOFTWARE_LOOPBACK;
  case ARPHRD_PPP:
    return IF_TYPE_PPP;
  default:
    break;
  }
  // A wwan device type or a mobile driver wins over the ARP type, so a raw-IP modem with
  // ARPHRD_NONE reads as mobile, not as a tunnel.
  if (Facts.DevType == "wwan" || IsMobileDriver(Facts.Driver))
    return IF_TYPE_WWANPP;
  switch (Link.ArpType) {
  case ARPHRD_ETHER:
    // Wi-Fi cards usually frame as Ethernet, so the device type or a wireless entry tells them
    // apart.
    return Facts.DevType == "wlan" || Facts.Wireless ? IF_TYPE_IEEE80211 : IF_TYPE_ETHERNET_CSMACD;
  case ARPHRD_IEEE80211:
  case ARPHRD_IEEE80211_PRISM:
  case ARPHRD_IEEE80211_RADIOTAP:
    return IF_TYPE_IEEE80211;
  case ARPHRD_TUNNEL:
  case ARPHRD_TUNNEL6:
  case ARPHRD_SIT:
  case ARPHRD_IPGRE:
  case ARPHRD_IP6GRE:
  case ARPHRD_NONE: // tun, wireguard and the like carry bare IP packets
    return IF_TYPE_TUNNEL;
  default:
    return IF_TYPE_OTHER;
  }
}

std::string DescribeLink(uint32_t Type, const std::string& Name)
{
  switch (Type) {
  case IF_TYPE_PPP:
    return "WAN (PPP) " + Name;
  case IF_TYPE_WWANPP:
    return "WAN (mobile) " + Name;
  case IF_TYPE_ETHERNET_CSMACD:
    return "Ethernet " + Name;
  case IF_TYPE_IEEE80211:
    return "Wi-Fi " + Name;
  case IF_TYPE_SOFTWARE_LOOPBACK:
    return "Loopback " + Name;
  case IF_TYPE_TUNNEL:
    return "Tunnel " + Name;
  default:
    return "Interface " + Name;
  }
}

bool IsUsbModemDriver(const std::string& Driver)
{
  return Driver == "rndis_host" || Driver == "cdc_ether" || Driver == "cdc_ncm" || Driver == "huawei_cdc_ncm" ||
         Driver == "ipheth";
}

TLinkMedium KernelMedium(const TLinkRecord& Link, const TSysfsFacts& Facts)
{
  // Refines ClassifyLink: Ethernet splits by driver, so an rndis_host link reads as Usb and an
  // ordinary card as Ethernet.
  switch (ClassifyLink(Link, Facts)) {
  case IF_TYPE_PPP:
    return TLinkMedium::Ppp;
  case IF_TYPE_WWANPP:
    return TLinkMedium::Mobile;
  case IF_TYPE_ETHERNET_CSMACD:
    return IsUsbModemDriver(Facts.Driver) ? TLinkMedium::Usb : TLinkMedium::Ethernet;
  case IF_TYPE_IEEE80211:
    return TLinkMedium::WiFi;
  case IF_TYPE_SOFTWARE_LOOPBACK:
    return TLinkMedium::Loopback;
  case IF_TYPE_TUNNEL:
    return TLinkMedium::Tunnel;
  default:
    return TLinkMedium::Other;
  }
}

TLinkKind LinkKindOf(const TLinkRecord& Link, const TSysfsFacts& Facts, const std::vector<std::string>& Links,
                     const TManagedDevice* Managed)
{
  // Without Managed the kind rests on the kernel medium alone; with one, the medium comes from
  // ManagedMedium, and KindOfLink also learns whether the device type NetworkManager gives maps to
  // a WAN medium.
  const TLinkMedium Kernel = KernelMedium(Link, Facts);
  if (!Managed)
    return KindOfLink(Kernel, Link.Name, Links);
  const TLinkMedium Medium = ManagedMedium(Kernel, *Managed);
  return KindOfLink(Medium, Link.Name, Links, IsWanMedium(MediumOfDeviceType(Managed->DeviceType)));
}

std::string DescribeAdapter(const TLinkRecord& Link, const TSysfsFacts& Facts, const std::vector<std::string>& Links)
{
  // No managed device is passed here, so the text always rests on the kernel medium.
  return AdapterText(LinkKindOf(Link, Facts, Links), Link.Name);
}

MIB_IFROW BuildIfRow(const TLinkRecord& Link, const TSysfsFacts& Facts, const std::vector<std::string>& Links)
{
  return BuildIfRow(Link, Facts, LinkKindOf(Link, Facts, Links));
}

MIB_IFROW BuildIfRow(const TLinkRecord& Link, const TSysfsFacts& Facts, const TLinkKind& Kind)
{
  MIB_IFROW Row{};
  // Each name byte widens on its own as an unsigned char, and the loop leaves the last slot zero
  // as the terminator.
  for (size_t i = 0; i < Link.Name.size() && i + 1 < std::size(Row.wszName); ++i)
    Row.wszName[i] = static_cast<unsigned char>(Link.Name[i]);
  Row.dwIndex = Link.Index;
  Row.dwType = ClassifyLink(Link, Facts);
  Row.dwMtu = Link.Mtu;
  // Speeds from 4295 Mb/s on do not fit in 32 bits of bits per second.
  if (Facts.SpeedMbps > 0)
    Row.dwSpeed = Facts.SpeedMbps > int64_t(UINT32_MAX / 1000000) ? UINT32_MAX
                                                                  : static_cast<uint32_t>(Facts.SpeedMbps * 1000000);
  // A hardware address longer than bPhysAddr is cut to its size.
  Row.dwPhysAddrLen = static_cast<uint32_t>(std::min(Link.HwAddr.size(), sizeof Row.bPhysAddr));
  if (Row.dwPhysAddrLen > 0)
    std::memcpy(Row.bPhysAddr, Link.HwAddr.data(), Row.dwPhysAddrLen);
  // The loopback's all-zero address is no physical address.
  if (Link.ArpType == ARPHRD_LOOPBACK)
    Row.dwPhysAddrLen = 0;
  // A link that is down is non-operational; one that is up but not IFF_RUNNING (no carrier) is
  // disconnected.
  const bool Up = (Link.Flags & IFF_UP) != 0;
  Row.dwAdminStatus = Up ? MIB_IF_ADMIN_STATUS_UP : MIB_IF_ADMIN_STATUS_DOWN;
  Row.dwOperStatus = !Up                           ? IF_OPER_STATUS_NON_OPERATIONAL
                     : (Link.Flags & IFF_RUNNING) ? IF_OPER_STATUS_OPERATIONAL
                                                  : IF_OPER_STATUS_DISCONNECTED;
  Row.dwInOctets = Low32(Link.RxBytes);
  // Unicast counts the received packets less multicast, clamped at zero, so 10 packets with 12
  // multicast give 0 rather than a wrapped count.
  Row.dwInUcastPkts = Low32(Link.RxPackets - std::min(Link.Multicast, Link.RxPackets));
  Row.dwInNUcastPkts = Low32(Link.Multicast);
  Row.dwInDiscards = Low32(Link.RxDropped);
  Row.dwInErrors = Low32(Link.RxErrors);
  Row.dwInUnknownProtos = Low32(Link.RxNoHandler);
  Row.dwOutOctets = Low32(Link.TxBytes);
  Row.dwOutUcastPkts = Low32(Link.TxPackets);
  Row.dwOutDiscards = Low32(Link.TxDropped);
  Row.dwOutErrors = Low32(Link.TxErrors);
  // The description is converted to CP1252 and cut to leave room for a NUL; dwDescrLen counts that
  // NUL, so "Ethernet eth0" (13 bytes) gives 14.
  const std::string Descr = Utf8ToCp1252(AdapterText(Kind, Link.Name));
  const size_t Length = std::min(Descr.size(), sizeof Row.bDescr - 1);
  std::memcpy(Row.bDescr, Descr.data(), Length);
  Row.dwDescrLen = static_cast<uint32_t>(Length + 1);
  return Row;
}

MIB_IPADDRROW BuildAddrRow(const TAddrRecord& Addr)
{
  MIB_IPADDRROW Row{};
  Row.dwAddr = Addr.Addr;
  Row.dwIndex = Addr.Index;
  // A prefix above 32 is clamped, and 0 maps straight to mask 0 because shifting a 32-bit value by
  // 32 is undefined; /24 gives ~0 << 8 = 0xFFFFFF00, then turned to network order.
  const uint8_t Prefix = std::min<uint8_t>(Addr.PrefixLen, 32);
  Row.dwMask = Prefix == 0 ? 0 : htonl(~uint32_t(0) << (32 - Prefix));
  Row.dwBCastAddr = Addr.Broadcast;
  Row.dwReasmSize = 65535;
  // An address is primary unless the kernel marks it secondary, and dynamic unless it is
  // permanent.
  Row.wType = static_cast<uint16_t>(((Addr.Flags & IFA_F_SECONDARY) ? 0 : MIB_IPADDR_PRIMARY) |
                                    ((Addr.Flags & IFA_F_PERMANENT) ? 0 : MIB_IPADDR_DYNAMIC));
  return Row;
}

void SortAddrRows(std::vector<MIB_IPADDRROW>& Rows)
{
  std::stable_sort(Rows.begin(), Rows.end(), [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) {
    return ntohl(a.dwAddr) < ntohl(b.dwAddr);
  });
}

TLinuxIpHelper::TLinuxIpHelper(std::string SysfsRoot, std::vector<std::string> Links)
    : FSysfsRoot(std::move(SysfsRoot)), FLinkNames(std::move(Links))
{
}

const TSysfsFacts& TLinuxIpHelper::FactsOf(const TLinkRecord& Link)
{
  // Index, name and flags form the key, so a rename, a new index or any flag change (up, down,
  // carrier) reads sysfs again.
  TFactsKey Key{Link.Index, Link.Name, Link.Flags};
  auto Found = FFacts.find(Key);
  if (Found == FFacts.end())
    Found = FFacts.emplace(Key, ReadSysfsFacts(FSysfsRoot, Link.Name, Link.Index)).first;
  // Moves the node from FFacts into FSeenFacts without copying it, and the reference points into
  // FSeenFacts. If the same key comes twice in one table, the second call reads sysfs again, but
  // the insert keeps and answers the entry already seen.
  return FSeenFacts.insert(FFacts.extract(Found)).position->second;
}

uint32_t TLinuxIpHelper::GetIfTable(MIB_IFTABLE* pIfTable, uint32_t* pdwSize, bool bOrder)
{
  if (pdwSize == nullptr)
    return ERROR_INVALID_PARAMETER;
  // A size query needs only the count: spare it the counters and the sysfs reads.
  const bool SizeOnly = pIfTable == nullptr || *pdwSize < sizeof(uint32_t) + sizeof(MIB_IFROW);
  // A link request followed by an IFLA_EXT_MASK attribute; for a size query it asks the kernel to
  // leave out the statistics.
  struct {
    ifinfomsg Info;
    rtattr MaskHeader;
    uint32_t Mask;
  } Request{};
  Request.Info.ifi_family = AF_UNSPEC;
  Request.MaskHeader.rta_len = RTA_LENGTH(sizeof Request.Mask);
  Request.MaskHeader.rta_type = IFLA_EXT_MASK;
  Request.Mask = SizeOnly ? RTEXT_FILTER_SKIP_STATS : 0;
  // A failing socket or an answer that does not parse gives ERROR_GEN_FAILURE, whatever the
  // buffer.
  if (!FSocket.Dump(RTM_GETLINK, &Request, sizeof Request, FMessages) || !ParseLinkDump(FMessages, FLinks))
    return ERROR_GEN_FAILURE;
  const uint64_t Needed = sizeof(uint32_t) + uint64_t(FLinks.size()) * sizeof(MIB_IFROW);
  // Only the row count matters here, so FIfRows is sized but not filled and AnswerTable reports
  // the size needed. FKinds and the facts cache stay as the last full table left them.
  if (SizeOnly || *pdwSize < Needed) {
    FIfRows.resize(FLinks.size());
    return AnswerTable<MIB_IFTABLE>(FIfRows, nullptr, pdwSize);
  }
  FIfRows.clear();
  FSeenFacts.clear();
  FKinds.clear();
  // One question to NetworkManager serves every link of the table.
  FDevices.clear();
  // A failing NetworkManager query leaves no managed devices, so every link falls back to its
  // kernel medium.
  if (FManager && !FManager->ManagedDevices(FDevices))
    FDevices.clear();
  for (const TLinkRecord& Link : FLinks) {
    const TSysfsFacts& Facts = FactsOf(Link);
    // The global qualifier reaches the free LinkKindOf, which the member of the same name hides.
    const TLinkKind Kind = ::LinkKindOf(Link, Facts, FLinkNames, FindManagedDevice(FDevices, Link.Name));
    FKinds.emplace(Link.Index, Kind);
    FIfRows.push_back(BuildIfRow(Link, Facts, Kind));
  }
  // Forget the links that went away or changed.
  FFacts.swap(FSeenFacts);
  // FKinds is keyed by index, so sorting the rows does not disturb it.
  if (bOrder)
    std::stable_sort(FIfRows.begin(), FIfRows.end(),
                     [](const MIB_IFROW& a, const MIB_IFROW& b) { return a.dwIndex < b.dwIndex; });
  return AnswerTable(FIfRows, pIfTable, pdwSize);
}

bool TLinuxIpHelper::LinkKindOf(const MIB_IFROW& Row, TLinkKind& Kind)
{
  // Only kinds from the last full table are known; an index that vanished since, or a table never
  // fully built, answers false.
  const auto Found = FKinds.find(Row.dwIndex);
  if (Found == FKinds.end())
    return false;
  Kind = Found->second;
  return true;
}

uint32_t TLinuxIpHelper::GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder)
{
  if (pdwSize == nullptr)
    return ERROR_INVALID_PARAMETER;
  // Asks only for AF_INET, so IPv6 addresses never reach the table.
  ifaddrmsg Request{};
  Request.ifa_family = AF_INET;
  if (!FSocket.Dump(RTM_GETADDR, &Request, sizeof Request, FMessages) || !ParseAddrDump(FMessages, FAddrs))
    return ERROR_GEN_FAILURE;
  // Every call builds all rows, size queries included.
  FAddrRows.clear();
  for (const TAddrRecord& Addr : FAddrs)
    FAddrRows.push_back(BuildAddrRow(Addr));
  if (bOrder)
    SortAddrRows(FAddrRows);
  return AnswerTable(FAddrRows, pIpAddrTable, pdwSize);
}
