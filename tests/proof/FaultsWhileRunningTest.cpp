// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include "platform/TError.h"
#include "tests/proof/TProofRig.h"

namespace fs = std::filesystem;

namespace {

// What happens to the counter file in the middle of a session, and how the
// fault goes away again.
struct TFault {
  const char* Name;
  const char* Text;                  // the error the fold-in shows
  std::function<void()> Break;       // done to the file while connected
  std::function<void(TProofRig&)> Mend; // done once, after two failed fold-ins
  int32_t Expected;                  // line 2 once the fold-in has gone through
};

// Each instance works in its own scratch directory named after the fault.
class FaultsWhileRunning : public ::testing::TestWithParam<TFault> {
protected:
  TScratchDirectory Scratch{std::string("faults-") + GetParam().Name, true};
};

// Holds the counter bytes taken just before the fault, so the capture-free Mend lambdas can write
// them back.
std::string Saved;

} // namespace

// The file starts at 100 s. Five connected ticks leave 15 session seconds, which includes the dead
// time added per session. While broken, each disconnected tick throws but keeps the 15 and the
// connected state, so the next tick retries. Once mended the fold-in adds 15: 115 on the restored
// file, 15 after a reset. A further tick must change nothing.
TEST_P(FaultsWhileRunning, SessionIsKeptUntilTheFoldInGoesThrough)
{
  const TFault& Fault = GetParam();
  std::ofstream("decompte_internet.log", std::ios::binary) << "05/03/2026 21:07:45\r\n100\r\n0\r\n";
  TProofRig Rig;
  for (int i = 0; i < 5; ++i)
    Rig.Tick(true);
  Saved = ReadCounterBytes();
  Fault.Break();
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    try {
      Rig.Tick(false);
      FAIL() << "the fold-in went through a broken file";
    } catch (const TError& Error) {
      EXPECT_STREQ(Error.what(), Fault.Text);
    }
    EXPECT_EQ(Rig.State.SessionSeconds, 15) << "the session's seconds must wait for the retry";
    EXPECT_EQ(Rig.State.PreviousLinkState, LinkConnected);
  }
  Fault.Mend(Rig);
  Rig.Tick(false);
  EXPECT_EQ(Rig.State.PreviousLinkState, LinkDisconnected);
  EXPECT_EQ(Rig.State.SessionSeconds, 0);
  const std::string Bytes = ReadCounterBytes();
  ASSERT_TRUE(IsWholeCounterFile(Bytes)) << Bytes;
  EXPECT_EQ(CounterTotal(Bytes), Fault.Expected);
  Rig.Tick(false);
  EXPECT_EQ(ReadCounterBytes(), Bytes) << "a second fold-in of the same session";
}

INSTANTIATE_TEST_SUITE_P(
    CounterFile, FaultsWhileRunning,
    ::testing::Values(
        TFault{"deleted_then_restored", "Fichier introuvable",
               [] { fs::remove("decompte_internet.log"); },
               [](TProofRig&) { std::ofstream("decompte_internet.log", std::ios::binary) << Saved; }, 115},
        TFault{"deleted_then_reset", "Fichier introuvable",
               [] { fs::remove("decompte_internet.log"); },
               [](TProofRig& Rig) {
                 // Queues the answer the reset's dialog is given.
                 Rig.Dialogs.Then({true, "", nullptr});
                 Rig.Accounting.Rinitialiserlecompteur1Click();
               },
               15},
        TFault{"replaced_by_directory", "Erreur E/S 21",
               [] {
                 fs::remove("decompte_internet.log");
                 // A directory in the file's place makes the fold-in fail with an I/O error
                 // instead of "not found".
                 fs::create_directory("decompte_internet.log");
               },
               [](TProofRig&) {
                 // The directory has to go before the file can be written back at that path.
                 fs::remove("decompte_internet.log");
                 std::ofstream("decompte_internet.log", std::ios::binary) << Saved;
               },
               115}),
    [](const ::testing::TestParamInfo<TFault>& Info) { return std::string(Info.param.Name); });
