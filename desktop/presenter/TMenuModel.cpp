// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/presenter/TMenuModel.h"

namespace {

// Only the "Masquer" command is checkable. An empty Parent puts the entry at the top level, while
// a Parent names the submenu entry it sits under.
TMenuItem Item(const char* Name, const char* Caption, TCommand Command, const char* Parent = "")
{
  TMenuItem Entry;
  Entry.Name = Name;
  Entry.Caption = Caption;
  Entry.Parent = Parent;
  Entry.Command = Command;
  Entry.Checkable = Command == TCommand::Rduite1;
  return Entry;
}

// A submenu entry keeps the default Command. CommandByName refuses it and CommandName skips it, so
// that default never resolves to one.
TMenuItem Submenu(const char* Name, const char* Caption)
{
  TMenuItem Entry;
  Entry.Name = Name;
  Entry.Caption = Caption;
  Entry.Submenu = true;
  return Entry;
}

} // namespace

const std::vector<TMenuItem>& MenuDesign()
{
  // The list is built once, on the first call. Its order is the menu's order, and each Name is the
  // key used by the lookups below.
  static const std::vector<TMenuItem> Items = {
      Item("Voirledtaildesconnexions1", "Voir le détail des connexions", TCommand::Voirledtaildesconnexions1),
      Item("VoirJaugeAgrandie1", "Voir Jauge Agrandie", TCommand::VoirJaugeAgrandie1),
      Item("Historique1", "Historique", TCommand::Historique1),
      Item("Rinitialiserlecompteur1", "Réinitialiser le compteur", TCommand::Rinitialiserlecompteur1),
      Submenu("JourdeRAZ1", "Jour de R.A.Z."),
      Item("Changer1", "Changer", TCommand::Changer1, "JourdeRAZ1"),
      Item("Voir1", "Voir", TCommand::Voir1, "JourdeRAZ1"),
      Item("Fixerleforfait1", "Fixer le forfait", TCommand::Fixerleforfait1),
      Item("Alertesduforfait1", "Alertes du forfait…", TCommand::Alertesduforfait1),
      Item("Rduite1", "Masquer", TCommand::Rduite1),
      Item("Aproposde1", "A propos de ...", TCommand::Aproposde1),
      Item("VersionInfo1", "Version Info", TCommand::VersionInfo1),
      Item("Unpetitcoupdemain1", "Un petit coup de main", TCommand::Unpetitcoupdemain1),
      Item("Dcrocher1", "Décrocher", TCommand::Dcrocher1),
      Item("Raccrocher1", "Raccrocher", TCommand::Raccrocher1),
      Item("Quitter1", "Quitter", TCommand::Quitter1),
  };
  return Items;
}

const TMenuItem* FindMenuItem(const std::vector<TMenuItem>& Items, const std::string& Name)
{
  // The search is linear and returns the first entry whose Name matches, or null when none does.
  for (const TMenuItem& Entry : Items)
    if (Entry.Name == Name)
      return &Entry;
  return nullptr;
}

bool CommandByName(const std::string& Name, TCommand& Command)
{
  const TMenuItem* Found = FindMenuItem(MenuDesign(), Name);
  // On false, Command is left untouched, so callers must check the answer before using it.
  if (Found == nullptr || Found->Submenu)
    return false;
  Command = Found->Command;
  return true;
}

const std::string& CommandName(TCommand Command)
{
  for (const TMenuItem& Entry : MenuDesign())
    if (!Entry.Submenu && Entry.Command == Command)
      return Entry.Name;
  // An unknown command gets a reference to an empty string. The string is static and lives for the
  // whole program, so the reference never dangles.
  static const std::string None;
  return None;
}
