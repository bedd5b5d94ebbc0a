// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/win32/TWin32IpHelper.h"

#include <algorithm>
#include <cstring>

#include "netmon/TNetMonitor.h"
#include "netmon/win32/Win32NetCalls.h"
#include "platform/Cp1252.h"
#include "platform/win32/Win32Text.h"

// Raise dwDescrLen by one only when the byte at that length is a NUL and the byte before it is
// not. A length that already counts its NUL ends on a zero byte and stays, so a second pass
// changes nothing. Example: "eth0" with length 4 and bDescr[4] zero becomes 5. The bound check
// keeps bDescr[Length] inside the array.
void CountDescriptionNul(MIB_IFTABLE& Table)
{
  for (uint32_t I = 0; I < Table.dwNumEntries; ++I) {
    MIB_IFROW& Row = Table.table[I];
    const uint32_t Length = Row.dwDescrLen;
    if (Length < sizeof Row.bDescr && Row.bDescr[Length] == 0 && (Length == 0 || Row.bDescr[Length - 1] != 0))
      Row.dwDescrLen = Length + 1;
  }
}

std::string DescriptionOf(const MIB_IFROW& Row)
{
  const char* Bytes = reinterpret_cast<const char*>(Row.bDescr);
  // The text stops at the first NUL or at dwDescrLen, whichever comes first, and never past the
  // array. This gives the same text whether or not the length counts the NUL.
  std::string Text(Bytes, strnlen(Bytes, std::min<size_t>(Row.dwDescrLen, sizeof Row.bDescr)));
  const size_t First = Text.find_first_not_of(" \t\r\n");
  // A description made only of blanks answers an empty string rather than going through the code
  // page conversion.
  if (First == std::string::npos)
    return "";
  return Cp1252ToUtf8(Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1));
}

void RecodeDescriptions(MIB_IFTABLE& Table, unsigned CodePage)
{
  // Descriptions already in code page 1252 are left as they are.
  if (CodePage == 1252)
    return;
  for (uint32_t I = 0; I < Table.dwNumEntries; ++I) {
    MIB_IFROW& Row = Table.table[I];
    const char* Bytes = reinterpret_cast<const char*>(Row.bDescr);
    const std::string Text(Bytes, strnlen(Bytes, std::min<size_t>(Row.dwDescrLen, sizeof Row.bDescr)));
    // The text is cut one byte short of the array, so the zeroed array always keeps a terminating
    // NUL.
    const std::string Recoded = Utf8ToCp1252(CodePageToUtf8(Text, CodePage)).substr(0, sizeof Row.bDescr - 1);
    // Rows whose bytes would not change are left untouched, their length included.
    if (Recoded == Text)
      continue;
    // A length beyond the text means it counted the NUL (see CountDescriptionNul), so the new
    // length counts it too.
    const bool CountsNul = Row.dwDescrLen > Text.size();
    std::memset(Row.bDescr, 0, sizeof Row.bDescr);
    std::memcpy(Row.bDescr, Recoded.data(), Recoded.size());
    Row.dwDescrLen = static_cast<uint32_t>(Recoded.size() + (CountsNul ? 1 : 0));
  }
}

bool IsNamedLink(const MIB_IFROW& Row, const std::vector<std::string>& Links, const std::vector<uint32_t>& Indexes)
{
  return std::find(Links.begin(), Links.end(), DescriptionOf(Row)) != Links.end() ||
         std::find(Indexes.begin(), Indexes.end(), Row.dwIndex) != Indexes.end();
}

void MarkNamedLinks(MIB_IFTABLE& Table, const std::vector<std::string>& Links, const std::vector<uint32_t>& Indexes)
{
  for (uint32_t I = 0; I < Table.dwNumEntries; ++I) {
    MIB_IFROW& Row = Table.table[I];
    // Rows that are not named are skipped, and so are rows NamesWanAdapter already accepts, so
    // they never get wrapped twice.
    if (!IsNamedLink(Row, Links, Indexes) || NamesWanAdapter(DescriptionOf(Row)))
      continue;
    // Example: the description "Ethernet 2" becomes "WAN (Ethernet 2)", 16 bytes, and dwDescrLen
    // 17 counts the NUL.
    const std::string Text = Utf8ToCp1252("WAN (" + DescriptionOf(Row) + ")").substr(0, sizeof Row.bDescr - 1);
    std::memset(Row.bDescr, 0, sizeof Row.bDescr);
    std::memcpy(Row.bDescr, Text.data(), Text.size());
    Row.dwDescrLen = static_cast<uint32_t>(Text.size() + 1);
  }
}

TWin32IpHelper::TWin32IpHelper(std::vector<std::string> Links) : FLinks(std::move(Links)) {}

uint32_t TWin32IpHelper::GetIfTable(MIB_IFTABLE* pIfTable, uint32_t* pdwSize, bool bOrder)
{
  const uint32_t Result = CallGetIfTable(pIfTable, pdwSize, bOrder);
  // A size query passes a null table and gets no rewriting. The order matters: counting the NUL
  // first lets RecodeDescriptions see it. Recoding before marking means DescriptionOf reads code
  // page 1252 text, as it expects.
  if (Result == NO_ERROR && pIfTable != nullptr) {
    CountDescriptionNul(*pIfTable);
    RecodeDescriptions(*pIfTable, AnsiCodePage());
    // The adapter names are read again on every call, so renamed connections are followed.
    if (!FLinks.empty())
      MarkNamedLinks(*pIfTable, FLinks, NamedLinkIndexes(ReadAdapterNames(), FLinks));
  }
  return Result;
}

uint32_t TWin32IpHelper::GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder)
{
  return CallGetIpAddrTable(pIpAddrTable, pdwSize, bOrder);
}
