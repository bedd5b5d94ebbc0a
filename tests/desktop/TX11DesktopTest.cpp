// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desktop/x11/TX11Desktop.h"

namespace {

// The environment variables the platform choice reads, saved and restored around each case.
class PlatformChoice : public ::testing::Test {
protected:
  // Saved is filled in this same order and TearDown restores by index, so Names[I] always pairs
  // with Saved[I].
  static constexpr const char* Names[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_SESSION_TYPE"};

  // An unset variable is kept as nullopt rather than as an empty text, so TearDown can unset it
  // instead of leaving it set but empty.
  void SetUp() override
  {
    for (const char* Name : Names) {
      const char* Value = std::getenv(Name);
      Saved.push_back(Value != nullptr ? std::optional<std::string>(Value) : std::nullopt);
    }
  }
  void TearDown() override
  {
    for (size_t I = 0; I < Saved.size(); ++I)
      Set(Names[I], Saved[I]);
  }
  // Nullopt removes the variable, while an empty string sets it to empty; the table uses both, as
  // an empty QT_QPA_PLATFORM must count as no choice.
  static void Set(const char* Name, const std::optional<std::string>& Value)
  {
    if (Value)
      setenv(Name, Value->c_str(), 1);
    else
      unsetenv(Name);
  }

  std::vector<std::optional<std::string>> Saved;
};

TEST_F(PlatformChoice, UsesXWaylandUnderWaylandUnlessTheUserChoseAndSaysOnceWhenThereIsNone)
{
  using Env = std::optional<std::string>;
  struct TCase {
    const char* Name;
    Env Platform, Wayland, X11, Session;
    Env Chosen;
    bool Said;
  };
  // Each row sets QT_QPA_PLATFORM, WAYLAND_DISPLAY, DISPLAY and XDG_SESSION_TYPE, then gives the
  // expected platform and whether the X11 warning is printed. For example, a Wayland session type
  // with DISPLAY ":1" but no WAYLAND_DISPLAY still gets "xcb".
  const TCase Cases[] = {
      {"X11 session", {}, {}, ":0", "x11", {}, false},
      {"Wayland with XWayland", {}, "wayland-0", ":0", "wayland", "xcb", false},
      {"Wayland session type alone", {}, {}, ":1", "wayland", "xcb", false},
      {"user's choice kept", "wayland", "wayland-0", ":0", "wayland", "wayland", false},
      {"user's offscreen kept", "offscreen", "wayland-0", {}, {}, "offscreen", false},
      {"empty choice is no choice", "", "wayland-0", ":0", {}, "xcb", false},
      {"Wayland without XWayland", {}, "wayland-0", {}, "wayland", "wayland", true},
      {"no display at all", {}, {}, {}, {}, {}, false},
  };
  for (const TCase& Case : Cases) {
    Set("QT_QPA_PLATFORM", Case.Platform);
    Set("WAYLAND_DISPLAY", Case.Wayland);
    Set("DISPLAY", Case.X11);
    Set("XDG_SESSION_TYPE", Case.Session);
    testing::internal::CaptureStderr();
    TX11Desktop::ChooseQtPlatform();
    const std::string Said = testing::internal::GetCapturedStderr();
    const char* Chosen = std::getenv("QT_QPA_PLATFORM");
    // Unset and empty compare the same on both sides, so a row wanting no choice passes whichever
    // of the two ChooseQtPlatform leaves.
    const Env Got = Chosen != nullptr && *Chosen != '\0' ? Env(Chosen) : Env();
    const Env Want = Case.Chosen && !Case.Chosen->empty() ? Case.Chosen : Env();
    EXPECT_EQ(Got, Want) << Case.Name;
    EXPECT_EQ(Said.find("le bandeau a besoin de X11") != std::string::npos, Case.Said) << Case.Name << ": " << Said;
    // The warning, when given, fits on a single line.
    EXPECT_LE(std::count(Said.begin(), Said.end(), '\n'), 1) << Case.Name;
  }
}

} // namespace
