// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounting/TCommandLine.h"

namespace {

// Answer the name of the option that asks for Action.
const char* OptionOf(TConsoleAction Action)
{
  // Start has no option of its own, so it falls out of the switch to the empty string.
  switch (Action) {
  case TConsoleAction::Help:
    return "--help";
  case TConsoleAction::Version:
    return "--version";
  case TConsoleAction::Status:
    return "--status";
  case TConsoleAction::History:
    return "--history";
  case TConsoleAction::Watch:
    return "--watch";
  case TConsoleAction::Start:
    break;
  }
  return "";
}

// Record Action, refusing a second, different one.
void SetAction(TCommandLine& Line, TConsoleAction Action)
{
  // The first action is always accepted, because the line starts at Start, and repeating the same
  // action is accepted too; only a second, different one is refused. For example, "--status
  // --watch" raises "les options --status et --watch s'excluent".
  if (Line.Action != TConsoleAction::Start && Line.Action != Action)
    throw TUsageError(std::string("les options ") + OptionOf(Line.Action) + " et " + OptionOf(Action) +
                      " s'excluent");
  Line.Action = Action;
}

} // namespace

// Walks the arguments once and checks the combinations only after the loop, so options may come in
// any order: "--json --status" is accepted just as "--status --json" is.
TCommandLine ParseCommandLine(const std::vector<std::string>& Arguments)
{
  TCommandLine Line;
  bool DirectoryGiven = false;
  for (size_t At = 0; At < Arguments.size(); ++At) {
    std::string Option = Arguments[At];
    std::string Value;
    bool HasInlineValue = false;
    // Only arguments that begin with "--" are split, and at their first '=', so "--directory=/a=b"
    // gives the option "--directory" with the value "/a=b"; a single-dash argument is never split.
    if (Option.rfind("--", 0) == 0) {
      const size_t Equal = Option.find('=');
      if (Equal != std::string::npos) {
        Value = Option.substr(Equal + 1);
        Option.resize(Equal);
        HasInlineValue = true;
      }
    }
    // Take the value of an option that needs one: after "=" or the next argument.
    auto TakeValue = [&]() -> std::string {
      // An inline value must not be empty: "--directory=" is refused rather than read as the
      // current directory.
      if (HasInlineValue) {
        if (Value.empty())
          throw TUsageError("l'option " + Option + " demande un argument");
        return Value;
      }
      // The next argument becomes the value unless there is none, it is empty, or it begins with
      // "--". So "--directory --json" is refused, while a value such as "-x" is taken as given.
      if (At + 1 >= Arguments.size() || Arguments[At + 1].empty() || Arguments[At + 1].rfind("--", 0) == 0)
        throw TUsageError("l'option " + Option + " demande un argument");
      // The pre-increment consumes the value, so the loop does not read it again as an option.
      return Arguments[++At];
    };
    // Refuse a value given to an option that takes none.
    auto NoValue = [&] {
      // Options without a value refuse the inline form, so "--json=1" raises an error instead of
      // being taken as "--json".
      if (HasInlineValue)
        throw TUsageError("l'option " + Option + " ne prend pas d'argument");
    };

    if (Option == "--help") {
      NoValue();
      SetAction(Line, TConsoleAction::Help);
    } else if (Option == "--version") {
      NoValue();
      SetAction(Line, TConsoleAction::Version);
    } else if (Option == "--status") {
      NoValue();
      SetAction(Line, TConsoleAction::Status);
    } else if (Option == "--history") {
      NoValue();
      SetAction(Line, TConsoleAction::History);
    } else if (Option == "--watch") {
      NoValue();
      SetAction(Line, TConsoleAction::Watch);
    } else if (Option == "--json") {
      NoValue();
      Line.Json = true;
    } else if (Option == "--user-data") {
      NoValue();
      Line.UserData = true;
    } else if (Option == "--directory") {
      // A second --directory is refused even when it names the same directory.
      if (DirectoryGiven)
        throw TUsageError("l'option --directory est donnée deux fois");
      Line.Directory = TakeValue();
      DirectoryGiven = true;
    } else if (Option == "--link") {
      // Each --link adds one name, in the order given; repeats are kept as they come.
      Line.LinkNames.push_back(TakeValue());
    } else if (Option.rfind("-", 0) == 0 && Option.size() > 1) {
      throw TUsageError("option inconnue : " + Option);
    } else {
      throw TUsageError("argument inattendu : " + Option);
    }
  }
  // --json alone, or with --help or --version, is refused. The check sees only the final action,
  // which is why it runs after the loop.
  if (Line.Json && Line.Action != TConsoleAction::Status && Line.Action != TConsoleAction::History &&
      Line.Action != TConsoleAction::Watch)
    throw TUsageError("l'option --json ne va qu'avec --status, --history ou --watch");
  // This test is done after the loop, so the order of the two options does not matter.
  if (DirectoryGiven && Line.UserData)
    throw TUsageError("les options --directory et --user-data s'excluent");
  return Line;
}

TCommandLine ParseCommandLine(int argc, const char* const* argv)
{
  std::vector<std::string> Arguments;
  // Starts at 1 to skip the program name in argv[0].
  for (int i = 1; i < argc; ++i)
    Arguments.emplace_back(argv[i]);
  return ParseCommandLine(Arguments);
}

std::string UsageText()
{
  return "Usage : tavrelo [--directory DOSSIER | --user-data] [--link INTERFACE]...\n"
         "        tavrelo --status [--json] [--directory DOSSIER | --user-data] [--link INTERFACE]...\n"
         "        tavrelo --history [--json] [--directory DOSSIER | --user-data]\n"
         "        tavrelo --watch [--json] [--directory DOSSIER | --user-data] [--link INTERFACE]...\n"
         "        tavrelo --help\n"
         "        tavrelo --version\n"
         "\n"
         "Compte le temps de connexion à Internet sur le forfait et montre le débit des\n"
         "interfaces. Les fichiers decompte_internet.log et jour_raz.txt sont gardés dans\n"
         "le dossier courant, sauf avec --directory ou --user-data.\n"
         "\n"
         "Options :\n"
         "  --directory DOSSIER  garde les deux fichiers dans DOSSIER, qui doit exister\n"
         "  --user-data          garde les deux fichiers dans $XDG_DATA_HOME/tavrelo\n"
         "                       (~/.local/share/tavrelo par défaut), créé au premier\n"
         "                       démarrage avec le mode 0700 ; l'entrée du menu le passe\n"
         "  --link INTERFACE     INTERFACE est la liaison du forfait : elle seule compte\n"
         "                       comme WAN et seule une route par défaut qui passe par\n"
         "                       elle compte ; se répète pour plusieurs interfaces\n"
         "  --status             affiche le temps compté, le forfait, le jour de R.A.Z.,\n"
         "                       l'état de la liaison et le débit de chaque interface\n"
         "                       mesuré sur une seconde, le rythme du forfait, puis\n"
         "                       s'arrête ; n'écrit rien\n"
         "  --history            affiche le temps facturé, les sessions et les octets par\n"
         "                       jour, par mois et par période, lus dans le journal\n"
         "                       historique_internet.log, puis s'arrête\n"
         "  --watch              affiche une ligne d'état par seconde jusqu'à ce que sa\n"
         "                       sortie soit fermée (pour waybar, polybar, i3blocks)\n"
         "  --json               avec --status, --history ou --watch : du JSON\n"
         "                       (voir tavrelo(1))\n"
         "  --help               affiche cette aide et s'arrête\n"
         "  --version            affiche la version et s'arrête\n"
         "\n"
         "Codes de sortie : 0 succès, 1 erreur (fichier abîmé, dossier inutilisable,\n"
         "pas de session graphique), 2 erreur d'usage.\n";
}

// The reason from what() comes first, followed by the hint toward --help; both lines end with a
// newline.
std::string UsageErrorText(const TUsageError& Error)
{
  return std::string("tavrelo : ") + Error.what() + "\nEssayez « tavrelo --help » pour en savoir plus.\n";
}
