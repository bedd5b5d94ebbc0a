#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <wininet.h>

#include "netmon/win32/Win32NetCalls.h"

uint32_t CallGetIfTable(void* Table, uint32_t* Size, bool Order)
{
  ULONG Bytes = *Size;
  const DWORD Result = GetIfTable(static_cast<PMIB_IFTABLE>(Table), &Bytes, Order ? TRUE : FALSE);
  *Size = Bytes;
  return Result;
}

uint32_t CallGetIpAddrTable(void* Table, uint32_t* Size, bool Order)
{
  ULONG Bytes = *Size;
  const DWORD Result = GetIpAddrTable(static_cast<PMIB_IPADDRTABLE>(Table), &Bytes, Order ? TRUE : FALSE);
  *Size = Bytes;
  return Result;
}

bool CallInternetGetConnectedState(uint32_t& Flags)
{
  DWORD Written = 0;
  const BOOL Connected = InternetGetConnectedState(&Written, 0);
  Flags = Written;
  return Connected != FALSE;
}

std::vector<uint32_t> ReadDefaultRouteIndexes()
{
  std::vector<uint32_t> Indexes;
  ULONG Size = 0;
  if (GetIpForwardTable(nullptr, &Size, FALSE) != ERROR_INSUFFICIENT_BUFFER)
    return Indexes;
  std::vector<unsigned char> Buffer(Size);
  auto* Table = reinterpret_cast<PMIB_IPFORWARDTABLE>(Buffer.data());
  if (GetIpForwardTable(Table, &Size, FALSE) != NO_ERROR)
    return Indexes;
  for (DWORD I = 0; I < Table->dwNumEntries; ++I) {
    const MIB_IPFORWARDROW& Route = Table->table[I];
    if (Route.dwForwardDest == 0 && Route.dwForwardMask == 0)
      Indexes.push_back(Route.dwForwardIfIndex);
  }
  return Indexes;
}
