// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The IP Helper and WinINet calls, kept apart from our own declarations of
// the table records, which the system headers declare under the same names.

// Call GetIfTable into Table, a buffer of *Size bytes.
uint32_t CallGetIfTable(void* Table, uint32_t* Size, bool Order);
// Call GetIpAddrTable into Table, a buffer of *Size bytes.
uint32_t CallGetIpAddrTable(void* Table, uint32_t* Size, bool Order);
// Call InternetGetConnectedState; store the flags it writes in Flags and
// answer whether it returned non-zero.
bool CallInternetGetConnectedState(uint32_t& Flags);
// Answer the interface indexes of the default routes, IPv4 (0.0.0.0/0) and
// IPv6 (::/0), from GetIpForwardTable2; where that is missing, the IPv4
// routes of GetIpForwardTable.  Empty when no table can be read.
std::vector<uint32_t> ReadDefaultRouteIndexes();

// One call of the size protocol: fill Buffer (null with *Size 0 to ask for the
// size) and answer the Win32 result, ERROR_INSUFFICIENT_BUFFER (or
// ERROR_BUFFER_OVERFLOW) with the size needed in *Size.
using TSizedCall = std::function<unsigned long(void* Buffer, unsigned long* Size)>;
// Run Call until it fills a buffer: a table that grew between asking for the
// size and reading it is asked again, at most Attempts times.  Answer the
// filled buffer, or empty when the call fails otherwise or keeps growing.
std::vector<unsigned char> FetchGrowingTable(const TSizedCall& Call, int Attempts = 8);

// One adapter as the network settings name it.
struct TAdapterName {
  uint32_t IfIndex;
  // The connection's name, as the user sees and renames it ("Ethernet 2"), UTF-8.
  std::string FriendlyName;
  // The adapter's description ("Intel(R) Ethernet Connection"), UTF-8.
  std::string Description;
};
// Answer the adapters of GetAdaptersAddresses; empty when it fails.
std::vector<TAdapterName> ReadAdapterNames();
// Answer the interface indexes of the Adapters whose connection name or
// description is one of Links.
std::vector<uint32_t> NamedLinkIndexes(const std::vector<TAdapterName>& Adapters, const std::vector<std::string>& Links);
