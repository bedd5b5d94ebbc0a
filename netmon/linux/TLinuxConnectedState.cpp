// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/linux/TLinuxConnectedState.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <net/if.h>
#include <utility>
#include <vector>

#include "netmon/TNetMonitor.h"
#include "netmon/linux/KernelFile.h"
#include "netmon/linux/TLinuxIpHelper.h"

namespace {

// Route flags shared by both files.
constexpr uint32_t RouteUp = 0x0001;
constexpr uint32_t RouteReject = 0x0200;

// Fill Fields with the blank-separated fields of Line; the caller's vector keeps its room from line to line.
void SplitFields(std::string_view Line, std::vector<std::string_view>& Fields)
{
  Fields.clear();
  size_t At = 0;
  while (At < Line.size()) {
    while (At < Line.size() && (Line[At] == ' ' || Line[At] == '\t'))
      ++At;
    const size_t Start = At;
    while (At < Line.size() && Line[At] != ' ' && Line[At] != '\t')
      ++At;
    if (At > Start)
      Fields.push_back(Line.substr(Start, At - Start));
  }
}

// Read a field of hexadecimal digits; false when it holds anything else or
// more than 32 bits.
bool ParseHex32(std::string_view Field, uint32_t& Value)
{
  if (Field.empty() || Field.size() > 8)
    return false;
  Value = 0;
  for (const char c : Field) {
    uint32_t Digit;
    if (c >= '0' && c <= '9')
      Digit = uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f')
      Digit = uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      Digit = uint32_t(c - 'A' + 10);
    else
      return false;
    Value = Value << 4 | Digit;
  }
  return true;
}

// Read a sysfs flags text such as "0x1003\n".
bool ParseFlags(std::string_view Text, uint32_t& Value)
{
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
    Text.remove_suffix(1);
  return Text.size() > 2 && Text.substr(0, 2) == "0x" && ParseHex32(Text.substr(2), Value);
}

// Read a sysfs decimal text such as "772\n".
bool ParseNumber(std::string_view Text, int64_t& Value)
{
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
    Text.remove_suffix(1);
  if (Text.empty() || Text.size() > 18)
    return false;
  Value = 0;
  for (const char c : Text) {
    if (c < '0' || c > '9')
      return false;
    Value = Value * 10 + (c - '0');
  }
  return true;
}

// Answer whether Flags marks a route that carries traffic.
bool IsUsable(uint32_t Flags)
{
  return (Flags & RouteUp) != 0 && (Flags & RouteReject) == 0;
}

// Call Visit on the fields of every line of Text from line First on that
// starts with Start, until it answers true.
template <typename TVisit>
bool AnyLine(std::string_view Text, size_t First, TVisit Visit, std::string_view Start = {})
{
  size_t Line = 0;
  size_t At = 0;
  std::vector<std::string_view> Fields;
  while (At < Text.size()) {
    size_t End = Text.find('\n', At);
    if (End == std::string_view::npos)
      End = Text.size();
    // Most lines of a large table are no default route: they are skipped
    // without being split.
    const std::string_view Whole = Text.substr(At, End - At);
    if (Line++ >= First && Whole.substr(0, Start.size()) == Start) {
      SplitFields(Whole, Fields);
      if (Visit(Fields))
        return true;
    }
    At = End + 1;
  }
  return false;
}

} // namespace

std::vector<std::string> Ipv4DefaultRouteDevices(std::string_view Text)
{
  // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT,
  // after one header line.
  std::vector<std::string> Devices;
  AnyLine(Text, 1, [&](const std::vector<std::string_view>& Fields) {
    uint32_t Destination, Flags, Mask;
    if (Fields.size() >= 8 && ParseHex32(Fields[1], Destination) && ParseHex32(Fields[3], Flags) &&
        ParseHex32(Fields[7], Mask) && Destination == 0 && Mask == 0 && IsUsable(Flags))
      Devices.emplace_back(Fields[0]);
    return false;
  });
  return Devices;
}

std::vector<std::string> Ipv6DefaultRouteDevices(std::string_view Text)
{
  // Destination, its prefix length, source, its prefix length, next hop,
  // metric, references, use, flags, device; no header.
  std::vector<std::string> Devices;
  AnyLine(Text, 0, [&](const std::vector<std::string_view>& Fields) {
    uint32_t PrefixLen, Flags;
    if (Fields.size() >= 10 && Fields[0].size() == 32 &&
        Fields[0].find_first_not_of('0') == std::string_view::npos && ParseHex32(Fields[1], PrefixLen) &&
        PrefixLen == 0 && ParseHex32(Fields[8], Flags) && IsUsable(Flags))
      Devices.emplace_back(Fields[9]);
    return false;
  }, "00000000000000000000000000000000 00 ");
  return Devices;
}

bool HasIpv4DefaultRoute(std::string_view Text)
{
  return !Ipv4DefaultRouteDevices(Text).empty();
}

bool HasIpv6DefaultRoute(std::string_view Text)
{
  return !Ipv6DefaultRouteDevices(Text).empty();
}

bool IsWanLinkUp(const std::string& SysfsRoot, const std::string& Name, const std::vector<std::string>& Links,
                 const std::function<const TSysfsFacts&(const TLinkRecord&)>& FactsOf)
{
  if (Name.empty() || Name == "." || Name == ".." || Name.find('/') != std::string::npos)
    return false;
  // Named links are the only ones, even against a name that holds "wan".
  if (!Links.empty() && std::find(Links.begin(), Links.end(), Name) == Links.end())
    return false;
  const std::string Dir = SysfsRoot + "/" + Name;
  std::string Text;
  uint32_t Flags = 0;
  int64_t ArpType = 0;
  int64_t Index = 0;
  if (!ReadKernelFile(Dir + "/flags", Text) || !ParseFlags(Text, Flags) || (Flags & IFF_UP) == 0)
    return false;
  // A link without carrier keeps its routes but carries nothing; dial-up and
  // tunnel links know no carrier and say "unknown".
  if (!ReadKernelFile(Dir + "/operstate", Text) || (Text != "up\n" && Text != "unknown\n"))
    return false;
  if (!ReadKernelFile(Dir + "/type", Text) || !ParseNumber(Text, ArpType) ||
      !ReadKernelFile(Dir + "/ifindex", Text) || !ParseNumber(Text, Index))
    return false;
  TLinkRecord Link;
  Link.Name = Name;
  Link.Index = static_cast<uint32_t>(Index);
  Link.ArpType = static_cast<uint16_t>(ArpType);
  Link.Flags = Flags;
  return LinkKindOf(Link, FactsOf(Link), Links).IsWan();
}

TLinuxConnectedState::TLinuxConnectedState(std::string RoutePath, std::string Ipv6RoutePath, std::string SysfsRoot,
                                           std::vector<std::string> Links)
    : FRoutePath(std::move(RoutePath)), FIpv6RoutePath(std::move(Ipv6RoutePath)), FSysfsRoot(std::move(SysfsRoot)),
      FLinks(std::move(Links))
{
}

bool TLinuxConnectedState::InternetGetConnectedState()
{
  std::map<TFactsKey, TSysfsFacts> Seen;
  const bool Connected = AskRoutes(Seen);
  // The links not asked about this time are forgotten.
  FFacts.swap(Seen);
  return Connected;
}

bool TLinuxConnectedState::AskRoutes(std::map<TFactsKey, TSysfsFacts>& Seen)
{
  // The facts of a link that reads as before (its index, name, flags and type) are not read again: the
  // question comes every second, and they cost five files.
  const auto FactsOf = [this, &Seen](const TLinkRecord& Link) -> const TSysfsFacts& {
    const TFactsKey Key{Link.Index, Link.Name, Link.Flags, Link.ArpType};
    auto Found = FFacts.find(Key);
    if (Found == FFacts.end())
      Found = FFacts.emplace(Key, ReadSysfsFacts(FSysfsRoot, Link.Name, Link.Index)).first;
    return Seen.insert(FFacts.extract(Found)).position->second;
  };
  FDevices.clear();
  if (FManager && !FManager->ManagedDevices(FDevices))
    FDevices.clear();
  for (const TManagedDevice& Device : FDevices)
    if (Device.Managed() && Device.Active && ManagedDeviceIsWan(Device, FLinks))
      return true;
  // A device with both an IPv4 and an IPv6 default route is read once.
  std::vector<std::string> Read;
  const auto AnyWan = [&](const std::vector<std::string>& Devices) {
    for (const std::string& Device : Devices) {
      if (std::find(Read.begin(), Read.end(), Device) != Read.end())
        continue;
      Read.push_back(Device);
      if (!FindManagedDevice(FDevices, Device) && IsWanLinkUp(FSysfsRoot, Device, FLinks, FactsOf))
        return true;
    }
    return false;
  };
  if (ReadKernelFile(FRoutePath, FText) && AnyWan(Ipv4DefaultRouteDevices(FText)))
    return true;
  return ReadKernelFile(FIpv6RoutePath, FText) && AnyWan(Ipv6DefaultRouteDevices(FText));
}
