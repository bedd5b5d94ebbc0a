// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

#include "desktop/presenter/TTexts.h"
#include "platform/TDirectoryLock.h"

// Take Lock on the current directory before any counter file is read.  When
// another instance holds it, or it cannot be taken, say so on stderr and, when
// the program has a screen, in a box, and answer false: the program must then
// end without touching a file.
bool GuardInstance(TDirectoryLock& Lock);
