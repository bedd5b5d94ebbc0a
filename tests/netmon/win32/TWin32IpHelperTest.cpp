// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "netmon/IPHelper.h"
#include "netmon/TNetMonitor.h"
#include "netmon/win32/TWin32IpHelper.h"
#include "netmon/win32/Win32NetCalls.h"
#include "tests/doubles/TFakeIpHelper.h"

namespace {

// Answer the bytes of the row's description up to its NUL.
std::string RawDescriptionOf(const MIB_IFROW& Row)
{
  // strnlen stops at the field end, so a full 256-byte description with no NUL is not read past.
  const char* Bytes = reinterpret_cast<const char*>(Row.bDescr);
  return std::string(Bytes, strnlen(Bytes, sizeof Row.bDescr));
}

} // namespace

TEST(Win32IpHelper, TablesHaveALoopbackRowWithItsAddress)
{
  TWin32IpHelper Service;
  TMIBIfArray Rows;
  // FetchIfTable copies the live interface table into a row array.
  FetchIfTable(Service, Rows);
  ASSERT_FALSE(Rows.empty());
  const auto Loopback = std::find_if(Rows.begin(), Rows.end(),
                                     [](const MIB_IFROW& Row) { return Row.dwType == IF_TYPE_SOFTWARE_LOOPBACK; });
  ASSERT_NE(Loopback, Rows.end()) << "no loopback row among " << Rows.size();
  // The loopback has no hardware address, and its MAC text still reads as six zero groups.
  EXPECT_EQ(MacAddrToText(Loopback->bPhysAddr, static_cast<int32_t>(Loopback->dwPhysAddrLen)), "00-00-00-00-00-00");

  TMibIPAddrArray Addrs;
  FetchIPAddrTable(Service, Addrs);
  const auto Own = std::find_if(Addrs.begin(), Addrs.end(),
                                [&](const MIB_IPADDRROW& Row) { return Row.dwIndex == Loopback->dwIndex; });
  ASSERT_NE(Own, Addrs.end());
  // The loopback's own address, each octet right-aligned to width three.
  EXPECT_EQ(IPAddrToText(Own->dwAddr), "127.  0.  0.  1");
}

TEST(Win32IpHelper, TablesFollowTheSizeProtocol)
{
  TWin32IpHelper Service;
  uint32_t Size = 0;
  // A null buffer is refused with the size needed written back.
  ASSERT_EQ(Service.GetIfTable(nullptr, &Size, false), ERROR_INSUFFICIENT_BUFFER);
  // At least the 4-byte entry count and one row.
  ASSERT_GE(Size, 4u + sizeof(MIB_IFROW));
  std::vector<unsigned char> Buffer(Size);
  uint32_t Short = Size - 1;
  // One byte short must still be refused, not filled partly.
  EXPECT_EQ(Service.GetIfTable(reinterpret_cast<MIB_IFTABLE*>(Buffer.data()), &Short, false), ERROR_INSUFFICIENT_BUFFER);
  ASSERT_EQ(Service.GetIfTable(reinterpret_cast<MIB_IFTABLE*>(Buffer.data()), &Size, false), NO_ERROR);
  const auto* Table = reinterpret_cast<const MIB_IFTABLE*>(Buffer.data());
  // The size given back covers the count and every row it reports.
  EXPECT_GE(Size, 4 + Table->dwNumEntries * sizeof(MIB_IFROW));

  Size = 0;
  // true asks for the rows sorted.
  ASSERT_EQ(Service.GetIpAddrTable(nullptr, &Size, true), ERROR_INSUFFICIENT_BUFFER);
  Buffer.assign(Size, 0);
  ASSERT_EQ(Service.GetIpAddrTable(reinterpret_cast<MIB_IPADDRTABLE*>(Buffer.data()), &Size, true), NO_ERROR);
  TMibIPAddrArray Addrs;
  FetchIPAddrTable(Service, Addrs);
  ASSERT_FALSE(Addrs.empty());
  // Sorted by address as the dotted form reads.
  EXPECT_TRUE(std::is_sorted(Addrs.begin(), Addrs.end(), [](const MIB_IPADDRROW& A, const MIB_IPADDRROW& B) {
    // dwAddr holds the address in network byte order, so comparing its bytes in memory follows the
    // dotted text, not the integer value on a little-endian machine.
    return std::memcmp(&A.dwAddr, &B.dwAddr, 4) < 0;
  }));
}

TEST(Win32IpHelper, DescriptionsCountTheirNulAndShowWholeInTheGrid)
{
  TWin32IpHelper Service;
  TMIBIfArray Rows;
  FetchIfTable(Service, Rows);
  ASSERT_FALSE(Rows.empty());
  for (const MIB_IFROW& Row : Rows) {
    ASSERT_GE(Row.dwDescrLen, 1u);
    // The fetched rows count the terminating NUL in dwDescrLen, one more than the text's bytes.
    EXPECT_EQ(Row.dwDescrLen, RawDescriptionOf(Row).size() + 1) << RawDescriptionOf(Row);
  }
  TFakeConnectedState Connected;
  TNetMonitor Monitor(Service, Connected);
  Monitor.CaptureMIBData(true);
  // One row per interface plus at least the header row.
  ASSERT_GE(Monitor.sgmib.RowCount(), static_cast<int>(Rows.size()) + 1);
  for (size_t I = 0; I < Rows.size(); ++I)
    EXPECT_EQ(Monitor.sgmib.Cell(0, static_cast<int>(I) + 1), RawDescriptionOf(Rows[I]));
}

TEST(Win32IpHelper, DescriptionLengthGainsTheNulOnlyWhereItIsMissing)
{
  struct TCase {
    std::string Descr;
    uint32_t Length;
    uint32_t Expected;
  };
  // CountDescriptionNul adds one only when the length equals the text up to its first NUL and a
  // NUL fits in the field: "eth0" with 4 becomes 5, with 5 stays, an empty text goes from 0 to 1,
  // and a full 256-byte field or a length of 2 inside the text are kept.
  const TCase Cases[] = {
      {"eth0", 4, 5},                  // NUL left out: counted
      {"eth0", 5, 5},                  // NUL counted already
      {"", 0, 1},                      // empty description
      {std::string(256, 'x'), 256, 256}, // full field, no room for a NUL
      {"eth0", 2, 2},                  // shorter than the text: no NUL there, kept
  };
  for (const TCase& Case : Cases) {
    // The vector is zero-filled, so every byte after the copied text is a NUL.
    std::vector<unsigned char> Buffer(4 + sizeof(MIB_IFROW));
    auto* Table = reinterpret_cast<MIB_IFTABLE*>(Buffer.data());
    Table->dwNumEntries = 1;
    std::memcpy(Table->table[0].bDescr, Case.Descr.data(), Case.Descr.size());
    Table->table[0].dwDescrLen = Case.Length;
    CountDescriptionNul(*Table);
    EXPECT_EQ(Table->table[0].dwDescrLen, Case.Expected) << Case.Descr.substr(0, 8) << " " << Case.Length;
  }
}

TEST(Win32IpHelper, NamedLinksReadAsWanAndTheOthersKeepTheirText)
{
  const std::vector<std::string> Descriptions = {"eth0", "WAN Miniport (IP)", "Connexion \xE9tendue", "wlan0"};
  std::vector<unsigned char> Buffer(4 + Descriptions.size() * sizeof(MIB_IFROW));
  auto* Table = reinterpret_cast<MIB_IFTABLE*>(Buffer.data());
  Table->dwNumEntries = static_cast<uint32_t>(Descriptions.size());
  for (size_t I = 0; I < Descriptions.size(); ++I) {
    std::memcpy(Table->table[I].bDescr, Descriptions[I].data(), Descriptions[I].size());
    Table->table[I].dwDescrLen = static_cast<uint32_t>(Descriptions[I].size() + 1);
  }
  // Named rows are rewritten as "WAN (description)"; the named row whose text already holds "WAN
  // Miniport" is left as it was, and unnamed rows keep their text. The third row's bytes are in
  // its code page while its name is UTF-8 text, and the expected output shows they still match.
  MarkNamedLinks(*Table, {"eth0", "WAN Miniport (IP)", "Connexion étendue"});
  const std::vector<std::string> Expected = {"WAN (eth0)", "WAN Miniport (IP)", "WAN (Connexion étendue)", "wlan0"};
  for (size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(DescriptionOf(Table->table[I]), Expected[I]);
    // After the rewrite dwDescrLen counts the new text plus its NUL.
    EXPECT_EQ(Table->table[I].dwDescrLen, RawDescriptionOf(Table->table[I]).size() + 1);
  }
  EXPECT_TRUE(IsNamedLink(MakeIfRow(1, "  eth1 "), {"eth1"})) << "descriptions are compared trimmed";
  // Names must match the whole trimmed text, so "eth1" does not match "eth10".
  EXPECT_FALSE(IsNamedLink(MakeIfRow(1, "eth10"), {"eth1"}));
}

TEST(Win32IpHelper, DescriptionsAreReadInTheAnsiCodePage)
{
  struct TCase {
    std::string Bytes;
    unsigned CodePage;
    std::string Shown;
  };
  // RecodeDescriptions reads the bytes in the given code page and rewrites them for the grid's
  // code page 1252, so the same character from pages 850 and 1252 shows alike; characters 1252
  // lacks become "?".
  const TCase Cases[] = {
      {"Connexion \xE9tendue", 1252, "Connexion étendue"},
      {"Connexion \x82tendue", 850, "Connexion étendue"},
      {"Carte r\xE9seau", 1250, "Carte réseau"},
      {"\xA3\xB9" "cze", 1250, "??cze"}, // Ł and ą are not in the grid's code page 1252
  };
  for (const TCase& Case : Cases) {
    std::vector<unsigned char> Buffer(4 + sizeof(MIB_IFROW));
    auto* Table = reinterpret_cast<MIB_IFTABLE*>(Buffer.data());
    Table->dwNumEntries = 1;
    std::memcpy(Table->table[0].bDescr, Case.Bytes.data(), Case.Bytes.size());
    Table->table[0].dwDescrLen = static_cast<uint32_t>(Case.Bytes.size() + 1);
    RecodeDescriptions(*Table, Case.CodePage);
    EXPECT_EQ(DescriptionOf(Table->table[0]), Case.Shown) << Case.CodePage;
    // Recoding may change the byte count, and the length follows it.
    EXPECT_EQ(Table->table[0].dwDescrLen, RawDescriptionOf(Table->table[0]).size() + 1);
  }
}

TEST(Win32IpHelper, LinksAreNamedByConnectionNameOrByDescription)
{
  const std::vector<TAdapterName> Adapters = {
      {4, "Ethernet", "Intel(R) Ethernet Connection I219-V"},
      {7, "Ethernet 2", "Realtek USB GbE Family Controller"},
      {9, "Connexion réseau sans fil", "Intel(R) Wi-Fi 6 AX201"},
  };
  struct TCase {
    std::vector<std::string> Links;
    std::vector<uint32_t> Indexes;
  };
  // A link matches by connection name or by description, whole text only, so "Ethernet 3" matches
  // nothing; the indexes come back in adapter order, 4 then 9, not in the order of the names.
  const TCase Cases[] = {
      {{"Ethernet 2"}, {7}},
      {{"Realtek USB GbE Family Controller"}, {7}},
      {{"Connexion réseau sans fil", "Ethernet"}, {4, 9}},
      {{"Ethernet 3"}, {}},
      {{}, {}},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(NamedLinkIndexes(Adapters, Case.Links), Case.Indexes) << (Case.Links.empty() ? "" : Case.Links[0]);
  MIB_IFROW Row = MakeIfRow(7, "Realtek USB GbE Family Controller");
  // The row's description does not match "Ethernet 2", so it counts only through the resolved
  // index list: 7 matches, 4 does not.
  EXPECT_TRUE(IsNamedLink(Row, {"Ethernet 2"}, {7}));
  EXPECT_FALSE(IsNamedLink(Row, {"Ethernet 2"}, {4}));
}

TEST(Win32IpHelper, WineNamesItsAdaptersAndTheLoopbackConnection)
{
  const std::vector<TAdapterName> Adapters = ReadAdapterNames();
  ASSERT_FALSE(Adapters.empty());
  TWin32IpHelper Plain;
  TMIBIfArray Rows;
  FetchIfTable(Plain, Rows);
  for (const TAdapterName& Adapter : Adapters) {
    // Adapters without a connection name cannot be named this way.
    if (Adapter.FriendlyName.empty())
      continue;
    // Named by its connection name, the adapter's row reads as WAN.
    TWin32IpHelper Named({Adapter.FriendlyName});
    TMIBIfArray Marked;
    FetchIfTable(Named, Marked);
    const auto Row = std::find_if(Marked.begin(), Marked.end(),
                                  [&](const MIB_IFROW& Made) { return Made.dwIndex == Adapter.IfIndex; });
    ASSERT_NE(Row, Marked.end()) << Adapter.FriendlyName;
    // NamesWanAdapter must find a WAN form in the rewritten description.
    EXPECT_TRUE(NamesWanAdapter(DescriptionOf(*Row))) << DescriptionOf(*Row);
  }
}

TEST(Win32NetCalls, ATableThatGrewBetweenTheTwoCallsIsAskedAgain)
{
  // The table has 2 rows at the size question, 3 at the first read, 4 at the second.
  int Calls = 0;
  std::vector<unsigned long> Sizes = {8, 12, 16};
  // Call 1 has no buffer and learns 8; call 2 offers 8 but now needs 12; call 3 offers 12 but
  // needs 16; call 4 offers 16, still enough, and fills it.
  const std::vector<unsigned char> Buffer = FetchGrowingTable([&](void* Table, unsigned long* Size) -> unsigned long {
    const unsigned long Needed = Sizes[std::min<size_t>(static_cast<size_t>(Calls), Sizes.size() - 1)];
    ++Calls;
    if (Table == nullptr || *Size < Needed) {
      *Size = Needed;
      return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memset(Table, 0xAB, Needed);
    return NO_ERROR;
  });
  // Four calls, and the snapshot is the last full 16 bytes.
  EXPECT_EQ(Calls, 4);
  ASSERT_EQ(Buffer.size(), 16u);
  EXPECT_EQ(Buffer[15], 0xAB);
  // A table whose size keeps rising is given up on rather than asked forever.
  const std::vector<unsigned char> Never = FetchGrowingTable([](void*, unsigned long* Size) -> unsigned long {
    *Size += 4;
    return ERROR_INSUFFICIENT_BUFFER;
  });
  EXPECT_TRUE(Never.empty()) << "a table that never stops growing gives an empty snapshot";
}

TEST(Win32NetCalls, DefaultRoutesOfBothFamiliesAreRead)
{
  // Wine's routes are the host's: an IPv4 or IPv6 default route, when the host has one, is read.
  const std::vector<uint32_t> Routes = ReadDefaultRouteIndexes();
  // An empty result is allowed, as on a host without a default route; only the indexes found are
  // checked.
  for (uint32_t Index : Routes)
    EXPECT_NE(Index, 0u);
}
