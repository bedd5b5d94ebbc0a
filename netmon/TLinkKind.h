// SPDX-License-Identifier: GPL-3.0-or-later
// The kind of a link as the plan sees it: a value computed once per snapshot,
// kept beside the grid's row, from which the grid's text is rendered and which
// the link test reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the plan makes of a link.
enum class TLinkClass : uint8_t { Lan, Wan, Loopback };

// What carries the link, as the grid's text names it.
enum class TLinkMedium : uint8_t { Other, Ethernet, WiFi, Loopback, Tunnel, Ppp, Mobile, Usb, Modem, Bluetooth };

// Why a link counts as WAN.
enum class TWanCause : uint8_t {
  NotWan,         // it does not
  Medium,         // dial-up, mobile or a USB modem, with no --link
  NetworkManager, // NetworkManager's device type (modem, Bluetooth, PPP), with no --link
  LinkOption,     // the user names it with --link
  Name,           // its name or description holds "Wan", "WAN" or "wan"
};

struct TLinkKind {
  TLinkMedium Medium = TLinkMedium::Other;
  TWanCause Cause = TWanCause::NotWan;

  // Answer whether the link counts as the plan's WAN.
  bool IsWan() const { return Cause != TWanCause::NotWan; }
  // Answer the class: WAN whatever the medium, loopback, or LAN.
  TLinkClass Class() const
  {
    return IsWan() ? TLinkClass::Wan : Medium == TLinkMedium::Loopback ? TLinkClass::Loopback : TLinkClass::Lan;
  }
  bool operator==(const TLinkKind&) const = default;
};

// Answer whether a medium is one that a plan of hours is sold over.
bool IsWanMedium(TLinkMedium Medium);
// Answer the grid's text of a link named Name of kind Kind, such as
// "WAN (PPP) ppp0", "PPP ppp0" (a dial-up link --link does not name),
// "WAN (Ethernet eth1)" (an Ethernet link --link names) or "Wi-Fi wlan0".
std::string AdapterText(const TLinkKind& Kind, const std::string& Name);
// Answer the kind of an interface row from its type (IF_TYPE_...) and its
// description, as the Windows tables give them: WAN when the description
// names a WAN adapter.
TLinkKind KindOfAdapterRow(uint32_t Type, const std::string& Description);
// Answer the kind of a link of medium Medium named Name: with no Links named,
// a WAN medium (dial-up, mobile, USB modem, or NetworkManager's modem,
// Bluetooth or PPP device when FromManager) makes it WAN; when Links names
// interfaces, exactly those are WAN by the option; a name holding "wan" is WAN
// in either case.
TLinkKind KindOfLink(TLinkMedium Medium, const std::string& Name, const std::vector<std::string>& Links,
                     bool FromManager = false);
