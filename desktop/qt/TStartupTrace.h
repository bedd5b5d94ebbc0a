// SPDX-License-Identifier: GPL-3.0-or-later
// Marks of where the start-up's time goes, for bench/desktop/measure.sh.
#pragma once

// Print "tavrelo-startup <ms> <Mark>" on stderr when TAVRELO_STARTUP_TRACE is set; do nothing otherwise.  The
// ms count from TAVRELO_STARTUP_EPOCH_NS, the starter's fork on the monotonic clock, when it is given, else
// from the process's start as the kernel keeps it (to its clock tick).
void TraceStartup(const char* Mark);
