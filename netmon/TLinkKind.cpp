// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/TLinkKind.h"

#include <algorithm>

#include "netmon/IPHLPAPI.h"
#include "netmon/TNetMonitor.h"
#include "netmon/TNetworkManagerQuery.h"

namespace {

// The medium's word in a text that calls the link WAN, such as "PPP" in "WAN (PPP) ppp0".
const char* WanWord(TLinkMedium Medium)
{
  // Only the media in this switch have a word. Every other medium gets the empty string, which is
  // exactly what IsWanMedium tests for.
  switch (Medium) {
  case TLinkMedium::Ppp:
    return "PPP";
  case TLinkMedium::Mobile:
    return "mobile";
  case TLinkMedium::Usb:
    return "USB";
  case TLinkMedium::Modem:
    return "modem";
  case TLinkMedium::Bluetooth:
    return "Bluetooth";
  default:
    return "";
  }
}

// The medium's text with the name, such as "Ethernet eth0" or "Mobile wwan0".
std::string MediumText(TLinkMedium Medium, const std::string& Name)
{
  // Other, and any value this switch does not list, falls through to the generic "Interface"
  // prefix.
  switch (Medium) {
  case TLinkMedium::Ethernet:
    return "Ethernet " + Name;
  case TLinkMedium::WiFi:
    return "Wi-Fi " + Name;
  case TLinkMedium::Loopback:
    return "Loopback " + Name;
  case TLinkMedium::Tunnel:
    return "Tunnel " + Name;
  case TLinkMedium::Ppp:
    return "PPP " + Name;
  case TLinkMedium::Mobile:
    return "Mobile " + Name;
  case TLinkMedium::Usb:
    return "USB " + Name;
  case TLinkMedium::Modem:
    return "Modem " + Name;
  case TLinkMedium::Bluetooth:
    return "Bluetooth " + Name;
  case TLinkMedium::Other:
    break;
  }
  return "Interface " + Name;
}

} // namespace

bool IsWanMedium(TLinkMedium Medium)
{
  // True exactly for Ppp, Mobile, Usb, Modem and Bluetooth, the media that have a WAN word.
  return WanWord(Medium)[0] != '\0';
}

std::string AdapterText(const TLinkKind& Kind, const std::string& Name)
{
  switch (Kind.Cause) {
  case TWanCause::Medium:
  case TWanCause::NetworkManager:
    return std::string("WAN (") + WanWord(Kind.Medium) + ") " + Name;
  case TWanCause::LinkOption: {
    // A WAN medium named by --link reads like an automatic WAN link, for example "WAN (PPP) ppp0".
    if (IsWanMedium(Kind.Medium))
      return std::string("WAN (") + WanWord(Kind.Medium) + ") " + Name;
    const std::string Text = MediumText(Kind.Medium, Name);
    // Other media named by --link get their medium text wrapped, as in "WAN (Ethernet eth1)". A
    // text that NamesWanAdapter already accepts is shown as is, so WAN is not said twice.
    return NamesWanAdapter(Text) ? Text : "WAN (" + Text + ")";
  }
  case TWanCause::Name:
  case TWanCause::NotWan:
    break;
  }
  // Name and NotWan show only the medium text; for the Name cause the name itself carries the WAN
  // word.
  return MediumText(Kind.Medium, Name);
}

// The cause is only ever Name or NotWan here, so a PPP row whose description does not name WAN
// stays NotWan and reads "PPP ...". Types without a case here, such as IF_TYPE_WWANPP, keep the
// medium Other.
TLinkKind KindOfAdapterRow(uint32_t Type, const std::string& Description)
{
  TLinkKind Kind;
  switch (Type) {
  case IF_TYPE_PPP:
    Kind.Medium = TLinkMedium::Ppp;
    break;
  case IF_TYPE_WWANPP:
    Kind.Medium = TLinkMedium::Mobile;
    break;
  case IF_TYPE_ETHERNET_CSMACD:
    Kind.Medium = TLinkMedium::Ethernet;
    break;
  case IF_TYPE_IEEE80211:
    Kind.Medium = TLinkMedium::WiFi;
    break;
  case IF_TYPE_SOFTWARE_LOOPBACK:
    Kind.Medium = TLinkMedium::Loopback;
    break;
  case IF_TYPE_TUNNEL:
    Kind.Medium = TLinkMedium::Tunnel;
    break;
  default:
    break;
  }
  if (NamesWanAdapter(Description))
    Kind.Cause = TWanCause::Name;
  return Kind;
}

TLinkKind KindOfLink(TLinkMedium Medium, const std::string& Name, const std::vector<std::string>& Links,
                     bool FromManager)
{
  TLinkKind Kind;
  Kind.Medium = Medium;
  // With no --link, a WAN medium alone makes the link WAN. The cause records whether the medium
  // came from NetworkManager.
  if (Links.empty()) {
    if (IsWanMedium(Medium))
      Kind.Cause = FromManager ? TWanCause::NetworkManager : TWanCause::Medium;
  } else if (std::find(Links.begin(), Links.end(), Name) != Links.end()) {
    Kind.Cause = TWanCause::LinkOption;
  }
  // The name test runs only when no earlier cause applied, so Medium, NetworkManager or LinkOption
  // keep priority. An unlisted Ethernet link "wan0" still becomes WAN by Name.
  if (!Kind.IsWan() && NamesWanAdapter(Name))
    Kind.Cause = TWanCause::Name;
  return Kind;
}

// Unknown device types map to Other, which IsWanMedium rejects.
TLinkMedium MediumOfDeviceType(uint32_t DeviceType)
{
  switch (DeviceType) {
  case 1:
    return TLinkMedium::Ethernet;
  case 2:
    return TLinkMedium::WiFi;
  case NmDeviceTypeBluetooth:
    return TLinkMedium::Bluetooth;
  case NmDeviceTypeModem:
    return TLinkMedium::Modem;
  case NmDeviceTypePpp:
    return TLinkMedium::Ppp;
  default:
    return TLinkMedium::Other;
  }
}

// A WAN device type from NetworkManager wins over the kernel's medium. Otherwise the kernel's
// medium stands, except that Usb becomes Ethernet: a kernel Usb link of device type 1 ends up
// Ethernet and therefore not WAN by medium.
TLinkMedium ManagedMedium(TLinkMedium KernelMedium, const TManagedDevice& Device)
{
  const TLinkMedium Managed = MediumOfDeviceType(Device.DeviceType);
  if (IsWanMedium(Managed))
    return Managed;
  // NetworkManager does not call it a modem: a phone seen as Ethernet is Ethernet.
  return KernelMedium == TLinkMedium::Usb ? TLinkMedium::Ethernet : KernelMedium;
}

// When Links is given, membership alone decides, and the name test is skipped.
bool ManagedDeviceIsWan(const TManagedDevice& Device, const std::vector<std::string>& Links)
{
  if (!Links.empty())
    return std::find(Links.begin(), Links.end(), Device.Interface) != Links.end();
  return IsWanMedium(MediumOfDeviceType(Device.DeviceType)) || NamesWanAdapter(Device.Interface);
}

// Answers the first managed device with that interface name. The pointer points into Devices and
// is only valid while that vector is left unchanged.
const TManagedDevice* FindManagedDevice(const std::vector<TManagedDevice>& Devices, const std::string& Name)
{
  for (const TManagedDevice& Device : Devices)
    if (Device.Managed() && Device.Interface == Name)
      return &Device;
  return nullptr;
}

// The first bearer with that interface name, with no test of Managed(); the pointer lives as long
// as Bearers does.
const TBearerFigures* FindBearer(const std::vector<TBearerFigures>& Bearers, const std::string& Name)
{
  for (const TBearerFigures& Bearer : Bearers)
    if (Bearer.Interface == Name)
      return &Bearer;
  return nullptr;
}

std::string BearerText(const TBearerFigures& Bearer)
{
  // Hours are neither padded nor capped: 3725 seconds give 1 h, 02 min and 05 s.
  const uint64_t Hours = Bearer.DurationSeconds / 3600;
  const uint64_t Minutes = Bearer.DurationSeconds / 60 % 60;
  const uint64_t Seconds = Bearer.DurationSeconds % 60;
  const auto TwoDigits = [](uint64_t Value) { return (Value < 10 ? "0" : "") + std::to_string(Value); };
  return std::string(Bearer.Connected ? "connectée depuis " : "déconnectée, dernière session ") + std::to_string(Hours) + " h " + TwoDigits(Minutes) + " min " + TwoDigits(Seconds) + " s, " + std::to_string(Bearer.RxBytes) +
         " octets reçus, " + std::to_string(Bearer.TxBytes) + " envoyés";
}
