// SPDX-License-Identifier: GPL-3.0-or-later
// Marks of where the start-up's time goes, for bench/desktop/measure.sh.
#pragma once

// Print "tavrelo-startup <ms> <Mark>" on stderr when TAVRELO_STARTUP_TRACE is set, the ms counted since the
// process started (to the kernel's clock tick); do nothing otherwise.
void TraceStartup(const char* Mark);
