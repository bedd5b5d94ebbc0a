// SPDX-License-Identifier: GPL-3.0-or-later
// Ports to the desktop's network services on the system bus: NetworkManager,
// which knows which device is a modem and whether a connection is active on
// it, and ModemManager, which counts the bearer's time and bytes.  netmon
// knows them only through these ports; the desktop implements them over D-Bus.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "netmon/TLinkKind.h"

// NetworkManager's device types that carry a plan (NMDeviceType).
inline constexpr uint32_t NmDeviceTypeBluetooth = 5;
inline constexpr uint32_t NmDeviceTypeModem = 8;
inline constexpr uint32_t NmDeviceTypePpp = 23;
// NetworkManager's device states (NMDeviceState) the rules read.
inline constexpr uint32_t NmDeviceStateUnmanaged = 10;
inline constexpr uint32_t NmDeviceStateActivated = 100;

// One device as NetworkManager lists it.
struct TManagedDevice {
  // The interface that carries its IP traffic: IpInterface, else Interface.
  std::string Interface;
  uint32_t DeviceType = 0;
  uint32_t State = 0;
  // Whether a connection is active on it: an ActiveConnection, in state activated.
  bool Active = false;

  // Answer whether NetworkManager manages the device, so that its word on it counts.
  bool Managed() const { return State > NmDeviceStateUnmanaged; }
  bool operator==(const TManagedDevice&) const = default;
};

// Port to NetworkManager.
class TNetworkManagerQuery {
public:
  virtual ~TNetworkManagerQuery() = default;
  // Answer whether NetworkManager runs; when it does, set Devices to its devices.
  virtual bool ManagedDevices(std::vector<TManagedDevice>& Devices) = 0;
};

// The figures of one ModemManager bearer (org.freedesktop.ModemManager1.Bearer).
struct TBearerFigures {
  std::string Interface;
  bool Connected = false;
  // Stats: duration (s), rx-bytes, tx-bytes.
  uint64_t DurationSeconds = 0;
  uint64_t RxBytes = 0;
  uint64_t TxBytes = 0;
  bool operator==(const TBearerFigures&) const = default;
};

// Port to ModemManager.
class TModemManagerQuery {
public:
  virtual ~TModemManagerQuery() = default;
  // Answer whether ModemManager runs; when it does, set Bearers to its modems' bearers.
  virtual bool Bearers(std::vector<TBearerFigures>& Bearers) = 0;
};

// Answer the medium of a NetworkManager device type: modem, Bluetooth, PPP,
// Ethernet, Wi-Fi, or another.
TLinkMedium MediumOfDeviceType(uint32_t DeviceType);
// Answer the medium of a link whose kernel medium is KernelMedium and which
// NetworkManager manages as Device: its modem, Bluetooth and PPP devices are
// such; a USB modem it does not call a modem is Ethernet.
TLinkMedium ManagedMedium(TLinkMedium KernelMedium, const TManagedDevice& Device);
// Answer whether a managed device is the plan's: named by Links, or with none
// named, a modem, Bluetooth or PPP device, or one whose name holds "wan".
bool ManagedDeviceIsWan(const TManagedDevice& Device, const std::vector<std::string>& Links);
// Answer the device of Devices that NetworkManager manages for interface Name, or nullptr.
const TManagedDevice* FindManagedDevice(const std::vector<TManagedDevice>& Devices, const std::string& Name);
// Answer the bearer of Bearers over interface Name, or nullptr.
const TBearerFigures* FindBearer(const std::vector<TBearerFigures>& Bearers, const std::string& Name);
// Answer a French text of a bearer's figures, such as
// "connectée depuis 1 h 02 min 03 s, 12345 octets reçus, 678 envoyés".
std::string BearerText(const TBearerFigures& Bearer);
