// SPDX-License-Identifier: GPL-3.0-or-later
// The banner's popup menu, also the tray icon's, as data: items, captions, states, commands.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every command of the menu, one per item that runs something.
enum class TCommand {
  Voirledtaildesconnexions1, // show the connection-state window Form2
  VoirJaugeAgrandie1,        // show the enlarged gauge Form3
  Historique1,               // show the history window Form5
  Rinitialiserlecompteur1,   // reset the counter
  Changer1,                  // set the reset day
  Voir1,                     // show the reset day
  Fixerleforfait1,           // set the plan
  Alertesduforfait1,         // set the shares of the plan that raise an alert
  Rduite1,                   // "Masquer": hide or show the banner
  Aproposde1,                // the about message
  VersionInfo1,              // show the about box
  Unpetitcoupdemain1,        // show the help window
  Dcrocher1,                 // dial
  Raccrocher1,               // hang up
  Quitter1,                  // quit, refused while connected
};

// One entry of the menu as a renderer builds it.
struct TMenuItem {
  // Design name, e.g. "Voirledtaildesconnexions1"; the submenu is "JourdeRAZ1".
  std::string Name;
  // French caption, UTF-8, e.g. "Voir le détail des connexions".
  std::string Caption;
  // Name of the submenu holding the item, or empty for the top level.
  std::string Parent;
  // Whether the entry opens a submenu rather than running a command.
  bool Submenu = false;
  // Command the entry runs; meaningless for a submenu.
  TCommand Command = TCommand::Voirledtaildesconnexions1;
  bool Enabled = true;
  // Whether the entry carries a check mark ("Masquer" while the banner is hidden by it).
  bool Checked = false;
  // Whether the entry can carry a check mark at all.
  bool Checkable = false;
};

// Answer the menu's entries top to bottom as designed, the submenu's two right after it, at rest.
const std::vector<TMenuItem>& MenuDesign();
// Answer the entry named Name in Items, or nullptr.
const TMenuItem* FindMenuItem(const std::vector<TMenuItem>& Items, const std::string& Name);
// Answer the command named as its entry (e.g. "Quitter1"), or false when no entry runs one by that name.
bool CommandByName(const std::string& Name, TCommand& Command);
// Answer the design name of Command's entry.
const std::string& CommandName(TCommand Command);
