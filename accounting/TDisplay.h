// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>

// Window-system colours, 0x00BBGGRR.
inline constexpr int32_t clRed = 255;
inline constexpr int32_t clGreen = 32768;
inline constexpr int32_t clYellow = 65535;
inline constexpr int32_t clLime = 65280;
inline constexpr int32_t clOlive = 32896;
inline constexpr int32_t clBlue = 16711680;
inline constexpr int32_t clNone = 536870911;

// Tray icon value meaning the application's own icon rather than a frame.
inline constexpr int32_t ApplicationIcon = -1;

// What a label shows.
struct TLabelState {
  std::string Caption;
};

// What a rectangle shape shows.
struct TShapeState {
  int32_t BrushColor = clGreen;
  bool Visible = true;
};

// What a menu item shows.
struct TMenuItemState {
  bool Enabled = true;
  bool Checked = false;
};

// What a bar gauge shows; Progress stays within MinValue..MaxValue.
struct TGaugeState {
  int32_t MinValue = 0;
  int32_t MaxValue = 100;
  int32_t Progress = 0;
  int32_t ForeColor = clNone;
  int32_t BackColor = clGreen;
  // Set Progress, clamped into MinValue..MaxValue.
  void SetProgress(int32_t Value) { Progress = Value < MinValue ? MinValue : Value > MaxValue ? MaxValue : Value; }
  // Set MaxValue and clamp Progress again.
  void SetMaxValue(int32_t Value)
  {
    MaxValue = Value;
    SetProgress(Progress);
  }
};

// The banner window's elements that the accounting writes.
struct TForm1Display {
  // The window colour: clRed after a tick that found the link up, clGreen after one that found it down.
  int32_t Color = clNone;
  // The cumulative time and the counting start ("5h3m12s, depuis ..."), or the plan warning.
  TLabelState Label1{"?"};
  // The throughput of the last second, in bytes, beside the small gauge.
  TLabelState Label2{"0"};
  // The session's time while connected, "Déconnecté" while not.
  TLabelState Label8{"Déconnecté"};
  // The link lamp: red while connected, green while not.
  TShapeState Shape1{clGreen, true};
  // The yellow overrun marker that blinks once the plan is used up.
  TShapeState Shape2{clYellow, false};
  // The small activity gauge: yellow on red while connected, green on green while not.
  TGaugeState Gauge1{0, 10, 0, clNone, clGreen};
  // The menu's "Décrocher" entry, enabled while the link is down.
  TMenuItemState Dcrocher1;
  // The menu's "Raccrocher" entry, enabled while the link is up.
  TMenuItemState Raccrocher1;
  // Frame of the connected animation shown as the window and tray icon, or ApplicationIcon.
  int32_t TrayIcon = ApplicationIcon;
};

// The connection-state window's labels.
struct TForm2Display {
  // The throughput of the last second, above the grid.
  TLabelState Label1{"Indicateur"};
  // The reset day and the start month, for example "5/3".
  TLabelState Label2{"Label2"};
};

// The enlarged gauge window.
struct TForm3Display {
  // The tall throughput bar, out of the largest figure seen this run.
  TGaugeState Gauge1{0, 100, 0, clYellow, clBlue};
};

// The term's pace, for the tray's tooltip and the gauge window.
struct TPaceDisplay {
  // Whether there is a pace: a plan of some hours and a start date that reads.
  bool Shown = false;
  // The pace for people, such as "à ce rythme, forfait épuisé le 24/12/2026 ; 1 h 12 par jour jusqu'au 05/01/2027".
  std::string Text;
  // The next reset day, "2027-01-05".
  std::string TermEnd;
  // The day the plan runs out at the term's pace, "2026-12-24", or empty when it lasts.
  std::string RunsOut;
  // Seconds a day left until the reset.
  int64_t SecondsPerDayLeft = 0;
};

// Every display record the core writes; the windows render them.
struct TDisplay {
  TForm1Display Form1;
  TForm2Display Form2;
  TForm3Display Form3;
  TPaceDisplay Pace;
};
