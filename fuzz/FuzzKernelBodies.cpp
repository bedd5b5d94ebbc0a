// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzKernelBodies.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "netmon/linux/NetlinkMessages.h"
#include "netmon/linux/TLinuxConnectedState.h"

namespace {

// The same abort-on-failure helper as the other fuzz bodies, so that a failed expectation shows as
// a crash.
void Check(bool Condition, const char* What)
{
  if (!Condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", What);
    std::abort();
  }
}

} // namespace

void FuzzNetlinkDump(const uint8_t* Data, size_t Size)
{
  // An empty input has no byte to take the sequence number from.
  if (Size == 0)
    return;
  const uint32_t Seq = Data[0];
  const std::string_view Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);

  // As the socket hands them over: chunks of a few sizes, until the dump ends.
  for (size_t ChunkSize : {size_t(4096), size_t(64), size_t(17)}) {
    std::string Messages;
    bool Ended = false;
    // Feeding stops once GatherDumpChunk reports the end of the dump, so any bytes after it are
    // never passed in.
    for (size_t At = 0; At < Bytes.size() && !Ended; At += ChunkSize) {
      const size_t Before = Messages.size();
      const std::string_view Chunk = Bytes.substr(At, ChunkSize);
      Ended = GatherDumpChunk(Chunk, Seq, Messages);
      Check(Messages.size() - Before <= Chunk.size(), "a chunk adds no more than its bytes");
    }
  }

  std::vector<TLinkRecord> Links;
  // The parsers read the whole byte range directly, not what the gathering collected.
  if (ParseLinkDump(Bytes, Links)) {
    for (const TLinkRecord& Link : Links) {
      Check(Link.Name.size() < Bytes.size(), "a link name lies within the dump");
      Check(Link.HwAddr.size() < Bytes.size(), "a hardware address lies within the dump");
      Check(Link.Kind.size() < Bytes.size(), "a link kind lies within the dump");
    }
    // 16 bytes is the size of a netlink message header, so no parse may yield more records than
    // headers could fit in the bytes.
    Check(Links.size() * 16 <= Bytes.size(), "each link takes a message");
  }
  std::vector<TAddrRecord> Addrs;
  if (ParseAddrDump(Bytes, Addrs)) {
    Check(Addrs.size() * 16 <= Bytes.size(), "each address takes a message");
    for (const TAddrRecord& Addr : Addrs)
      Check(Addr.PrefixLen <= 255, "a prefix length is a byte");
  }
}

void FuzzRouteFiles(const uint8_t* Data, size_t Size)
{
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  const std::vector<std::string> V4 = Ipv4DefaultRouteDevices(Text);
  // The same text serves as both route files, and each answer must match whether its device list
  // is empty.
  Check(HasIpv4DefaultRoute(Text) == !V4.empty(), "the IPv4 answers agree");
  for (const std::string& Device : V4)
    Check(!Device.empty() && Text.find(Device) != std::string_view::npos, "an IPv4 route device is in the text");
  const std::vector<std::string> V6 = Ipv6DefaultRouteDevices(Text);
  Check(HasIpv6DefaultRoute(Text) == !V6.empty(), "the IPv6 answers agree");
  for (const std::string& Device : V6)
    Check(!Device.empty() && Text.find(Device) != std::string_view::npos, "an IPv6 route device is in the text");
}
