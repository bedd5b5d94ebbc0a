#include "netmon/win32/TWin32IpHelper.h"

#include "netmon/win32/Win32NetCalls.h"

void CountDescriptionNul(MIB_IFTABLE& Table)
{
  for (uint32_t I = 0; I < Table.dwNumEntries; ++I) {
    MIB_IFROW& Row = Table.table[I];
    const uint32_t Length = Row.dwDescrLen;
    if (Length < sizeof Row.bDescr && Row.bDescr[Length] == 0 && (Length == 0 || Row.bDescr[Length - 1] != 0))
      Row.dwDescrLen = Length + 1;
  }
}

uint32_t TWin32IpHelper::GetIfTable(MIB_IFTABLE* pIfTable, uint32_t* pdwSize, bool bOrder)
{
  const uint32_t Result = CallGetIfTable(pIfTable, pdwSize, bOrder);
  if (Result == NO_ERROR && pIfTable != nullptr)
    CountDescriptionNul(*pIfTable);
  return Result;
}

uint32_t TWin32IpHelper::GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder)
{
  return CallGetIpAddrTable(pIpAddrTable, pdwSize, bOrder);
}
