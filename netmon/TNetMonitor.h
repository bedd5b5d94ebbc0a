// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "netmon/IPHelper.h"
#include "netmon/TNetworkManagerQuery.h"
#include "netmon/TStringGrid.h"

// Statistics of one interface since the last rebuild.
struct TStatRec {
  uint32_t InSamples = 0;
  uint32_t OutSamples = 0;
  uint32_t LastInOctets = 0;
  uint32_t LastOutOctets = 0;
  uint64_t TotalIn = 0; // 64-bit, so the average stays right past 4 GiB
  uint64_t TotalOut = 0;
  uint32_t InRate = 0;
  uint32_t OutRate = 0;
  uint32_t MaxIn = 0;
  uint32_t MaxOut = 0;
};

// Statistics of every interface, entry i for grid row i + 1.
using TStatArr = std::vector<TStatRec>;

// Number of columns of the connection-state grid.
inline constexpr int GridColumns = 9;
// Placeholder of an average with no sample.
inline constexpr const char* NoAverage = "  --  ";

// Write the nine header cells of row 0 of the connection-state grid.
void WriteGridHeaders(TStringGrid& Grid);
// Answer whether an adapter text names a WAN adapter ("Wan", "WAN" or "wan").
bool NamesWanAdapter(const std::string& Text);
// Answer the rate from one counter reading to the next: 0 when the counter
// went back (wrapped or reset), capped at 2147483647.
uint32_t ComputeRate(uint32_t Last, uint32_t Now);

// What one link test found.
struct TLinkTest {
  // The connected-state query's answer.
  bool Connected = false;
  // Whether the kind of some row of the grid is WAN.
  bool WanPresent = false;
  // Answer whether the link counts as up: connected over a WAN adapter.
  bool LinkUp() const { return Connected && WanPresent; }
};

// Sum the per-second columns 3 and 6 of the grid's rows that hold both, as the
// throughput of the last second; raises TConvertError on a cell that is no number.
double SumThroughput(const TStringGrid& Grid);

// The per-interface statistics held in the connection-state grid, and the
// link test that reads it.
class TNetMonitor {
public:
  // Build over the table and connected-state services; the grid starts with 5 rows.
  TNetMonitor(TIpHelperService& IpHelper, TConnectedStateQuery& ConnectedState);

  // Ask Modems (none when nullptr) for ModemManager's bearers at each update:
  // the row of a bearer's interface shows its duration and byte counters.
  void SetModemManager(TModemManagerQuery* Modems) { FModems = Modems; }

  // Take an interface snapshot and rebuild the grid from it, or update the statistics.
  void CaptureMIBData(bool Rebuild);
  // Rebuild the grid's rows and the statistics from Rows; an empty snapshot changes nothing.
  void InitGrid(const TMIBIfArray& Rows);
  // Update the statistics and columns 3 to 8 from Rows, pairing each row with
  // the entry and grid row of the same interface index at the last rebuild.
  // Interfaces the last rebuild did not see are skipped until the next rebuild;
  // the rows of interfaces that went away keep their last texts.
  void Data2Grid(const TMIBIfArray& Rows);
  // Answer the address text of the interface with index IfIndex, or "!not_found!".
  std::string GetIPFromIFIndex(uint32_t IfIndex);
  // Answer the address texts of every interface index of one address-table
  // read: the first row of the sorted table for each index, as GetIPFromIFIndex.
  std::unordered_map<uint32_t, std::string> MapIPsByIFIndex();
  // Answer the adapter text of entry Entry of the last rebuild, without the
  // bearer's figures; empty past the last entry.
  std::string AdapterText(size_t Entry) const { return Entry < FTexts.size() ? FTexts[Entry] : std::string(); }
  // Ask the connected-state query and look for a row of WAN kind; set WanPresent from it.
  TLinkTest TestInternetLink();

  TStringGrid sgmib{GridColumns, 5};
  TStatArr IfStats;
  // The kind of every interface of the last rebuild, entry i for grid row i + 1:
  // the service's own (LinkKindOf), else read from the row's type and description.
  std::vector<TLinkKind> Kinds;
  // The figures of ModemManager's bearers at the last update; empty when it does not run.
  std::vector<TBearerFigures> Bearers;
  bool WanPresent = false;

private:
  // Read the bearers and write their figures beside the adapter texts of their rows.
  void ShowBearers();

  // Position in IfStats of each interface index of the last rebuild.
  std::unordered_map<uint32_t, size_t> FEntryOfIndex;
  TIpHelperService& FIpHelper;
  TConnectedStateQuery& FConnectedState;
  TModemManagerQuery* FModems = nullptr;
  // The interface name and adapter text of each entry of the last rebuild.
  std::vector<std::string> FNames;
  std::vector<std::string> FTexts;
};
