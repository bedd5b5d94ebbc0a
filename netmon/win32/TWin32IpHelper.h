// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "netmon/IPHLPAPI.h"

// Count the terminating NUL in dwDescrLen of each row of a table the service
// filled, where the service left it out (wine does) and the NUL is there.
void CountDescriptionNul(MIB_IFTABLE& Table);
// Answer a row's description, trimmed, as UTF-8.
std::string DescriptionOf(const MIB_IFROW& Row);
// Rewrite each row's description, which the system gives in the ANSI code
// page CodePage, in code page 1252, the grid's record; a character
// that 1252 lacks reads as "?".
void RecodeDescriptions(MIB_IFTABLE& Table, unsigned CodePage);
// Answer whether Row is one of the links named in Links: its description is
// one of them, or its index is in Indexes (the adapters whose connection name,
// "Ethernet 2", is named; see NamedLinkIndexes).
bool IsNamedLink(const MIB_IFROW& Row, const std::vector<std::string>& Links, const std::vector<uint32_t>& Indexes = {});
// Write "WAN (description)" into the named rows (as IsNamedLink) whose
// description does not name a WAN adapter already, so the link test finds them.
void MarkNamedLinks(MIB_IFTABLE& Table, const std::vector<std::string>& Links, const std::vector<uint32_t>& Indexes = {});

// The interface and address tables of the system's IP Helper service.
class TWin32IpHelper : public TIpHelperService {
public:
  // Build the service; the interfaces named in Links read as WAN.
  explicit TWin32IpHelper(std::vector<std::string> Links = {});
  // Answer GetIfTable's table; descriptions always count their NUL and are
// in code page 1252.
  uint32_t GetIfTable(MIB_IFTABLE* pIfTable, uint32_t* pdwSize, bool bOrder) override;
  // Answer GetIpAddrTable's table.
  uint32_t GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder) override;

private:
  std::vector<std::string> FLinks;
};
