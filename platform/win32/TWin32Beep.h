// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/TBeep.h"

// The system's default beep through MessageBeep.
class TWin32Beep : public TBeep {
public:
  // Sound the default beep, MessageBeep(0).
  void Beep() override;
};
