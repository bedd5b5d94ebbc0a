// SPDX-License-Identifier: GPL-3.0-or-later
// The beep port as the window system's bell.
#pragma once
#include "platform/TBeep.h"

// The beep port as the window system's bell.
class TQtBeep : public TBeep {
public:
  // Ring the bell.
  void Beep() override;
};
