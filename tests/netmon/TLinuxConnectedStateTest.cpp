// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "netmon/linux/TLinuxConnectedState.h"
#include "tests/doubles/TScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// A sysfs interface directory holding the files the query reads.
struct TSysfsLinks {
  // Scratch is declared before Root, and members are initialised in declaration order, so
  // Scratch.Path() already names a live directory when Root copies it; each fixture gets its own
  // tree.
  TScratchDirectory Scratch{"links"};
  std::string Root = Scratch.Path().string();
  // Each Add takes the next index, so interfaces in one fixture never share an ifindex: the first
  // gets 2, the second 3. A directory removed and added again under the same name therefore gets a
  // new index.
  int NextIndex = 2;
  // Show interface Name of kernel type Type, with its flags, its operational
  // state and, when not empty, its driver.
  void Add(const std::string& Name, int Type, const char* Flags, const char* OperState, const char* Driver = "")
  {
    const fs::path Dir = fs::path(Root) / Name;
    // The device directory is made even without a driver, so the driver symlink below always has a
    // parent.
    fs::create_directories(Dir / "device");
    // The same number is written to both ifindex and uevent, so the two files agree about which
    // interface this is.
    const int Index = NextIndex++;
    // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the next step reads it.
    std::ofstream(Dir / "flags") << Flags << "\n";
    std::ofstream(Dir / "operstate") << OperState << "\n";
    std::ofstream(Dir / "type") << Type << "\n";
    std::ofstream(Dir / "ifindex") << Index << "\n";
    std::ofstream(Dir / "uevent") << "INTERFACE=" << Name << "\nIFINDEX=" << Index << "\n";
    // An empty Driver leaves no link. Otherwise device/driver is a relative link whose target is
    // never created, so the link dangles and only its text names the driver.
    if (*Driver)
      fs::create_symlink(std::string("../../../bus/usb/drivers/") + Driver, Dir / "device" / "driver");
  }
};

// Each IPv4 route text is prefixed with this tab-separated header. The last check in
// FindsTheIpv4DefaultRoute shows that the first line is skipped whatever it holds.
const char* const RouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(TLinuxConnectedStateTest, FindsTheIpv4DefaultRoute)
{
  // Fields follow RouteHeader: interface, destination, gateway, flags, refcount, use, metric, mask
  // and so on. A line counts only with destination 0, mask 0 and flags like 0003 or 0001. The
  // cases show that 0002 fails as "not up" and 0201 fails as "unreachable". A non-hex digit or a
  // line cut to four fields gives no default, and the point-to-point line passes without a
  // trailing newline.
  const struct {
    const char* Name;
    std::string Routes;
    bool Default;
  } Cases[] = {
      {"default via a gateway", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {"default on a point-to-point link", "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0", true},
      {"subnet route only", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},
      {"destination 0 with a mask", "eth0\t00000000\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n", false},
      {"default not up", "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"unreachable default", "*\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {"malformed fields", "eth0\t0000000g\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
                           "eth0\t00000000\t010200C0\t0003\n",
       false},
      {"default after other routes", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                                     "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
       true},
      {"empty table", "", false},
  };
  // SCOPED_TRACE puts the case name on any failure inside the loop, so one failing row is
  // identified among the nine.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Adding a const char* to a std::string yields a std::string, so each case is parsed together
    // with the header line.
    EXPECT_EQ(HasIpv4DefaultRoute(RouteHeader + Case.Routes), Case.Default);
  }
  // The header line is never a route, whatever it holds.
  EXPECT_FALSE(HasIpv4DefaultRoute("eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"));
}

TEST(TLinuxConnectedStateTest, FindsTheIpv6DefaultRoute)
{
  // Addresses in the IPv6 table are 32 hex digits with no colons, so Zero is the all-zero address.
  const std::string Zero(32, '0');
  const std::string Gateway = "fd000000000000000000000000000001";
  // Zero + Line + X builds "destination :: prefix 00, source :: prefix 00, next hop X", which is a
  // ::/0 route. The remaining fields are metric, refcount, use, flags and device. The case names
  // show flags 00000003 as up, 00000002 as not up, and 00200200 or 00000201 as reject routes.
  const std::string Line = " 00 " + Zero + " 00 ";
  const struct {
    const char* Name;
    std::string Routes;
    bool Default;
  } Cases[] = {
      {"default via a gateway", Zero + Line + Gateway + " 00000400 00000002 00000000 00000003     eth0\n", true},
      {"kernel's reject route on lo", Zero + Line + Zero + " ffffffff 00000001 00000000 00200200       lo\n", false},
      {"default not up", Zero + Line + Gateway + " 00000400 00000002 00000000 00000002     eth0\n", false},
      {"reject route even when up", Zero + Line + Zero + " ffffffff 00000001 00000000 00000201       lo\n", false},
      {"prefix route", "fd000000000000000000000000000000 40 " + Zero + " 00 " + Zero +
                           " 00000100 00000001 00000000 00000001     eth0\n",
       false},
      {"host route to ::", Zero + " 80 " + Zero + " 00 " + Zero + " 00000100 00000001 00000000 00000001     eth0\n",
       false},
      {"cut short", Zero + Line + Gateway + " 00000400\n", false},
      {"empty table", "", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // No header is prepended here: every line of this IPv6 table is parsed as a route.
    EXPECT_EQ(HasIpv6DefaultRoute(Case.Routes), Case.Default);
  }
}

TEST(TLinuxConnectedStateTest, EitherFileMayHoldTheDefault)
{
  const TScratchDirectory Scratch("routes");
  const fs::path& Dir = Scratch.Path();
  // std::filesystem::path converts implicitly to std::string on POSIX, so the paths are handed on
  // as plain strings.
  const std::string V4 = Dir / "route";
  const std::string V6 = Dir / "ipv6_route";
  const std::string Missing = Dir / "missing";
  const std::string V4Default = std::string(RouteHeader) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  // Only one space comes before the device name here, unlike the padded lines above, so the parser
  // must accept either width.
  const std::string V6Default = std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 " +
                                "fd000000000000000000000000000001 00000400 00000002 00000000 00000003 eth0\n";
  // A default in either file is enough. A missing IPv6 file counts as having no IPv6 default
  // rather than failing the query.
  const struct {
    std::string V4Text;
    std::string V6Text;
    bool V6Missing;
    bool Connected;
  } Cases[] = {
      {V4Default, "", false, true},
      {RouteHeader, V6Default, false, true},
      {RouteHeader, "", false, false},
      {V4Default, "", true, true},
      {RouteHeader, "", true, false},
  };
  TSysfsLinks Links;
  Links.Add("eth0", 1, "0x1003", "up");
  for (const auto& Case : Cases) {
    // Opening an std::ofstream truncates by default, so each case fully replaces what the previous
    // case wrote.
    std::ofstream(V4) << Case.V4Text;
    std::ofstream(V6) << Case.V6Text;
    // eth0 carries the plan because it is named.
    TLinuxConnectedState State(V4, Case.V6Missing ? Missing : V6, Links.Root, {"eth0"});
    // On failure the two file texts are printed, since these cases carry no name.
    EXPECT_EQ(State.InternetGetConnectedState(), Case.Connected) << Case.V4Text << Case.V6Text;
  }
  // With both route files missing, the query answers false rather than failing.
  TLinuxConnectedState Nothing(Missing, Missing, Links.Root, {"eth0"});
  EXPECT_FALSE(Nothing.InternetGetConnectedState());
}

// Answer a /proc/net/route text with a default route through each of Devices.
std::string Ipv4Defaults(const std::vector<std::string>& Devices)
{
  std::string Text = RouteHeader;
  for (const std::string& Device : Devices)
    Text += Device + "\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  // A route to a subnet is no default route.
  Text += "ppp0\t000A0A0A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  return Text;
}

// Answer a /proc/net/ipv6_route text with a ::/0 route through each of Devices.
std::string Ipv6Defaults(const std::vector<std::string>& Devices)
{
  // The IPv6 text gets no header, and an empty Devices list leaves the file empty.
  std::string Text;
  for (const std::string& Device : Devices)
    Text += std::string(32, '0') + " 00 " + std::string(32, '0') + " 00 fe800000000000000000000000000001 00000400 " +
            "00000002 00000000 00000003 " + Device + "\n";
  return Text;
}

TEST(TLinuxConnectedStateTest, CountsOnlyADefaultRouteThroughAWanLinkThatIsUp)
{
  TSysfsLinks Sysfs;
  // Links are told apart by driver, flags and operstate. 512 is the kernel's PPP link type, and
  // 0x1002 lacks the IFF_UP bit 0x1 that 0x1003 sets.
  Sysfs.Add("eth0", 1, "0x1003", "up", "e1000e");
  Sysfs.Add("wlan0", 1, "0x1003", "up", "iwlwifi");
  Sysfs.Add("ppp0", 512, "0x10d1", "unknown");
  Sysfs.Add("wwan0", 1, "0x1003", "up", "qmi_wwan");
  Sysfs.Add("wwan1", 1, "0x1002", "down", "cdc_mbim"); // present, not connected
  Sysfs.Add("usb0", 1, "0x1003", "up", "rndis_host");
  Sysfs.Add("usb1", 1, "0x1003", "lowerlayerdown", "cdc_ncm"); // up, no carrier
  Sysfs.Add("wan0", 1, "0x1003", "up", "veth");
  Sysfs.Add("wan1", 1, "0x1002", "down", "veth");
  const struct {
    std::vector<std::string> V4;
    std::vector<std::string> V6;
    std::vector<std::string> Links;
    bool Connected;
  } Cases[] = {
      {{}, {}, {}, false},
      {{"eth0"}, {}, {}, false},
      {{"wlan0"}, {"eth0"}, {}, false},
      {{"ppp0"}, {}, {}, true},
      {{"eth0", "ppp0"}, {}, {}, true},
      {{}, {"wwan0"}, {}, true},
      {{"wwan1"}, {"wwan1"}, {}, false},
      {{"usb0"}, {}, {}, true},
      {{"usb1"}, {}, {}, false},
      {{"wan0"}, {}, {}, true},
      {{"wan1"}, {}, {}, false},
      {{"gone0"}, {}, {}, false},
      {{"../eth0"}, {}, {}, false},
      // Named links: only they count, whatever their kind.
      {{"eth0"}, {}, {"eth0"}, true},
      {{"ppp0"}, {}, {"eth0"}, false},
      {{"usb0", "wan0"}, {"wwan0"}, {"wlan0"}, false},
      {{"eth0"}, {"wlan0"}, {"eth0", "wlan0"}, true},
      {{"wan1"}, {}, {"wan1"}, false},
  };
  const TScratchDirectory Scratch("routes");
  const std::string V4 = Scratch.Path() / "route";
  const std::string V6 = Scratch.Path() / "ipv6_route";
  for (const auto& Case : Cases) {
    std::ofstream(V4) << Ipv4Defaults(Case.V4);
    std::ofstream(V6) << Ipv6Defaults(Case.V6);
    TLinuxConnectedState State(V4, V6, Sysfs.Root, Case.Links);
    std::string Trace;
    // The trace joins the three lists, each ended by "| ". For example, the case {eth0}, {wlan0},
    // {eth0, wlan0} gives "eth0 | wlan0 | eth0 wlan0 | ".
    for (const auto* List : {&Case.V4, &Case.V6, &Case.Links}) {
      for (const std::string& Name : *List)
        Trace += Name + " ";
      Trace += "| ";
    }
    SCOPED_TRACE(Trace);
    EXPECT_EQ(State.InternetGetConnectedState(), Case.Connected);
    // The setter gives the same answer as the constructor.
    TLinuxConnectedState Set(V4, V6, Sysfs.Root);
    Set.SetLinks(Case.Links);
    EXPECT_EQ(Set.InternetGetConnectedState(), Case.Connected);
  }
}

// One query asked every second, as the tick does, while the link under the route changes: a link
// replaced under the same name (another index, another driver) is read anew, not taken for the old one.
TEST(TLinuxConnectedStateTest, ALinkReplacedUnderItsNameIsReadAnew)
{
  TSysfsLinks Sysfs;
  Sysfs.Add("usb0", 1, "0x1003", "up", "rndis_host");
  const TScratchDirectory Scratch("routes");
  const std::string V4 = Scratch.Path() / "route";
  const std::string V6 = Scratch.Path() / "ipv6_route";
  std::ofstream(V4) << Ipv4Defaults({"usb0"});
  std::ofstream(V6) << Ipv6Defaults({});
  // One State serves every query below, so anything it keeps between calls must not hide a change
  // in sysfs.
  TLinuxConnectedState State(V4, V6, Sysfs.Root);
  // remove_all followed by Add rebuilds usb0 with the next index. The tethered phone has index 2,
  // the Ethernet adapter 3 and the USB modem 4.
  const auto Replace = [&](const char* Driver, const char* Flags) {
    fs::remove_all(fs::path(Sysfs.Root) / "usb0");
    Sysfs.Add("usb0", 1, Flags, "up", Driver);
  };
  EXPECT_TRUE(State.InternetGetConnectedState()) << "a tethered phone";
  EXPECT_TRUE(State.InternetGetConnectedState()) << "the phone, asked again";
  Replace("e1000e", "0x1003");
  // The name is unchanged but the driver is now e1000e, so the route no longer counts.
  EXPECT_FALSE(State.InternetGetConnectedState()) << "an Ethernet adapter renamed usb0";
  Replace("cdc_ncm", "0x1002");
  EXPECT_FALSE(State.InternetGetConnectedState()) << "a USB modem, down";
  // Only the flags file is rewritten here; index and driver stay the same. The flip to true shows
  // that a flag change on the same link is also read on the next query.
  std::ofstream(fs::path(Sysfs.Root) / "usb0" / "flags") << "0x1003\n";
  EXPECT_TRUE(State.InternetGetConnectedState()) << "the same USB modem, up";
}

// A NetworkManager that answers what the test sets.
struct TFakeManager : TNetworkManagerQuery {
  // When Runs is false, ManagedDevices leaves Out untouched and returns false, which stands for
  // NetworkManager not being reachable.
  bool Runs = true;
  std::vector<TManagedDevice> Devices;
  bool ManagedDevices(std::vector<TManagedDevice>& Out) override
  {
    if (Runs)
      Out = Devices;
    return Runs;
  }
};

TManagedDevice Managed(const std::string& Interface, uint32_t Type, bool Active)
{
  TManagedDevice Device;
  Device.Interface = Interface;
  Device.DeviceType = Type;
  // Inactive devices get state 30 instead of NmDeviceStateActivated, and Active mirrors the flag.
  Device.State = Active ? NmDeviceStateActivated : 30;
  Device.Active = Active;
  return Device;
}

TEST(TLinuxConnectedStateTest, NetworkManagerDecidesForTheDevicesItManages)
{
  TSysfsLinks Sysfs;
  Sysfs.Add("eth0", 1, "0x1003", "up", "e1000e");
  Sysfs.Add("ppp0", 512, "0x10d1", "unknown");
  Sysfs.Add("usb0", 1, "0x1003", "up", "rndis_host");
  const struct {
    const char* Name;
    std::vector<std::string> V4;
    std::vector<TManagedDevice> Devices;
    std::vector<std::string> Links;
    bool Runs;
    bool Connected;
  } Cases[] = {
      {"an active modem, with no route yet", {}, {Managed("wwan0", NmDeviceTypeModem, true)}, {}, true, true},
      {"a modem not connected", {}, {Managed("wwan0", NmDeviceTypeModem, false)}, {}, true, false},
      {"an active Bluetooth link", {}, {Managed("bnep0", NmDeviceTypeBluetooth, true)}, {}, true, true},
      {"an active PPP device", {}, {Managed("ppp0", NmDeviceTypePpp, true)}, {}, true, true},
      {"Ethernet only", {"eth0"}, {Managed("eth0", 1, true)}, {}, true, false},
      {"a phone NetworkManager calls Ethernet", {"usb0"}, {Managed("usb0", 1, true)}, {}, true, false},
      {"the same phone named by --link", {"usb0"}, {Managed("usb0", 1, true)}, {"usb0"}, true, true},
      {"the phone, without NetworkManager", {"usb0"}, {Managed("usb0", 1, true)}, {}, false, true},
      {"a managed modem --link does not name", {}, {Managed("wwan0", NmDeviceTypeModem, true)}, {"eth0"}, true, false},
      {"a dial-up link it does not manage", {"ppp0"}, {Managed("eth0", 1, true)}, {}, true, true},
      {"the managed dial-up link down", {"ppp0"}, {Managed("ppp0", NmDeviceTypePpp, false)}, {}, true, false},
  };
  const TScratchDirectory Scratch("routes");
  const std::string V4 = Scratch.Path() / "route";
  const std::string V6 = Scratch.Path() / "ipv6_route";
  // The IPv6 file is written once and stays empty; only the IPv4 routes vary per case.
  std::ofstream(V6) << Ipv6Defaults({});
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::ofstream(V4) << Ipv4Defaults(Case.V4);
    TFakeManager Manager;
    Manager.Runs = Case.Runs;
    Manager.Devices = Case.Devices;
    TLinuxConnectedState State(V4, V6, Sysfs.Root, Case.Links);
    // Manager is declared before State, so it is destroyed after State and the pointer held by
    // State never outlives it.
    State.SetNetworkManager(&Manager);
    EXPECT_EQ(State.InternetGetConnectedState(), Case.Connected);
  }
}

} // namespace
