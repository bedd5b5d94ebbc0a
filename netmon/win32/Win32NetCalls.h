#pragma once
#include <cstdint>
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
// Answer the interface indexes of the IPv4 default routes in the route table;
// empty when the table cannot be read.
std::vector<uint32_t> ReadDefaultRouteIndexes();
