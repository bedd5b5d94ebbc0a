// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/TNetMonitor.h"

#include <algorithm>

#include "platform/Convert.h"
#include "platform/Cp1252.h"

// Row 0 is the header; InitGrid and Data2Grid write interface data from row 1 on, so these cells
// stay as written here.
void WriteGridHeaders(TStringGrid& Grid)
{
  static const char* const Headers[GridColumns] = {"adaptateur",  "Adresse Mac", "Adresse IP",
                                                   "oct/sec in",  "Max in/sec",  "Moy in/sec",
                                                   "oct/sec out", "Max out/sec", "Moy out/sec"};
  for (int Col = 0; Col < GridColumns; ++Col)
    Grid.SetCell(Col, 0, Headers[Col]);
}

bool NamesWanAdapter(const std::string& Text)
{
  // The match is case-sensitive on three spellings only, so a text holding "wAn" answers false.
  return Text.find("Wan") != std::string::npos || Text.find("WAN") != std::string::npos ||
         Text.find("wan") != std::string::npos;
}

uint32_t ComputeRate(uint32_t Last, uint32_t Now)
{
  // A counter that went from 4294967000 to 500 answers 0 rather than the unsigned difference; one
  // that went from 1000 to 3500 answers 2500.
  if (Now < Last)
    return 0;
  // The cap keeps the result within the largest signed 32-bit value.
  return std::min<uint32_t>(Now - Last, 2147483647u);
}

namespace {

// Address text of an interface that holds no IPv4 address.
const char* const NoAddress = "!not_found!";

std::string FormatAverage(uint64_t Total, uint32_t Samples)
{
  // Integer division truncates, so a total of 1000 over 3 samples shows "333"; zero samples show
  // NoAverage and never divide.
  return Samples > 0 ? std::to_string(Total / Samples) : NoAverage;
}

std::string DescriptionText(const MIB_IFROW& Row)
{
  // Clamping to one past bDescr keeps a large dwDescrLen from reading beyond the buffer; the last
  // counted byte is dropped, so dwDescrLen 6 takes 5 bytes and 0 or 1 gives empty text.
  const uint32_t Length = std::min<uint32_t>(Row.dwDescrLen, sizeof Row.bDescr + 1);
  if (Length <= 1)
    return "";
  const char* Bytes = reinterpret_cast<const char*>(Row.bDescr);
  return Trim(Cp1252ToUtf8(std::string(Bytes, std::min<size_t>(Length - 1, sizeof Row.bDescr))));
}

} // namespace

TNetMonitor::TNetMonitor(TIpHelperService& IpHelper, TConnectedStateQuery& ConnectedState)
    : FIpHelper(IpHelper), FConnectedState(ConnectedState)
{
}

void TNetMonitor::CaptureMIBData(bool Rebuild)
{
  // Each call takes one fresh table; before any rebuild FEntryOfIndex is empty, so an update
  // writes no statistics.
  TMIBIfArray Rows;
  FetchIfTable(FIpHelper, Rows);
  if (Rebuild)
    InitGrid(Rows);
  else
    Data2Grid(Rows);
}

void TNetMonitor::InitGrid(const TMIBIfArray& Rows)
{
  if (Rows.empty())
    return;
  const int N = static_cast<int>(Rows.size());
  // The header, N interface rows and one spare row N + 1.
  sgmib.SetRowCount(N + 2);
  // A shrunk grid's new bottom row held an interface: it must read as empty,
  // for the throughput sum and for the link test.
  for (int Col = 0; Col < GridColumns; ++Col)
    sgmib.SetCell(Col, N + 1, "");
  // Every per-entry vector is reset to N entries, so entry i in each stays paired with grid row i
  // + 1 and statistics restart from zero.
  IfStats.assign(Rows.size(), TStatRec{});
  Kinds.assign(Rows.size(), TLinkKind{});
  FNames.assign(Rows.size(), std::string());
  FTexts.assign(Rows.size(), std::string());
  FEntryOfIndex.clear();
  // One address-table read serves every row.
  const std::unordered_map<uint32_t, std::string> Addresses = MapIPsByIFIndex();
  for (int i = 0; i < N; ++i) {
    const MIB_IFROW& Row = Rows[size_t(i)];
    TStatRec& Stat = IfStats[size_t(i)];
    // Seeding the last counters makes the first update's rate the change since this rebuild, not
    // the counter's whole value.
    Stat.LastInOctets = Row.dwInOctets;
    Stat.LastOutOctets = Row.dwOutOctets;
    const int r = i + 1;
    const std::string Description = DescriptionText(Row);
    TLinkKind& Kind = Kinds[size_t(i)];
    // The service's own kind wins; the row's type and description are read only when it gives
    // none.
    if (!FIpHelper.LinkKindOf(Row, Kind))
      Kind = KindOfAdapterRow(Row.dwType, Description);
    sgmib.SetCell(0, r, Description);
    FTexts[size_t(i)] = Description;
    // The name stops at the first NUL or the array's end; characters past ASCII become '?'.
    for (size_t c = 0; c < std::size(Row.wszName) && Row.wszName[c] != 0; ++c)
      FNames[size_t(i)] += Row.wszName[c] < 0x80 ? char(Row.wszName[c]) : '?';
    // At most 8 bytes of the physical address are shown.
    sgmib.SetCell(1, r, MacAddrToText(Row.bPhysAddr, static_cast<int32_t>(std::min<uint32_t>(Row.dwPhysAddrLen, 8))));
    const auto Address = Addresses.find(Row.dwIndex);
    sgmib.SetCell(2, r, Address != Addresses.end() ? Address->second : NoAddress);
    // An index twice in one table keeps its first row.
    FEntryOfIndex.emplace(Row.dwIndex, size_t(i));
  }
}

void TNetMonitor::Data2Grid(const TMIBIfArray& Rows)
{
  for (const MIB_IFROW& Row : Rows) {
    // Rows are paired by interface index, not position, so a reordered table still updates the
    // right grid rows.
    const auto Entry = FEntryOfIndex.find(Row.dwIndex);
    if (Entry == FEntryOfIndex.end())
      continue;
    const size_t i = Entry->second;
    // Guards an entry that no longer has statistics.
    if (i >= IfStats.size())
      continue;
    TStatRec& Stat = IfStats[i];
    Stat.InRate = ComputeRate(Stat.LastInOctets, Row.dwInOctets);
    Stat.TotalIn += Stat.InRate;
    if (Stat.InRate > 0)
      ++Stat.InSamples;
    Stat.LastInOctets = Row.dwInOctets;
    Stat.OutRate = ComputeRate(Stat.LastOutOctets, Row.dwOutOctets);
    Stat.TotalOut += Stat.OutRate;
    if (Stat.OutRate > 0)
      ++Stat.OutSamples;
    Stat.LastOutOctets = Row.dwOutOctets;
    Stat.MaxIn = std::max(Stat.MaxIn, Stat.InRate);
    Stat.MaxOut = std::max(Stat.MaxOut, Stat.OutRate);
    const int r = static_cast<int>(i) + 1;
    sgmib.SetCell(3, r, std::to_string(Stat.InRate));
    sgmib.SetCell(4, r, std::to_string(Stat.MaxIn));
    sgmib.SetCell(5, r, FormatAverage(Stat.TotalIn, Stat.InSamples));
    sgmib.SetCell(6, r, std::to_string(Stat.OutRate));
    sgmib.SetCell(7, r, std::to_string(Stat.MaxOut));
    sgmib.SetCell(8, r, FormatAverage(Stat.TotalOut, Stat.OutSamples));
  }
  // Bearer figures are written only when a ModemManager query was set.
  if (FModems)
    ShowBearers();
}

void TNetMonitor::ShowBearers()
{
  Bearers.clear();
  if (!FModems->Bearers(Bearers))
    Bearers.clear();
  for (size_t i = 0; i < FNames.size() && i < FTexts.size(); ++i) {
    const TBearerFigures* Bearer = FNames[i].empty() ? nullptr : FindBearer(Bearers, FNames[i]);
    // Each cell is rebuilt from FTexts, so figures never pile up and a vanished bearer leaves the
    // plain text.
    sgmib.SetCell(0, static_cast<int>(i) + 1, Bearer ? FTexts[i] + " — porteuse " + BearerText(*Bearer) : FTexts[i]);
  }
}

std::string TNetMonitor::GetIPFromIFIndex(uint32_t IfIndex)
{
  TMibIPAddrArray Rows;
  // Reads the whole address table on every call; the first row with the index wins, as in
  // MapIPsByIFIndex.
  FetchIPAddrTable(FIpHelper, Rows);
  for (const MIB_IPADDRROW& Row : Rows)
    if (Row.dwIndex == IfIndex)
      return IPAddrToText(Row.dwAddr);
  return NoAddress;
}

std::unordered_map<uint32_t, std::string> TNetMonitor::MapIPsByIFIndex()
{
  TMibIPAddrArray Rows;
  FetchIPAddrTable(FIpHelper, Rows);
  std::unordered_map<uint32_t, std::string> Texts;
  Texts.reserve(Rows.size());
  for (const MIB_IPADDRROW& Row : Rows)
    if (Texts.find(Row.dwIndex) == Texts.end())
      Texts.emplace(Row.dwIndex, IPAddrToText(Row.dwAddr));
  return Texts;
}

TLinkTest TNetMonitor::TestInternetLink()
{
  TLinkTest Found;
  Found.Connected = FConnectedState.InternetGetConnectedState();
  // Kinds comes from the last rebuild; before any rebuild it is empty and WanPresent stays false.
  for (const TLinkKind& Kind : Kinds)
    if (Kind.IsWan())
      Found.WanPresent = true;
  WanPresent = Found.WanPresent;
  return Found;
}

double SumThroughput(const TStringGrid& Grid)
{
  double Figure = 0;
  for (int Row = 1; Row < Grid.RowCount(); ++Row) {
    const std::string& In = Grid.Cell(3, Row);
    const std::string& Out = Grid.Cell(6, Row);
    // Rows without both cells, such as the spare row or rows not yet updated, add nothing; "1200"
    // and "300" add 1500.
    if (!In.empty() && !Out.empty()) {
      Figure += StrToInt(In);
      Figure += StrToInt(Out);
    }
  }
  return Figure;
}
