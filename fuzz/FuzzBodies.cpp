// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/FuzzBodies.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Convert.h"
#include "platform/TError.h"
#include "netmon/TNetMonitor.h"
#include "platform/TRegion.h"
#include "platform/TTextFile.h"

namespace {

// Print which expectation failed and abort, so that the fuzzing engine records the current input
// as a crash.
void Check(bool Condition, const char* What)
{
  if (!Condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", What);
    std::abort();
  }
}

// The path is built once per process; the process id in the name keeps parallel fuzzing processes
// from sharing one scratch file.
std::string ScratchPath()
{
  static const std::string Path = "/tmp/tavrelo-fuzz-" + std::to_string(::getpid()) + ".txt";
  return Path;
}

// Table service that answers both tables from the same fuzz bytes: the first
// half as the interface table, the second as the address table.
class TBytesIpHelper : public TIpHelperService {
public:
  // The odd byte of an odd size goes to the address table: with Size 7, Half is 3, so bytes 0 to 2
  // form the interface table and bytes 3 to 6 the address table.
  TBytesIpHelper(const uint8_t* Data, size_t Size)
  {
    const size_t Half = Size / 2;
    FIf.assign(Data, Data + Half);
    FAddr.assign(Data + Half, Data + Size);
  }
  uint32_t GetIfTable(MIB_IFTABLE* Table, uint32_t* Size, bool) override { return Answer(FIf, Table, Size); }
  uint32_t GetIpAddrTable(MIB_IPADDRTABLE* Table, uint32_t* Size, bool) override
  {
    return Answer(FAddr, Table, Size);
  }
  // Advance every interface counter so updates see traffic and wraps.
  void Age(uint32_t Step)
  {
    // The loop starts past the 4-byte count, at dwInOctets of the first row (4 + 552 = 556), and
    // steps one row of 860 bytes at a time. Only dwInOctets is advanced. A trailing partial row is
    // still aged if its 4 counter bytes are present: a 1000-byte table ages only offset 556, since
    // 1416 lies past its end.
    for (size_t Offset = 4 + offsetof(MIB_IFROW, dwInOctets); Offset + 4 <= FIf.size(); Offset += sizeof(MIB_IFROW)) {
      uint32_t Value;
      std::memcpy(&Value, &FIf[Offset], 4);
      // Unsigned addition wraps modulo 2^32, so a large step makes counters fall back, as a real
      // counter wrap does.
      Value += Step;
      std::memcpy(&FIf[Offset], &Value, 4);
    }
  }

private:
  // Mimics the two-call protocol that FetchTable uses. A null table, or a size below the byte
  // count, stores the byte count and answers ERROR_INSUFFICIENT_BUFFER. Otherwise it copies
  // exactly the fuzz bytes, whatever larger size the caller offered.
  static uint32_t Answer(const std::vector<uint8_t>& Bytes, void* Table, uint32_t* Size)
  {
    if (Table == nullptr || *Size < Bytes.size()) {
      *Size = static_cast<uint32_t>(Bytes.size());
      return ERROR_INSUFFICIENT_BUFFER;
    }
    std::memcpy(Table, Bytes.data(), Bytes.size());
    return NO_ERROR;
  }
  std::vector<uint8_t> FIf;
  std::vector<uint8_t> FAddr;
};

// Always reports a connection, so the link test runs without any system state.
class TFixedConnectedState : public TConnectedStateQuery {
public:
  bool InternetGetConnectedState() override { return true; }
};

} // namespace

void FuzzCounterFile(const uint8_t* Data, size_t Size)
{
  const std::string Path = ScratchPath();
  FILE* File = std::fopen(Path.c_str(), "wb");
  Check(File != nullptr, "scratch file");
  // An empty input writes nothing and leaves an empty file.
  if (Size > 0)
    std::fwrite(Data, 1, Size, File);
  std::fclose(File);

  // The check expects exactly three lines for any content, even for an empty file.
  const std::vector<std::string> Lines = ReadTextLines(Path, 3);
  Check(Lines.size() == 3, "three lines");
  for (const std::string& Line : Lines) {
    Check(Line.size() <= 3 * MaxLineBytes, "bounded line");
    int32_t Value = 0;
    // StrToInt must agree with TryStrToInt: it either returns the same value where the try form
    // succeeds, or throws TConvertError where the try form fails.
    const bool Converts = TryStrToInt(Line, Value);
    try {
      Check(StrToInt(Line) == Value && Converts, "conversions agree");
    } catch (const TConvertError& Error) {
      Check(!Converts, "conversions agree on failure");
      // Text built from what() stops at the first NUL, so a line holding one cannot be found whole
      // in the message.
      if (Line.find('\0') == std::string::npos)
        Check(std::string(Error.what()).find(Line) != std::string::npos, "text in the message");
    }
  }
  // The start month is read from the two characters after the first slash.
  const std::string& Start = Lines[0];
  const size_t Slash = Start.find('/');
  int32_t Month = 0;
  // Slash is below the line's size, so Slash + 1 is at most the size and substr never throws. For
  // "ab/07x" it reads "07"; with no slash it reads the first two characters.
  TryStrToInt(Start.substr(Slash == std::string::npos ? 0 : Slash + 1, 2), Month);
  // Asking for a single line must give the same first line as the three-line read.
  const std::vector<std::string> ResetDay = ReadTextLines(Path, 1);
  Check(ResetDay.size() == 1 && ResetDay[0] == Lines[0], "reset-day line");
  ::unlink(Path.c_str());
}

// Refusal by TError is an accepted outcome. Any other exception escapes and crashes the run, and
// every decoded rectangle must have its left edge at or before its right and its top at or before
// its bottom.
void FuzzRegionBlock(const uint8_t* Data, size_t Size)
{
  try {
    const std::vector<TRect> Rects = DecodeRegionBlock(Data, Size);
    for (const TRect& Rect : Rects)
      Check(Rect.Left <= Rect.Right && Rect.Top <= Rect.Bottom, "well-formed rectangle");
  } catch (const TError&) {
  }
}

void FuzzGridUpdate(const uint8_t* Data, size_t Size)
{
  TBytesIpHelper Service(Data, Size);
  TFixedConnectedState Connected;
  TNetMonitor Monitor(Service, Connected);
  WriteGridHeaders(Monitor.sgmib);
  for (int Round = 0; Round < 3; ++Round) {
    // Each round captures once with true, then three times with false, after ageing the counters
    // by 1000, by 0 (no traffic) and by 0xF0000000, which wraps any counter at 0x10000000 or more.
    Monitor.CaptureMIBData(true);
    for (uint32_t Step : {1000u, 0u, 0xF0000000u}) {
      Service.Age(Step);
      Monitor.CaptureMIBData(false);
    }
    Monitor.TestInternetLink();
    Check(Monitor.sgmib.RowCount() >= 2, "grid keeps its header");
    // With statistics present, the grid holds one row per interface plus the header and an empty
    // bottom row: 3 interfaces give 5 rows.
    Check(Monitor.IfStats.size() + 2 == size_t(Monitor.sgmib.RowCount()) || Monitor.IfStats.empty(),
          "statistics match the grid");
    for (int Row = 1; Row < Monitor.sgmib.RowCount(); ++Row)
      for (int Col : {3, 6}) {
        const std::string& Cell = Monitor.sgmib.Cell(Col, Row);
        int32_t Value = 0;
        // Columns 3 and 6 must stay empty or hold non-negative integers, even after the counters
        // wrap.
        Check(Cell.empty() || (TryStrToInt(Cell, Value) && Value >= 0), "rate column converts");
      }
    Check(Monitor.sgmib.Cell(0, Monitor.sgmib.RowCount() - 1).empty(), "bottom row empty");
  }
}
