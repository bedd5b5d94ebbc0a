// SPDX-License-Identifier: GPL-3.0-or-later
#include "netmon/IPHelper.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Take one snapshot through Call, copying whole rows of type TRow from offset 4.
template <typename TRow, typename TTable, typename TCall>
void FetchTable(std::vector<TRow>& Rows, bool Order, TCall Call)
{
  uint32_t Size = 0;
  if (Call(static_cast<TTable*>(nullptr), &Size, Order) != ERROR_INSUFFICIENT_BUFFER)
    return;
  if (Size < sizeof(uint32_t))
    return;
  // The buffer is released on every path when it leaves scope.
  const auto Buffer = std::make_unique<unsigned char[]>(Size);
  uint32_t Filled = Size;
  if (Call(reinterpret_cast<TTable*>(Buffer.get()), &Filled, Order) != NO_ERROR)
    return;
  uint32_t Count = 0;
  std::memcpy(&Count, Buffer.get(), sizeof Count);
  if (Count == 0 || Count > (Size - sizeof(uint32_t)) / sizeof(TRow))
    return;
  Rows.resize(Count);
  for (uint32_t i = 0; i < Count; ++i)
    std::memcpy(&Rows[i], Buffer.get() + sizeof(uint32_t) + size_t(i) * sizeof(TRow), sizeof(TRow));
}

} // namespace

void FetchIfTable(TIpHelperService& Service, TMIBIfArray& Rows)
{
  FetchTable<MIB_IFROW, MIB_IFTABLE>(Rows, false, [&](MIB_IFTABLE* Table, uint32_t* Size, bool Order) {
    return Service.GetIfTable(Table, Size, Order);
  });
}

void FetchIPAddrTable(TIpHelperService& Service, TMibIPAddrArray& Rows)
{
  FetchTable<MIB_IPADDRROW, MIB_IPADDRTABLE>(Rows, true, [&](MIB_IPADDRTABLE* Table, uint32_t* Size, bool Order) {
    return Service.GetIpAddrTable(Table, Size, Order);
  });
}

std::string MacAddrToText(const uint8_t (&PhysAddr)[8], int32_t Count)
{
  if (Count <= 0)
    return "00-00-00-00-00-00";
  if (Count > 8)
    Count = 8;
  // Written by hand: the grid is rebuilt every second, and snprintf costs ten times as much.
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Text(static_cast<size_t>(Count) * 3 - 1, '-');
  for (int32_t i = 0; i < Count; ++i) {
    Text[static_cast<size_t>(i) * 3] = Digits[PhysAddr[i] >> 4];
    Text[static_cast<size_t>(i) * 3 + 1] = Digits[PhysAddr[i] & 0x0F];
  }
  return Text;
}

std::string IPAddrToText(uint32_t Addr)
{
  unsigned char Bytes[4];
  std::memcpy(Bytes, &Addr, sizeof Bytes);
  // Each byte right-aligned on three places, as "%3d" writes it.
  std::string Text(15, ' ');
  for (size_t I = 0; I < 4; ++I) {
    char* Field = Text.data() + I * 4;
    const unsigned Value = Bytes[I];
    if (Value >= 100)
      Field[0] = static_cast<char>('0' + Value / 100);
    if (Value >= 10)
      Field[1] = static_cast<char>('0' + Value / 10 % 10);
    Field[2] = static_cast<char>('0' + Value % 10);
    if (I < 3)
      Field[3] = '.';
  }
  return Text;
}
