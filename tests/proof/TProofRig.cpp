// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/proof/TProofRig.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <unistd.h>

// Loopback plus one WAN row. The grid headers, the prepared state and a first capture come before
// FormClick's reload.
TProofRig::TProofRig()
{
  IpHelper.IfRows = {MakeIfRow(1, "Loopback lo"), MakeIfRow(2, "Ethernet wan0", {2, 0, 0, 0, 0, 1})};
  IpHelper.AddrRows = {MakeAddrRow("127.0.0.1", 1), MakeAddrRow("192.0.2.2", 2)};
  WriteGridHeaders(Monitor.sgmib);
  Accounting.PrepareState();
  Monitor.CaptureMIBData(true);
  Accounting.FormClick();
}

void TProofRig::Tick(bool LinkUp)
{
  Connected.Connected = LinkUp;
  // Input octets grow only while the link is up, so traffic moves just during sessions.
  IpHelper.IfRows[1].dwInOctets += LinkUp ? 1500 : 0;
  Accounting.Timer1Timer();
}

std::string ReadCounterBytes(const std::filesystem::path& Dir)
{
  std::ifstream In(Dir / "decompte_internet.log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Parses the text between the first and second CR LF; on bytes that are not a whole file, stoi
// throws.
int32_t CounterTotal(const std::string& Bytes)
{
  const size_t First = Bytes.find("\r\n");
  return std::stoi(Bytes.substr(First + 2, Bytes.find("\r\n", First + 2) - First - 2));
}

bool IsWholeCounterFile(const std::string& Bytes)
{
  // regex_match must cover every byte, so a truncated write or trailing bytes fail.
  static const std::regex Whole("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n\\d+\r\n\\d+\r\n");
  return std::regex_match(Bytes, Whole);
}
