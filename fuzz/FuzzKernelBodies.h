// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

// Parse Data as what the kernel answers a netlink dump: the first byte picks
// the sequence number given to the gathering; the rest goes through
// GatherDumpChunk in chunks, then through ParseLinkDump and ParseAddrDump.
// Aborts when a record breaks its bounds.
void FuzzNetlinkDump(const uint8_t* Data, size_t Size);
// Read Data as /proc/net/route and as /proc/net/ipv6_route.  Aborts when the
// default-route answers disagree or name a device that is not in the text.
void FuzzRouteFiles(const uint8_t* Data, size_t Size);
