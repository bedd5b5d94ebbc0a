// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/doubles/TFakeIpHelper.h"

#include <algorithm>
#include <cstring>
#include <sstream>

MIB_IFROW MakeIfRow(uint32_t Index, const std::string& Descr, const std::vector<uint8_t>& Mac, uint32_t InOctets,
                    uint32_t OutOctets)
{
  MIB_IFROW Row{};
  Row.dwIndex = Index;
  Row.dwType = IF_TYPE_ETHERNET_CSMACD;
  Row.dwPhysAddrLen = static_cast<uint32_t>(Mac.size());
  if (!Mac.empty())
    std::memcpy(Row.bPhysAddr, Mac.data(), Mac.size() < 8 ? Mac.size() : 8);
  Row.dwInOctets = InOctets;
  Row.dwOutOctets = OutOctets;
  const size_t Length = Descr.size() < 255 ? Descr.size() : 255;
  std::memcpy(Row.bDescr, Descr.data(), Length);
  Row.dwDescrLen = static_cast<uint32_t>(Length + 1);
  return Row;
}

MIB_IPADDRROW MakeAddrRow(const std::string& Dotted, uint32_t Index)
{
  MIB_IPADDRROW Row{};
  // The first octet of the dotted form is the first byte in memory.
  uint8_t Bytes[4] = {};
  std::istringstream In(Dotted);
  for (uint8_t& Byte : Bytes) {
    unsigned Octet = 0;
    In >> Octet;
    In.ignore(1);
    Byte = static_cast<uint8_t>(Octet);
  }
  std::memcpy(&Row.dwAddr, Bytes, 4);
  Row.dwIndex = Index;
  return Row;
}

namespace {

template <typename TRow>
uint32_t AnswerTable(void* Buffer, uint32_t* pdwSize, const std::vector<TRow>& Rows, size_t SizeRows,
                     uint32_t ExtraEntries)
{
  const uint32_t Needed = static_cast<uint32_t>(4 + SizeRows * sizeof(TRow));
  if (Buffer == nullptr || *pdwSize < Needed) {
    *pdwSize = Needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  const uint32_t Count = static_cast<uint32_t>(Rows.size()) + ExtraEntries;
  auto* Bytes = static_cast<unsigned char*>(Buffer);
  std::memcpy(Bytes, &Count, 4);
  for (size_t i = 0; i < Rows.size(); ++i)
    std::memcpy(Bytes + 4 + i * sizeof(TRow), &Rows[i], sizeof(TRow));
  return NO_ERROR;
}

} // namespace

// Answer the address of Row as a number whose order is the dotted form's: the first octet weighs most.
uint32_t AddressOrder(const MIB_IPADDRROW& Row)
{
  uint8_t Bytes[4];
  std::memcpy(Bytes, &Row.dwAddr, 4);
  return uint32_t(Bytes[0]) << 24 | uint32_t(Bytes[1]) << 16 | uint32_t(Bytes[2]) << 8 | Bytes[3];
}

uint32_t TFakeIpHelper::GetIfTable(MIB_IFTABLE* pIfTable, uint32_t* pdwSize, bool bOrder)
{
  LastIfOrder = bOrder;
  ++IfTableCalls;
  if (ForceResult != NO_ERROR)
    return ForceResult;
  if (pIfTable != nullptr && GrowBeforeCopy > 0) {
    for (int i = 0; i < GrowBeforeCopy; ++i)
      IfRows.push_back(MakeIfRow(1000 + uint32_t(i), "grown"));
    GrowBeforeCopy = 0;
  }
  // As the real service, the rows come sorted by index when bOrder asks it.
  std::vector<MIB_IFROW> Rows = IfRows;
  if (bOrder)
    std::stable_sort(Rows.begin(), Rows.end(),
                     [](const MIB_IFROW& a, const MIB_IFROW& b) { return a.dwIndex < b.dwIndex; });
  return AnswerTable(pIfTable, pdwSize, Rows, Rows.size(), ClaimExtraEntries);
}

uint32_t TFakeIpHelper::GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder)
{
  ++AddrTableCalls;
  LastAddrOrder = bOrder;
  if (ForceResult != NO_ERROR)
    return ForceResult;
  // As the real service, the rows come sorted by address when bOrder asks it.
  std::vector<MIB_IPADDRROW> Rows = AddrRows;
  if (bOrder)
    std::stable_sort(Rows.begin(), Rows.end(), [](const MIB_IPADDRROW& a, const MIB_IPADDRROW& b) {
      return AddressOrder(a) < AddressOrder(b);
    });
  return AnswerTable(pIpAddrTable, pdwSize, Rows, Rows.size(), 0);
}
