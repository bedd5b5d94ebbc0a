// SPDX-License-Identifier: GPL-3.0-or-later
// Every fixed text the desktop shows, in French, UTF-8.
#pragma once
#include <string>
#include <string_view>

// Application title: caption of plain messages and error boxes.
inline constexpr const char* ApplicationTitle = "Tavrelo";
// Tooltip of the notification-area icon (at most 63 characters).
inline constexpr const char* TrayHint = "Tavrelo - (c) 2003-2026 les auteurs de Tavrelo";
// Refusal of "Masquer" when nothing could show the banner again.
inline constexpr const char* NoTrayHostText =
    "Le bandeau ne peut pas être masqué : aucune zone de notification n'est présente sur ce bureau pour le "
    "faire réapparaître.";
// The input query of "Alertes du forfait…".
inline constexpr const char* AlertSharesCaption = "Alertes du forfait";
inline constexpr const char* AlertSharesPrompt =
    "Alerter lorsque ces parts du forfait sont atteintes, en %, séparées par des virgules (vide : aucune alerte)";
// Window captions.
inline constexpr const char* Form2Caption = "Etat des connexions";
inline constexpr const char* Form3Caption = "Jauge";
inline constexpr const char* Form4Caption = "Je vous dois des ex-complications";
inline constexpr const char* AboutBoxCaption = "A propos";
inline constexpr const char* Form5Caption = "Historique";
// The banner's fixed labels and their resting captions.
inline constexpr const char* Label3Caption = "Débit E/S:";
inline constexpr const char* Label7Caption = "o/s ";

// Answer the refusal of a second program counting in Directory.
std::string AlreadyRunningText(const std::string& Directory);
// Answer the text of an embedded resource, or an empty text when there is none.
std::string ResourceText(std::string_view Name);
// Answer the about message: its lines joined by CR LF, no break at the end.
std::string AboutMessageText();
// Answer the help text with its lines joined by line feeds and no break after the last one.
std::string HelpText();

// The about box's three labels, read afresh from the version information at each show.
struct TAboutBoxTexts {
  std::string lblProductName;
  std::string lblVersion;
  std::string lblCopyright;
};
// Answer the about box's labels from the version information of ExePath; a failed lookup leaves the prefix alone.
TAboutBoxTexts AboutBoxTexts(const std::string& ExePath);
