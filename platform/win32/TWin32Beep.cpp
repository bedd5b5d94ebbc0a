// SPDX-License-Identifier: GPL-3.0-or-later
#include <windows.h>

#include "platform/win32/TWin32Beep.h"

// MessageBeep queues the sound and returns without waiting for it.
void TWin32Beep::Beep() { MessageBeep(0); }
