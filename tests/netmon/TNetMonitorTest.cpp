// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/doubles/TFakeIpHelper.h"
#include "netmon/TNetMonitor.h"

namespace {

// A monitor over a fake service, as the grid window and the tick see it.
struct TMonitorFixture : testing::Test {
  // Fake interface and address tables the monitor reads through; tests fill IfRows and AddrRows,
  // can force a failing result, and read the per-table call counters afterwards.
  TFakeIpHelper Fake;
  TFakeConnectedState Connected;
  // Declared after Fake and Connected because members are built in declaration order, so both
  // already exist when the monitor takes them.
  TNetMonitor Monitor{Fake, Connected};

  // Answer the nine cells of grid row Row.
  std::vector<std::string> RowCells(int Row) const
  {
    std::vector<std::string> Cells;
    // Reads every one of the GridColumns cells, so a comparison with a nine-string vector also
    // catches stray text in any column.
    for (int Col = 0; Col < GridColumns; ++Col)
      Cells.push_back(Monitor.sgmib.Cell(Col, Row));
    return Cells;
  }
  // Answer the six figure cells (columns 3 to 8) of grid row Row.
  std::vector<std::string> Figures(int Row) const
  {
    const std::vector<std::string> Cells = RowCells(Row);
    // Drops the adapter, MAC and address cells (columns 0 to 2), keeping the input and then output
    // rate, maximum and average.
    return {Cells.begin() + 3, Cells.end()};
  }
};

using TNetMonitorTest = TMonitorFixture;

TEST_F(TNetMonitorTest, StartsWithFiveRowsAndTheHeaders)
{
  // The grid has its full shape before any capture, while no interface stats or WAN flag exist
  // yet.
  EXPECT_EQ(Monitor.sgmib.RowCount(), 5);
  EXPECT_EQ(Monitor.sgmib.ColCount(), 9);
  EXPECT_TRUE(Monitor.IfStats.empty());
  EXPECT_FALSE(Monitor.WanPresent);
  // Row 0 is filled by the free function WriteGridHeaders, with the French titles in the same
  // column order the update figures use.
  WriteGridHeaders(Monitor.sgmib);
  EXPECT_EQ(RowCells(0), (std::vector<std::string>{"adaptateur", "Adresse Mac", "Adresse IP", "oct/sec in",
                                                   "Max in/sec", "Moy in/sec", "oct/sec out", "Max out/sec",
                                                   "Moy out/sec"}));
}

TEST_F(TNetMonitorTest, RebuildWritesOneRowPerInterfaceAndAnEmptyBottomRow)
{
  // Indexes 1, 4 and 6 in that order; only the loopback row carries counters (500 in, 600 out) and
  // only eth0 a MAC.
  Fake.IfRows = {MakeIfRow(1, "Loopback lo", {}, 500, 600), MakeIfRow(4, "Ethernet eth0", {0x00, 0x0C, 0x29, 0xAB, 0xCD, 0x0F}),
                 MakeIfRow(6, "WAN (PPP) ppp0")};
  // The address rows are not in interface order, and index 4 has none, so its address cell gets
  // the not-found marker.
  Fake.AddrRows = {MakeAddrRow("10.0.0.2", 6), MakeAddrRow("127.0.0.1", 1)};
  Monitor.CaptureMIBData(true);
  // Three interface rows plus the header row and the empty bottom row.
  ASSERT_EQ(Monitor.sgmib.RowCount(), 5);
  EXPECT_EQ(Monitor.sgmib.Cell(0, 1), "Loopback lo");
  EXPECT_EQ(Monitor.sgmib.Cell(1, 1), "00-00-00-00-00-00");
  // Each octet is right-aligned to width three, so a one-digit octet is padded with two blanks; a
  // row with no MAC bytes reads as six zero groups.
  EXPECT_EQ(Monitor.sgmib.Cell(2, 1), "127.  0.  0.  1");
  EXPECT_EQ(Monitor.sgmib.Cell(1, 2), "00-0C-29-AB-CD-0F");
  EXPECT_EQ(Monitor.sgmib.Cell(2, 2), "!not_found!");
  EXPECT_EQ(Monitor.sgmib.Cell(2, 3), " 10.  0.  0.  2");
  EXPECT_EQ(RowCells(4), std::vector<std::string>(9));
  ASSERT_EQ(Monitor.IfStats.size(), 3u);
  // The rebuild keeps the counters it saw as the baseline the first update subtracts from.
  EXPECT_EQ(Monitor.IfStats[0].LastInOctets, 500u);
  EXPECT_EQ(Monitor.IfStats[0].LastOutOctets, 600u);
  // One interface-table read, then one address-table read for all rows (each
  // read is a size query and a copy).
  EXPECT_EQ(Fake.IfTableCalls, 2);
  EXPECT_EQ(Fake.AddrTableCalls, 2);
  // Figures are written by updates only.
  EXPECT_EQ(Figures(1), std::vector<std::string>(6));
}

TEST_F(TNetMonitorTest, EmptySnapshotChangesNothing)
{
  // Baseline 0 at the rebuild, then one update reading 700, so TotalIn is 700 before the failing
  // reads start.
  Fake.IfRows = {MakeIfRow(1, "Ethernet eth0", {}, 0, 0)};
  Monitor.CaptureMIBData(true);
  Fake.IfRows[0].dwInOctets = 700;
  Monitor.CaptureMIBData(false);
  const std::vector<std::string> Before = RowCells(1);
  const uint64_t Revision = Monitor.sgmib.Revision();
  // Each pass tries both a rebuild and an update, first with the service failing (result 31) and
  // then succeeding with an empty table; neither may touch the grid or the stats.
  for (const bool Rebuild : {true, false}) {
    Fake.ForceResult = 31;
    Monitor.CaptureMIBData(Rebuild);
    Fake.ForceResult = NO_ERROR;
    Fake.IfRows.clear();
    Monitor.CaptureMIBData(Rebuild);
    // This differing row is only present while the next read is forced to fail, so a read that
    // went on despite the error would show its text or counters.
    Fake.IfRows = {MakeIfRow(1, "other", {}, 9000, 9000)};
  }
  // An unchanged revision shows no grid write happened at all, not merely that the texts came out
  // equal.
  EXPECT_EQ(Monitor.sgmib.Revision(), Revision);
  EXPECT_EQ(RowCells(1), Before);
  // Still the one interface row, the header and the bottom row from the first rebuild.
  EXPECT_EQ(Monitor.sgmib.RowCount(), 3);
  ASSERT_EQ(Monitor.IfStats.size(), 1u);
  // Only the 700 from the one good update is counted; the 9000 reading never reached the totals.
  EXPECT_EQ(Monitor.IfStats[0].TotalIn, 700u);
}

TEST_F(TNetMonitorTest, DescriptionIsBoundedAndTrimmed)
{
  // A 256-byte text fills bDescr completely with no room for a NUL, the case the length clamp must
  // bound.
  const std::string Full(256, 'A');
  const struct {
    const char* Name;
    std::string Bytes;
    uint32_t DescrLen;
    std::string Cell;
  } Cases[] = {
      {"trailing blanks and controls", "  Ethernet eth0 \t\r\n", 20, "Ethernet eth0"},
      {"length counts the NUL", "abc", 3, "ab"},
      {"length 0", "abc", 0, ""},
      {"length 1", "abc", 1, ""},
      {"full 256 bytes", Full, 257, Full},
      {"length past the field", Full, 300, Full},
      {"length past the field, huge", Full, 0xFFFFFFFF, Full},
      {"code page 1252", "Carte r\xE9seau", 14, "Carte r\xC3\xA9seau"},
  };
  // The length counts the terminating NUL, so DescrLen 3 over "abc" shows 3 - 1 = 2 bytes, "ab";
  // lengths 0 and 1 leave nothing; 257, 300 and 0xFFFFFFFF all end at the 256-byte field; trailing
  // blanks and control codes are trimmed; and the bytes are read as code page 1252 and shown as
  // UTF-8.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    MIB_IFROW Row = MakeIfRow(1, "");
    // Copies at most the field size, so the 256-byte cases fill bDescr exactly and the larger
    // lengths point past it.
    std::memcpy(Row.bDescr, Case.Bytes.data(), std::min(Case.Bytes.size(), sizeof Row.bDescr));
    Row.dwDescrLen = Case.DescrLen;
    // InitGrid lays out the grid from a given row array, bypassing the fake service.
    Monitor.InitGrid({Row});
    EXPECT_EQ(Monitor.sgmib.Cell(0, 1), Case.Cell);
  }
}

// Counter readings of one interface: the one at the rebuild, then one per update.
struct TUpdateCase {
  const char* Name;
  // In[0] and Out[0] are read at the rebuild; a shorter list repeats its last value for the
  // remaining updates.
  std::vector<uint32_t> In;
  std::vector<uint32_t> Out;
  std::vector<std::string> Figures; // columns 3 to 8 after the last update
};

TEST_F(TNetMonitorTest, UpdateComputesRatesMaximaAndAverages)
{
  // Each update shows the counter difference since the previous reading, and the average divides
  // by non-idle seconds only. First case in: 1000, 0, 0, 3000 give rate 3000, maximum 3000,
  // average 4000 / 2 = 2000; out: 10, 20, 30, 40 average 100 / 4 = 25. A reading below the
  // previous one (wrap or reset) counts 0 and is not averaged, so 0xFFFFFFF0 to 0x10 shows 0 while
  // the earlier 240 stays maximum and average. Differences above 2147483647 are capped there; with
  // no non-idle second the average reads "  --  ".
  const TUpdateCase Cases[] = {
      {"four updates, idle seconds not averaged", {0, 1000, 1000, 1000, 4000}, {0, 10, 30, 60, 100},
       {"3000", "3000", "2000", "40", "40", "25"}},
      {"idle since the rebuild", {5, 5, 5}, {9, 9}, {"0", "0", "  --  ", "0", "0", "  --  "}},
      {"first update counts from the rebuild", {5000, 5600}, {100, 100}, {"600", "600", "600", "0", "0", "  --  "}},
      {"wrap gives 0 for that second", {0xFFFFFF00u, 0xFFFFFFF0u, 0x10}, {0, 1, 2}, {"0", "240", "240", "1", "1", "1"}},
      {"normal again after a wrap", {0xFFFFFF00u, 0x10, 0x110}, {0, 0, 0}, {"256", "256", "256", "0", "0", "  --  "}},
      {"reset gives 0", {0, 900, 100}, {500, 0, 50}, {"0", "900", "900", "50", "50", "50"}},
      {"rate capped", {0, 0xFFFFFFF0u}, {0, 0x80000000u}, {"2147483647", "2147483647", "2147483647", "2147483647",
                                                          "2147483647", "2147483647"}},
  };
  for (const TUpdateCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A fresh service and monitor per case, shadowing the fixture's, so stats from one case never
    // feed the next.
    TFakeIpHelper Fake;
    TNetMonitor Monitor(Fake, Connected);
    Fake.IfRows = {MakeIfRow(1, "Ethernet eth0", {}, Case.In[0], Case.Out[0])};
    Monitor.CaptureMIBData(true);
    // Runs one update per reading after the first in the longer list; the min indexes hold the
    // shorter list at its last value.
    for (size_t i = 1; i < std::max(Case.In.size(), Case.Out.size()); ++i) {
      Fake.IfRows[0].dwInOctets = Case.In[std::min(i, Case.In.size() - 1)];
      Fake.IfRows[0].dwOutOctets = Case.Out[std::min(i, Case.Out.size() - 1)];
      Monitor.CaptureMIBData(false);
    }
    std::vector<std::string> Shown;
    for (int Col = 3; Col < GridColumns; ++Col)
      Shown.push_back(Monitor.sgmib.Cell(Col, 1));
    EXPECT_EQ(Shown, Case.Figures);
    // The adapter, MAC and address cells belong to the rebuild.
    EXPECT_EQ(Monitor.sgmib.Cell(0, 1), "Ethernet eth0");
    // No address rows were given, so the address cell is the not-found marker.
    EXPECT_EQ(Monitor.sgmib.Cell(2, 1), "!not_found!");
  }
}

TEST_F(TNetMonitorTest, AverageStaysRightPastFourGiB)
{
  // Each 2147483647 is the largest rate; the wrap in the middle counts 0.
  Fake.IfRows = {MakeIfRow(1, "WAN (PPP) ppp0")};
  Monitor.CaptureMIBData(true);
  // From baseline 0: 0x7FFFFFFF adds 2147483647, 0xFFFFFFFE adds 2147483647 more, 0 is below the
  // previous reading and counts 0, then the last two add 2147483647 each.
  for (const uint32_t Reading : {0x7FFFFFFFu, 0xFFFFFFFEu, 0u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
    Fake.IfRows[0].dwInOctets = Reading;
    Monitor.CaptureMIBData(false);
  }
  // Four full seconds sum to 8589934588, past the 32-bit range, so TotalIn must be held wider than
  // the counters.
  EXPECT_EQ(Monitor.IfStats[0].TotalIn, 4ull * 0x7FFFFFFF);
  // The wrapped second is not a sample, so the average is 8589934588 / 4 = 2147483647.
  EXPECT_EQ(Monitor.IfStats[0].InSamples, 4u);
  EXPECT_EQ(Monitor.sgmib.Cell(5, 1), "2147483647");
}

TEST_F(TNetMonitorTest, UpdatePairsByIndexWithinTheLastRebuild)
{
  // Updates before any rebuild write nothing.
  Fake.IfRows = {MakeIfRow(1, "a", {}, 0, 0)};
  // Without a rebuild there are no rows to pair readings with.
  Monitor.CaptureMIBData(false);
  Fake.IfRows[0].dwInOctets = 10;
  Monitor.CaptureMIBData(false);
  EXPECT_EQ(Monitor.sgmib.Revision(), 0u);

  Fake.IfRows = {MakeIfRow(1, "a", {}, 0, 0), MakeIfRow(2, "b", {}, 0, 0)};
  Monitor.CaptureMIBData(true);
  Fake.IfRows[0].dwInOctets = 10;
  Fake.IfRows[1].dwInOctets = 20;
  // Rates 10 and 20 for indexes 1 and 2.
  Monitor.CaptureMIBData(false);
  // An interface comes up while the link is up: skipped until the next rebuild.
  Fake.IfRows.push_back(MakeIfRow(3, "c", {}, 0, 0));
  Fake.IfRows[0].dwInOctets = 15;
  Monitor.CaptureMIBData(false);
  // The added index 3 gets neither stats nor a grid row; the row count is two interfaces, the
  // header and the bottom row.
  EXPECT_EQ(Monitor.IfStats.size(), 2u);
  EXPECT_EQ(Monitor.sgmib.RowCount(), 4);
  EXPECT_EQ(RowCells(3), std::vector<std::string>(9));
  // 15 - 10 = 5 for index 1, paired by index within the rows of the last rebuild.
  EXPECT_EQ(Monitor.sgmib.Cell(3, 1), "5");
  // An interface goes away: the rows past the snapshot keep their last texts.
  Fake.IfRows.resize(1);
  Fake.IfRows[0].dwInOctets = 45;
  Monitor.CaptureMIBData(false);
  // 45 - 15 = 30 for index 1; index 2 keeps the rate of 0 written at the previous update, when its
  // counter stayed at 20, and its maximum of 20.
  EXPECT_EQ(Monitor.sgmib.Cell(3, 1), "30");
  EXPECT_EQ(Monitor.sgmib.Cell(3, 2), "0");
  EXPECT_EQ(Monitor.sgmib.Cell(4, 2), "20");
}

TEST_F(TNetMonitorTest, RebuildReadsTheAddressTableOnceAndKeepsTheFirstAddressOfEachIndex)
{
  // Several addresses per index, in the order the sorted table gives them.
  Fake.AddrRows = {MakeAddrRow("10.0.0.1", 7), MakeAddrRow("10.0.0.2", 3), MakeAddrRow("10.0.0.3", 7),
                   MakeAddrRow("192.168.1.1", 3), MakeAddrRow("192.168.1.2", 9)};
  // Interfaces 1 to 40 in order, so grid row n holds index n.
  for (uint32_t Index = 1; Index <= 40; ++Index)
    Fake.IfRows.push_back(MakeIfRow(Index, "if" + std::to_string(Index)));
  Monitor.CaptureMIBData(true);
  EXPECT_EQ(Fake.AddrTableCalls, 2) << "one read whatever the number of rows";
  for (uint32_t Index = 1; Index <= 40; ++Index) {
    SCOPED_TRACE(Index);
    // Each address cell must agree with the monitor's own per-index lookup for the same index.
    EXPECT_EQ(Monitor.sgmib.Cell(2, int(Index)), Monitor.GetIPFromIFIndex(Index));
  }
  EXPECT_EQ(Monitor.sgmib.Cell(2, 7), " 10.  0.  0.  1");
  EXPECT_EQ(Monitor.sgmib.Cell(2, 3), " 10.  0.  0.  2");
  EXPECT_EQ(Monitor.sgmib.Cell(2, 9), "192.168.  1.  2");
  EXPECT_EQ(Monitor.sgmib.Cell(2, 1), "!not_found!");
}

TEST_F(TNetMonitorTest, InterfacesComingAndGoingLeaveTheOtherRowsRight)
{
  // Rows at the rebuild: indexes 1, 2, 3 with counters 1000 apart.
  struct TCase {
    const char* What;
    std::vector<uint32_t> Indexes; // the snapshot of the update, in its order
    std::vector<uint32_t> InOctets; // the counters of those rows
    std::vector<std::string> InRates; // column 3 of grid rows 1 to 3 afterwards
  };
  // Updates find each rebuilt row by interface index, not by position: in "another order", index 1
  // listed second still gives 1100 - 1000 = 100 on row 1. An index absent from the update leaves
  // its row's rate empty, a new index such as 4 is ignored, and a counter below its baseline, 7
  // against 2000, gives 0.
  const TCase Cases[] = {
      {"all kept", {1, 2, 3}, {1100, 2200, 3300}, {"100", "200", "300"}},
      {"the first went away", {2, 3}, {2200, 3300}, {"", "200", "300"}},
      {"the middle went away", {1, 3}, {1100, 3300}, {"100", "", "300"}},
      {"one came back under a new index", {1, 4, 3}, {1100, 5, 3300}, {"100", "", "300"}},
      {"the kernel lists them in another order", {3, 1, 2}, {3300, 1100, 2200}, {"100", "200", "300"}},
      {"one re-created under its index, its counter back at 7", {1, 2, 3}, {1100, 7, 3300}, {"100", "0", "300"}},
      {"all went away", {}, {}, {"", "", ""}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TFakeIpHelper Service;
    TNetMonitor Fresh{Service, Connected};
    // Baselines 1000, 2000 and 3000 for indexes 1, 2 and 3.
    Service.IfRows = {MakeIfRow(1, "a", {}, 1000), MakeIfRow(2, "b", {}, 2000), MakeIfRow(3, "c", {}, 3000)};
    Fresh.CaptureMIBData(true);
    Service.IfRows.clear();
    for (size_t k = 0; k < Case.Indexes.size(); ++k)
      Service.IfRows.push_back(MakeIfRow(Case.Indexes[k], "x", {}, Case.InOctets[k]));
    Fresh.CaptureMIBData(false);
    for (int Row = 1; Row <= 3; ++Row)
      EXPECT_EQ(Fresh.sgmib.Cell(3, Row), Case.InRates[size_t(Row - 1)]) << "row " << Row;
    // Updates never add or remove rows, however the snapshot changes.
    EXPECT_EQ(Fresh.sgmib.RowCount(), 5);
    // The next second counts from the new reading of each row it updated.
    for (MIB_IFROW& Row : Service.IfRows)
      Row.dwInOctets += 50;
    Fresh.CaptureMIBData(false);
    for (int Row = 1; Row <= 3; ++Row) {
      // Only rows the first update matched have a fresh baseline to check.
      if (!Case.InRates[size_t(Row - 1)].empty()) {
        EXPECT_EQ(Fresh.sgmib.Cell(3, Row), "50") << "row " << Row;
      }
    }
  }
}

TEST_F(TNetMonitorTest, RebuildKeepsFiguresOfKeptRowsAndEmptiesTheBottomRow)
{
  Fake.IfRows = {MakeIfRow(1, "Ethernet eth0"), MakeIfRow(2, "Ethernet eth1"), MakeIfRow(3, "WAN (PPP) ppp0")};
  Monitor.CaptureMIBData(true);
  for (MIB_IFROW& Row : Fake.IfRows)
    Row.dwInOctets = 1000;
  // Each row's input rate becomes 1000 from its rebuild baseline.
  Monitor.CaptureMIBData(false);
  // ppp0 went away: its row becomes the bottom row and must read as empty.
  Fake.IfRows.resize(2);
  Monitor.CaptureMIBData(true);
  // Two interfaces, the header and the bottom row.
  ASSERT_EQ(Monitor.sgmib.RowCount(), 4);
  EXPECT_EQ(RowCells(3), std::vector<std::string>(9));
  // Row 1 keeps the figure texts written before the rebuild: 1000 in, and 0 out with no averaged
  // second.
  EXPECT_EQ(Figures(1), (std::vector<std::string>{"1000", "1000", "1000", "0", "0", "  --  "}));
  // The stats behind those figures restart from zero at the rebuild, though the grid text stays.
  EXPECT_EQ(Monitor.IfStats[1].MaxIn, 0u);
  Connected.Connected = true;
  Monitor.TestInternetLink();
  // The WAN row is gone, so no adapter text holds a WAN form even though the state source answers
  // connected.
  EXPECT_FALSE(Monitor.WanPresent);
}

TEST_F(TNetMonitorTest, LinkTestScansAdapterTextsForTheThreeForms)
{
  const struct {
    std::vector<const char*> Adapters;
    bool Wan;
  } Cases[] = {
      {{"Ethernet eth0", "Loopback lo"}, false},
      {{"Loopback lo", "WAN (PPP) ppp0"}, true},
      {{"WAN (mobile) wwan0"}, true},
      {{"Ethernet wan0"}, true},
      {{"Wan Miniport"}, true},
      {{"Ethernet eth0", "Wi-Fi wlan0", "Ethernet rwanda"}, true},
      {{"wAN"}, false},
      {{"WaN", "wAn", "waN"}, false},
  };
  // An adapter text counts as WAN when it contains "WAN", "Wan" or "wan" anywhere, even inside a
  // word such as "rwanda"; other case mixes such as "wAN" do not.
  for (const auto& Case : Cases) {
    for (const bool Answer : {true, false}) {
      SCOPED_TRACE(std::string(Case.Adapters[0]) + (Answer ? " connected" : " disconnected"));
      TFakeIpHelper Fake;
      for (const char* Adapter : Case.Adapters)
        Fake.IfRows.push_back(MakeIfRow(uint32_t(Fake.IfRows.size() + 1), Adapter));
      TFakeConnectedState State;
      State.Connected = Answer;
      TNetMonitor Monitor(Fake, State);
      // Starting from the opposite value shows the link test sets WanPresent itself rather than
      // leaving it.
      Monitor.WanPresent = !Case.Wan;
      Monitor.CaptureMIBData(true);
      // The connected answer is passed through from the state source whatever the adapters, and
      // the source is asked once per link test.
      EXPECT_EQ(Monitor.TestInternetLink().Connected, Answer);
      EXPECT_EQ(Monitor.WanPresent, Case.Wan);
      EXPECT_EQ(State.Calls, 1);
    }
  }
}

TEST_F(TNetMonitorTest, LinkTestBeforeAnyRebuildFindsNoWan)
{
  Connected.Connected = true;
  // With no rebuild there are no adapter texts, so a preset true is cleared; the connected answer
  // still comes from the state source.
  Monitor.WanPresent = true;
  EXPECT_TRUE(Monitor.TestInternetLink().Connected);
  EXPECT_FALSE(Monitor.WanPresent);
}

} // namespace
