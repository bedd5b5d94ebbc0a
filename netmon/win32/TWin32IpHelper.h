#pragma once
#include <cstdint>

#include "netmon/IPHLPAPI.h"

// Count the terminating NUL in dwDescrLen of each row of a table the service
// filled, where the service left it out (wine does) and the NUL is there.
void CountDescriptionNul(MIB_IFTABLE& Table);

// The interface and address tables of the system's IP Helper service.
class TWin32IpHelper : public TIpHelperService {
public:
  // Answer GetIfTable's table; descriptions always count their NUL.
  uint32_t GetIfTable(MIB_IFTABLE* pIfTable, uint32_t* pdwSize, bool bOrder) override;
  // Answer GetIpAddrTable's table.
  uint32_t GetIpAddrTable(MIB_IPADDRTABLE* pIpAddrTable, uint32_t* pdwSize, bool bOrder) override;
};
