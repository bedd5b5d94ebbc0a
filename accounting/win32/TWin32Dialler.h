// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "accounting/TDialler.h"

// Dialler of WinINet: InternetAutodial and InternetAutodialHangup, whose
// results are ignored.
class TWin32Dialler : public TDialler {
public:
  // Give the system's dialling dialogs Parent (a window handle, or null) as parent.
  explicit TWin32Dialler(void* Parent = nullptr);
  // Ask the system to dial its default connection: InternetAutodial(0, Parent).
  void InternetAutodial() override;
  // Ask the system to hang up: InternetAutodialHangup(0).
  void InternetAutodialHangup() override;

private:
  void* FParent;
};
