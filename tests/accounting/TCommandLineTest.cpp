// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounting/TCommandLine.h"

namespace {

using TArgs = std::vector<std::string>;

// Each case is parsed on its own, and every field of the resulting record is compared. Order
// between options does not matter ("--json" before or after "--status"). A repeated "--status" is
// accepted. The value after "--directory" is taken even when it starts with a single dash, as
// "-rel" shows.
TEST(ParseCommandLine, ReadsEveryOptionIntoTheRecord)
{
  struct TCase {
    TArgs Args;
    TConsoleAction Action;
    bool Json;
    std::string Directory;
    bool UserData;
    std::vector<std::string> Links;
  };
  // Columns are the arguments, then the expected action, Json flag, directory, user-data flag and
  // link names. An empty argument list means Start with every other field at its default.
  const TCase Cases[] = {
      {{}, TConsoleAction::Start, false, "", false, {}},
      {{"--help"}, TConsoleAction::Help, false, "", false, {}},
      {{"--version"}, TConsoleAction::Version, false, "", false, {}},
      {{"--status"}, TConsoleAction::Status, false, "", false, {}},
      {{"--status", "--json"}, TConsoleAction::Status, true, "", false, {}},
      {{"--json", "--status"}, TConsoleAction::Status, true, "", false, {}},
      {{"--status", "--directory", "/srv/compteur"}, TConsoleAction::Status, false, "/srv/compteur", false, {}},
      {{"--directory=/a b/c", "--status"}, TConsoleAction::Status, false, "/a b/c", false, {}},
      {{"--directory", "-rel"}, TConsoleAction::Start, false, "-rel", false, {}},
      {{"--user-data"}, TConsoleAction::Start, false, "", true, {}},
      {{"--status", "--user-data", "--json"}, TConsoleAction::Status, true, "", true, {}},
      {{"--link", "wan0", "--link=ppp0"}, TConsoleAction::Start, false, "", false, {"wan0", "ppp0"}},
      {{"--status", "--status"}, TConsoleAction::Status, false, "", false, {}},
  };
  for (const TCase& Case : Cases) {
    // The arguments joined with spaces, streamed after each expectation so a failure names the
    // case that broke.
    std::string Shown;
    for (const std::string& Arg : Case.Args)
      Shown += Arg + ' ';
    const TCommandLine Line = ParseCommandLine(Case.Args);
    EXPECT_EQ(Line.Action, Case.Action) << Shown;
    EXPECT_EQ(Line.Json, Case.Json) << Shown;
    EXPECT_EQ(Line.Directory, Case.Directory) << Shown;
    EXPECT_EQ(Line.UserData, Case.UserData) << Shown;
    EXPECT_EQ(Line.LinkNames, Case.Links) << Shown;
  }
}

// Every case must throw TUsageError with exactly the given reason. An option written with "=value"
// is named without its value ("--verbose"). An empty "--directory=" or "--link" "" counts as
// missing. A second "--directory" is refused, unlike a second "--status".
TEST(ParseCommandLine, RefusesWhatItCannotReadWithAReason)
{
  struct TCase {
    TArgs Args;
    std::string Reason;
  };
  const TCase Cases[] = {
      {{"--bogus"}, "option inconnue : --bogus"},
      {{"-h"}, "option inconnue : -h"},
      {{"--status", "--verbose=1"}, "option inconnue : --verbose"},
      {{"extra"}, "argument inattendu : extra"},
      {{"--directory"}, "l'option --directory demande un argument"},
      {{"--directory", "--status"}, "l'option --directory demande un argument"},
      {{"--directory="}, "l'option --directory demande un argument"},
      {{"--link"}, "l'option --link demande un argument"},
      {{"--status", "--link", ""}, "l'option --link demande un argument"},
      {{"--json"}, "l'option --json ne va qu'avec --status, --history ou --watch"},
      {{"--help", "--json"}, "l'option --json ne va qu'avec --status, --history ou --watch"},
      {{"--status", "--help"}, "les options --status et --help s'excluent"},
      {{"--version", "--status"}, "les options --version et --status s'excluent"},
      {{"--directory", "a", "--user-data"}, "les options --directory et --user-data s'excluent"},
      {{"--directory", "a", "--directory", "b"}, "l'option --directory est donnée deux fois"},
      {{"--status=yes"}, "l'option --status ne prend pas d'argument"},
  };
  for (const TCase& Case : Cases) {
    try {
      ParseCommandLine(Case.Args);
      // Reached only when the parse did not throw; the failure is recorded and the loop goes on to
      // the next case.
      ADD_FAILURE() << "accepted: " << Case.Reason;
    } catch (const TUsageError& Error) {
      EXPECT_EQ(Error.what(), Case.Reason);
      // UsageErrorText must carry the reason somewhere in its text, not necessarily alone.
      EXPECT_NE(UsageErrorText(Error).find(Case.Reason), std::string::npos);
    }
  }
}

TEST(ParseCommandLine, TakesArgvAfterTheProgramName)
{
  const char* const Argv[] = {"tavrelo", "--status", "--json"};
  // The argc/argv form skips argv[0], so "tavrelo" is not read as an unexpected argument.
  const TCommandLine Line = ParseCommandLine(3, Argv);
  EXPECT_EQ(Line.Action, TConsoleAction::Status);
  EXPECT_TRUE(Line.Json);
}

TEST(UsageText, NamesEveryOption)
{
  const std::string Usage = UsageText();
  for (const char* Option : {"--directory", "--user-data", "--link", "--status", "--json", "--help", "--version"})
    EXPECT_NE(Usage.find(Option), std::string::npos) << Option;
  // rfind with position 0 only matches at the start, so this checks that the usage text begins
  // with the program's usage line.
  EXPECT_EQ(Usage.rfind("Usage : tavrelo", 0), 0u);
}

} // namespace
