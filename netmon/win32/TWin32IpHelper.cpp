#include "netmon/win32/TWin32IpHelper.h"

#include <algorithm>
#include <cstring>

#include "netmon/TNetMonitor.h"
#include "netmon/win32/Win32NetCalls.h"
#include "platform/Cp1252.h"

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
  std::string Text(Bytes, strnlen(Bytes, std::min<size_t>(Row.dwDescrLen, sizeof Row.bDescr)));
  const size_t First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string::npos)
    return "";
  return Cp1252ToUtf8(Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1));
}

bool IsNamedLink(const MIB_IFROW& Row, const std::vector<std::string>& Links)
{
  return std::find(Links.begin(), Links.end(), DescriptionOf(Row)) != Links.end();
}

void MarkNamedLinks(MIB_IFTABLE& Table, const std::vector<std::string>& Links)
{
  for (uint32_t I = 0; I < Table.dwNumEntries; ++I) {
    MIB_IFROW& Row = Table.table[I];
    if (!IsNamedLink(Row, Links) || NamesWanAdapter(DescriptionOf(Row)))
      continue;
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
  if (Result == NO_ERROR && pIfTable != nullptr) {
    CountDescriptionNul(*pIfTable);
    if (!FLinks.empty())
      MarkNamedLinks(*pIfTable, FLinks);
  }
  return Result;
}

uint32_t TWin32IpHelper::GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder)
{
  return CallGetIpAddrTable(pIpAddrTable, pdwSize, bOrder);
}
