// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "platform/Convert.h"
#include "accounting/TAccounting.h"
#include "platform/TError.h"
#include "platform/TTextFile.h"
#include "tests/doubles/TAccountingRig.h"
#include "tests/doubles/TOpenHandles.h"
#include "tests/doubles/TScratchDirectory.h"

// An accounting over fakes, in a fresh temporary directory that is the
// current directory for the length of the test.
class TAccountingFixture : public ::testing::Test, public TAccountingRig {
protected:
  void SetUp() override
  {
    Scratch.emplace("acct", true);
    Dir = Scratch->Path().string();
    IpHelper.IfRows = {MakeIfRow(1, "lo"), MakeIfRow(2, "WAN Miniport (PPP)")};
    Monitor.CaptureMIBData(true);
    Accounting.PrepareState();
  }
  void TearDown() override
  {
    Scratch.reset();
  }

  // Run Count ticks with the link up or down, the steady clock moving TickMs before each, as the timer's would.
  void Tick(bool Up, int Count = 1)
  {
    Connected.Connected = Up;
    for (int i = 0; i < Count; ++i) {
      Clock.Elapsed += TickMs;
      Accounting.Timer1Timer();
    }
  }
  // How far the steady clock moves with each tick; a test that moves it by hand sets 0.
  int64_t TickMs = 1000;
  // Write Bytes as the file Name of the current directory.
  static void Put(const std::string& Name, const std::string& Bytes)
  {
    std::ofstream(Name, std::ios::binary | std::ios::trunc) << Bytes;
  }
  // Answer the bytes of the file Name, or "<missing>".
  static std::string Get(const std::string& Name)
  {
    std::ifstream In(Name, std::ios::binary);
    if (!In)
      return "<missing>";
    return std::string(std::istreambuf_iterator<char>(In), {});
  }
  // Write a counter file of three lines.
  static void PutCounter(const std::string& Start, const std::string& Seconds, const std::string& Plan)
  {
    Put(CounterFileName, Start + "\r\n" + Seconds + "\r\n" + Plan + "\r\n");
  }
  // Answer the names in the current directory, sorted.
  static std::vector<std::string> Names()
  {
    std::vector<std::string> Found;
    for (const auto& Entry : std::filesystem::directory_iterator("."))
      Found.push_back(Entry.path().filename().string());
    std::sort(Found.begin(), Found.end());
    return Found;
  }
  // Answer the number of descriptors the process holds open.
  static int OpenDescriptors()
  {
    return CountOpenHandles();
  }
  // Run Handler and answer the text of the error it raised, or "" when none.
  template <typename THandler>
  static std::string ErrorOf(THandler Handler)
  {
    try {
      Handler();
    } catch (const TError& Error) {
      return Error.what();
    }
    return "";
  }

  std::string Dir;
  std::optional<TScratchDirectory> Scratch;
};

// Text of the conversion error for Text.
inline std::string NotInteger(const std::string& Text) { return "'" + Text + "' n'est pas une valeur entière correcte"; }
