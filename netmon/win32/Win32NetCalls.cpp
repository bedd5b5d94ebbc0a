// SPDX-License-Identifier: GPL-3.0-or-later
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
#include <wininet.h>

#include <algorithm>

#include "netmon/win32/Win32NetCalls.h"
#include "platform/win32/Win32Text.h"

uint32_t CallGetIfTable(void* Table, uint32_t* Size, bool Order)
{
  // The size goes through a ULONG, the API's own type. The size it writes back, which is the size
  // needed when the buffer is short, reaches the caller.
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
  // Flags receives whatever was written, even when the answer is false.
  const BOOL Connected = InternetGetConnectedState(&Written, 0);
  Flags = Written;
  return Connected != FALSE;
}

std::vector<unsigned char> FetchGrowingTable(const TSizedCall& Call, int Attempts)
{
  std::vector<unsigned char> Buffer;
  // The first call passes a null buffer with size 0, which asks only for the size.
  unsigned long Size = 0;
  for (int Attempt = 0; Attempt < Attempts; ++Attempt) {
    const unsigned long Result = Call(Buffer.empty() ? nullptr : Buffer.data(), &Size);
    // A success on the size query, made with no buffer, falls through to the size check instead of
    // returning.
    if (Result == NO_ERROR && !Buffer.empty())
      return Buffer;
    if (Result != ERROR_INSUFFICIENT_BUFFER && Result != ERROR_BUFFER_OVERFLOW && Result != NO_ERROR)
      return {};
    // A call that reports no size gives up, since no buffer could be sized from it.
    if (Size == 0)
      return {};
    // The table grew since the size was given (or this is the first call): ask again with room for it.
    Buffer.assign(std::max<size_t>(Size, Buffer.size() + 1), 0);
    // The size passed on is the buffer's real size, which can exceed the size reported.
    Size = static_cast<unsigned long>(Buffer.size());
  }
  return {};
}

std::vector<uint32_t> ReadDefaultRouteIndexes()
{
  std::vector<uint32_t> Indexes;
  PMIB_IPFORWARD_TABLE2 Routes = nullptr;
  if (GetIpForwardTable2(AF_UNSPEC, &Routes) == NO_ERROR && Routes != nullptr) {
    for (ULONG I = 0; I < Routes->NumEntries; ++I) {
      const MIB_IPFORWARD_ROW2& Route = Routes->Table[I];
      // A prefix length of 0 marks the default route of both IPv4 and IPv6. An interface with two
      // default routes is listed twice.
      if (Route.DestinationPrefix.PrefixLength == 0)
        Indexes.push_back(Route.InterfaceIndex);
    }
    // The table is freed before returning, on the only path that received one.
    FreeMibTable(Routes);
    return Indexes;
  }
  const std::vector<unsigned char> Buffer = FetchGrowingTable([](void* Table, unsigned long* Size) {
    ULONG Bytes = *Size;
    const DWORD Result = GetIpForwardTable(static_cast<PMIB_IPFORWARDTABLE>(Table), &Bytes, FALSE);
    *Size = Bytes;
    return static_cast<unsigned long>(Result);
  });
  if (Buffer.empty())
    return Indexes;
  const auto* Table = reinterpret_cast<const MIB_IPFORWARDTABLE*>(Buffer.data());
  for (DWORD I = 0; I < Table->dwNumEntries; ++I) {
    const MIB_IPFORWARDROW& Route = Table->table[I];
    // In the IPv4 fallback, a default route has both destination and mask 0.
    if (Route.dwForwardDest == 0 && Route.dwForwardMask == 0)
      Indexes.push_back(Route.dwForwardIfIndex);
  }
  return Indexes;
}

std::vector<TAdapterName> ReadAdapterNames()
{
  std::vector<TAdapterName> Names;
  const ULONG Flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  const std::vector<unsigned char> Buffer = FetchGrowingTable([Flags](void* Table, unsigned long* Size) {
    ULONG Bytes = *Size;
    const ULONG Result = GetAdaptersAddresses(AF_UNSPEC, Flags, nullptr, static_cast<PIP_ADAPTER_ADDRESSES>(Table), &Bytes);
    *Size = Bytes;
    return static_cast<unsigned long>(Result);
  });
  // The adapters form a chain through Next pointers that point into Buffer, so the walk must end
  // while Buffer lives. An empty buffer starts the walk at null and yields no names.
  for (auto* Adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(Buffer.empty() ? nullptr : Buffer.data());
       Adapter != nullptr; Adapter = Adapter->Next) {
    // An adapter without an IPv4 index (IfIndex 0) takes its IPv6 index instead.
    const uint32_t Index = Adapter->IfIndex != 0 ? Adapter->IfIndex : Adapter->Ipv6IfIndex;
    Names.push_back({Index, WideToUtf8(Adapter->FriendlyName ? Adapter->FriendlyName : L""),
                     WideToUtf8(Adapter->Description ? Adapter->Description : L"")});
  }
  return Names;
}

std::vector<uint32_t> NamedLinkIndexes(const std::vector<TAdapterName>& Adapters, const std::vector<std::string>& Links)
{
  std::vector<uint32_t> Indexes;
  for (const TAdapterName& Adapter : Adapters) {
    const auto Named = [&](const std::string& Name) {
      // Empty names never match, so an adapter with no description is not named by an empty entry
      // in Links.
      return !Name.empty() && std::find(Links.begin(), Links.end(), Name) != Links.end();
    };
    if (Named(Adapter.FriendlyName) || Named(Adapter.Description))
      Indexes.push_back(Adapter.IfIndex);
  }
  return Indexes;
}
