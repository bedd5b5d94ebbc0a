// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <linux/if_arp.h>
#include <string>
#include <vector>

#include "netmon/TLinkKind.h"
#include "netmon/TNetMonitor.h"
#include "netmon/TNetworkManagerQuery.h"
#include "netmon/linux/TLinuxIpHelper.h"
#include "tests/doubles/TFakeIpHelper.h"

namespace {

// Builds a link record with only name, index, ARP type and flags set.
TLinkRecord MakeLink(uint16_t ArpType, const std::string& Name, uint32_t Index = 3)
{
  TLinkRecord Link;
  Link.Name = Name;
  Link.Index = Index;
  Link.ArpType = ArpType;
  Link.Flags = 0x1003;
  return Link;
}

// Sysfs facts holding nothing but the driver name.
TSysfsFacts Driver(const std::string& Name)
{
  TSysfsFacts Facts;
  Facts.Driver = Name;
  return Facts;
}

// The defaults describe an active, activated device; tests pass other states and false to see
// which devices FindManagedDevice leaves out.
TManagedDevice Device(const std::string& Interface, uint32_t Type, uint32_t State = NmDeviceStateActivated,
                      bool Active = true)
{
  TManagedDevice Found;
  Found.Interface = Interface;
  Found.DeviceType = Type;
  Found.State = State;
  Found.Active = Active;
  return Found;
}

TEST(TLinkKindTest, TheKindDecidesTheClassAndTheTextTheGridShows)
{
  // Links is the list of interfaces the user names as the link; Manager is passed as KindOfLink's
  // last argument.
  const struct {
    TLinkMedium Medium;
    std::string Name;
    std::vector<std::string> Links;
    bool Manager;
    TLinkClass Class;
    std::string Text;
  } Cases[] = {
      {TLinkMedium::Ppp, "ppp0", {}, false, TLinkClass::Wan, "WAN (PPP) ppp0"},
      {TLinkMedium::Ppp, "ppp0", {"eth0"}, false, TLinkClass::Lan, "PPP ppp0"},
      {TLinkMedium::Ppp, "ppp0", {"ppp0"}, false, TLinkClass::Wan, "WAN (PPP) ppp0"},
      {TLinkMedium::Mobile, "wwan0", {}, false, TLinkClass::Wan, "WAN (mobile) wwan0"},
      {TLinkMedium::Usb, "usb0", {}, false, TLinkClass::Wan, "WAN (USB) usb0"},
      {TLinkMedium::Usb, "usb0", {"eth0"}, false, TLinkClass::Lan, "USB usb0"},
      {TLinkMedium::Modem, "mob0", {}, true, TLinkClass::Wan, "WAN (modem) mob0"},
      {TLinkMedium::Modem, "mob0", {"eth0"}, true, TLinkClass::Lan, "Modem mob0"},
      // A name that holds "wan" reads as WAN, whatever --link names.
      {TLinkMedium::Modem, "wwan0", {"eth0"}, true, TLinkClass::Wan, "Modem wwan0"},
      {TLinkMedium::Bluetooth, "bnep0", {}, true, TLinkClass::Wan, "WAN (Bluetooth) bnep0"},
      {TLinkMedium::Ethernet, "eth0", {}, false, TLinkClass::Lan, "Ethernet eth0"},
      {TLinkMedium::Ethernet, "eth0", {"eth0"}, false, TLinkClass::Wan, "WAN (Ethernet eth0)"},
      {TLinkMedium::Ethernet, "wan0", {}, false, TLinkClass::Wan, "Ethernet wan0"},
      {TLinkMedium::Ethernet, "wan0", {"wan0"}, false, TLinkClass::Wan, "Ethernet wan0"},
      {TLinkMedium::Loopback, "lo", {}, false, TLinkClass::Loopback, "Loopback lo"},
      {TLinkMedium::WiFi, "wlan0", {}, false, TLinkClass::Lan, "Wi-Fi wlan0"},
      {TLinkMedium::Tunnel, "tun0", {}, false, TLinkClass::Lan, "Tunnel tun0"},
      {TLinkMedium::Other, "x0", {}, false, TLinkClass::Lan, "Interface x0"},
  };
  // For each case the class, the text and NamesWanAdapter must agree; every text expected for a
  // WAN kind contains "WAN" or "wan", and none of the others does.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    const TLinkKind Kind = KindOfLink(Case.Medium, Case.Name, Case.Links, Case.Manager);
    EXPECT_EQ(Kind.Class(), Case.Class);
    EXPECT_EQ(AdapterText(Kind, Case.Name), Case.Text);
    // The text and the value agree, as the Windows rule reads the text.
    EXPECT_EQ(NamesWanAdapter(Case.Text), Kind.IsWan());
  }
}

TEST(TLinkKindTest, WindowsRowsTakeTheirMediumFromTheTypeAndTheirClassFromTheDescription)
{
  // The medium comes from the interface type, and the class from the description text.
  EXPECT_EQ(KindOfAdapterRow(IF_TYPE_PPP, "WAN Miniport (PPP)").Class(), TLinkClass::Wan);
  EXPECT_EQ(KindOfAdapterRow(IF_TYPE_PPP, "WAN Miniport (PPP)").Medium, TLinkMedium::Ppp);
  EXPECT_EQ(KindOfAdapterRow(IF_TYPE_ETHERNET_CSMACD, "Intel(R) Ethernet").Class(), TLinkClass::Lan);
  EXPECT_EQ(KindOfAdapterRow(IF_TYPE_SOFTWARE_LOOPBACK, "Loopback").Class(), TLinkClass::Loopback);
  // "wAN" in a row of type other still gives LAN.
  EXPECT_EQ(KindOfAdapterRow(IF_TYPE_OTHER, "wAN").Class(), TLinkClass::Lan);
}

TEST(TLinkKindTest, NetworkManagerNamesTheModemsAndNotTheTetheredPhonesItCallsEthernet)
{
  const TLinkRecord Wwan = MakeLink(ARPHRD_ETHER, "wwan0");
  const TLinkRecord Usb = MakeLink(ARPHRD_ETHER, "usb0");
  const TLinkRecord Ppp = MakeLink(ARPHRD_PPP, "ppp0");
  const TManagedDevice Modem = Device("wwan0", NmDeviceTypeModem);
  const TManagedDevice Phone = Device("usb0", 1);
  const TManagedDevice Bluetooth = Device("usb0", NmDeviceTypeBluetooth);

  // The modem type reported for wwan0 gives a modem WAN kind whose cause is NetworkManager.
  EXPECT_EQ(AdapterText(LinkKindOf(Wwan, {}, {}, &Modem), "wwan0"), "WAN (modem) wwan0");
  EXPECT_EQ(LinkKindOf(Wwan, {}, {}, &Modem).Cause, TWanCause::NetworkManager);
  // Without NetworkManager, the kernel's rule: a plain Ethernet link.
  EXPECT_EQ(AdapterText(LinkKindOf(Wwan, {}, {}), "wwan0"), "Ethernet wwan0");
  // A phone over rndis_host: the kernel calls it a USB modem, NetworkManager Ethernet.
  EXPECT_TRUE(LinkKindOf(Usb, Driver("rndis_host"), {}).IsWan());
  EXPECT_FALSE(LinkKindOf(Usb, Driver("rndis_host"), {}, &Phone).IsWan());
  EXPECT_EQ(AdapterText(LinkKindOf(Usb, Driver("rndis_host"), {}, &Phone), "usb0"), "Ethernet usb0");
  // … unless the user names it, or NetworkManager says it is a modem or Bluetooth.
  EXPECT_EQ(LinkKindOf(Usb, Driver("rndis_host"), {"usb0"}, &Phone).Cause, TWanCause::LinkOption);
  EXPECT_EQ(AdapterText(LinkKindOf(Usb, Driver("rndis_host"), {}, &Bluetooth), "usb0"), "WAN (Bluetooth) usb0");
  // Its word on a dial-up link it does not call a modem leaves the kernel's.
  const TManagedDevice Generic = Device("ppp0", 14);
  EXPECT_EQ(AdapterText(LinkKindOf(Ppp, {}, {}, &Generic), "ppp0"), "WAN (PPP) ppp0");
}

TEST(TLinkKindTest, OnlyTheDevicesNetworkManagerManagesCount)
{
  const std::vector<TManagedDevice> Devices = {Device("lo", 14, NmDeviceStateUnmanaged, false),
                                               Device("wwan0", NmDeviceTypeModem, 30, false)};
  // Active false alone does not hide a device: wwan0 is inactive yet found.
  EXPECT_EQ(FindManagedDevice(Devices, "lo"), nullptr);
  ASSERT_NE(FindManagedDevice(Devices, "wwan0"), nullptr);
  EXPECT_EQ(FindManagedDevice(Devices, "wwan0")->State, 30u);
  EXPECT_EQ(FindManagedDevice(Devices, "eth0"), nullptr);

  // A modem or PPP device is WAN with no names given, a device named wan0 is WAN by its name, and
  // a non-empty list makes only its members WAN.
  EXPECT_TRUE(ManagedDeviceIsWan(Device("wwan0", NmDeviceTypeModem), {}));
  EXPECT_TRUE(ManagedDeviceIsWan(Device("ppp0", NmDeviceTypePpp), {}));
  EXPECT_FALSE(ManagedDeviceIsWan(Device("eth0", 1), {}));
  EXPECT_TRUE(ManagedDeviceIsWan(Device("wan0", 1), {}));
  EXPECT_TRUE(ManagedDeviceIsWan(Device("eth0", 1), {"eth0"}));
  EXPECT_FALSE(ManagedDeviceIsWan(Device("wwan0", NmDeviceTypeModem), {"eth0"}));
}

// A NetworkManager and a ModemManager that answer what the test sets.
struct TFakeServices : TNetworkManagerQuery, TModemManagerQuery {
  // ManagerRuns and ModemRuns choose whether each query succeeds; when false, Out is left as it
  // was.
  bool ManagerRuns = false;
  std::vector<TManagedDevice> Devices;
  bool ModemRuns = false;
  std::vector<TBearerFigures> Figures;
  // Counts the ManagedDevices calls.
  int Questions = 0;
  bool ManagedDevices(std::vector<TManagedDevice>& Out) override
  {
    ++Questions;
    if (ManagerRuns)
      Out = Devices;
    return ManagerRuns;
  }
  bool Bearers(std::vector<TBearerFigures>& Out) override
  {
    if (ModemRuns)
      Out = Figures;
    return ModemRuns;
  }
};

TEST(TLinkKindTest, TheMonitorKeepsTheServicesKindBesideTheRowAndTheLinkTestReadsIt)
{
  // A service that knows better than the text: the row says nothing of WAN.
  struct TKnowing : TFakeIpHelper {
    // Answers a kind only for index 2; false for other rows leaves the monitor to work their kind
    // out from the row text.
    bool LinkKindOf(const MIB_IFROW& Row, TLinkKind& Kind) override
    {
      if (Row.dwIndex != 2)
        return false;
      Kind.Medium = TLinkMedium::Modem;
      Kind.Cause = TWanCause::NetworkManager;
      return true;
    }
  } Service;
  Service.IfRows = {MakeIfRow(1, "Loopback lo"), MakeIfRow(2, "Modem cdc-wdm0")};
  TFakeConnectedState State;
  State.Connected = true;
  TNetMonitor Monitor(Service, State);
  Monitor.CaptureMIBData(true);
  // Kinds holds one entry per interface row, in row order.
  ASSERT_EQ(Monitor.Kinds.size(), 2u);
  EXPECT_EQ(Monitor.Kinds[0].Class(), TLinkClass::Lan) << "from the text: the fake's row type is no loopback";
  EXPECT_EQ(Monitor.Kinds[1].Cause, TWanCause::NetworkManager);
  // The link test reads the kind kept in Kinds, so row 2 counts as a WAN link although its text
  // says nothing of WAN.
  EXPECT_TRUE(Monitor.TestInternetLink().LinkUp());
  EXPECT_EQ(Monitor.sgmib.Cell(0, 2), "Modem cdc-wdm0") << "the grid shows the service's text";
}

TEST(TLinkKindTest, TheBearersFiguresStandBesideTheirRowsText)
{
  TFakeIpHelper Service;
  Service.IfRows = {MakeIfRow(1, "Loopback lo"), MakeIfRow(2, "WAN (modem) wwan0")};
  const char Name[] = "wwan0";
  // Copies the name with its terminating NUL (sizeof Name is 6), so the row's wszName reads wwan0
  // like the bearer's Interface.
  for (size_t c = 0; c < sizeof Name; ++c)
    Service.IfRows[1].wszName[c] = static_cast<unsigned char>(Name[c]);
  TFakeConnectedState State;
  TFakeServices Modems;
  TNetMonitor Monitor(Service, State);
  Monitor.SetModemManager(&Modems);
  Monitor.CaptureMIBData(true);
  // With ModemManager not running, Bearers stays empty and the text is unchanged.
  Monitor.CaptureMIBData(false);
  EXPECT_TRUE(Monitor.Bearers.empty());
  EXPECT_EQ(Monitor.sgmib.Cell(0, 2), "WAN (modem) wwan0") << "without ModemManager, the text alone";

  Modems.ModemRuns = true;
  TBearerFigures Bearer;
  Bearer.Interface = "wwan0";
  Bearer.Connected = true;
  // 3723 seconds is 3600 + 120 + 3, shown as 1 h 02 min 03 s.
  Bearer.DurationSeconds = 3723;
  Bearer.RxBytes = 12345;
  Bearer.TxBytes = 678;
  Modems.Figures = {Bearer};
  Monitor.CaptureMIBData(false);
  EXPECT_EQ(Monitor.Bearers, Modems.Figures);
  EXPECT_EQ(Monitor.sgmib.Cell(0, 2),
            "WAN (modem) wwan0 — porteuse connectée depuis 1 h 02 min 03 s, 12345 octets reçus, 678 envoyés");
  EXPECT_EQ(Monitor.sgmib.Cell(0, 1), "Loopback lo");
  // Index 1 is the second row, wwan0's, and its text comes back without the bearer figures.
  EXPECT_EQ(Monitor.AdapterText(1), "WAN (modem) wwan0");

  // Once ModemManager stops answering, the next update shows the text alone again.
  Modems.ModemRuns = false;
  Monitor.CaptureMIBData(false);
  EXPECT_EQ(Monitor.sgmib.Cell(0, 2), "WAN (modem) wwan0") << "ModemManager stopped";
}

} // namespace
